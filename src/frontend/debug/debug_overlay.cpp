#include "frontend/debug/debug_overlay.h"

#include <imgui.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/io/preference_store.h"

namespace frontend {

void DebugOverlay::addSection(std::string title, Fill fill) { sections_.push_back({std::move(title), std::move(fill)}); }

void DebugOverlay::addWindow(std::string title, std::function<void()> draw) {
    windows_.emplace_back(std::move(title), std::move(draw));
}

namespace {

void savedKeys() {
    auto entries = sc::PreferenceStore::current().all();
    if (entries.empty()) {
        ImGui::TextDisabled("no saved keys");
        return;
    }
    if (ImGui::BeginTable("keys", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) {
        for (const auto& e : entries) {
            const char* kind = e.kind == sc::PreferenceStore::Kind::Int     ? "int"
                               : e.kind == sc::PreferenceStore::Kind::Float ? "float"
                                                                            : "string";
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(e.key.c_str());
            ImGui::TableNextColumn();
            ImGui::TextDisabled("%s", kind);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(e.text.c_str());
        }
        ImGui::EndTable();
    }
}

void logTail() {
    std::size_t n = sc::Log::size();
    auto lines = sc::Log::since(n > DebugOverlay::kLogTail ? n - DebugOverlay::kLogTail : 0);
    ImGui::BeginChild("log", ImVec2(0, 220), true);
    for (const auto& l : lines) {
        ImVec4 c = l.level == sc::LogLevel::Error     ? ImVec4(1, 0.45f, 0.4f, 1)
                   : l.level == sc::LogLevel::Warning ? ImVec4(1, 0.85f, 0.4f, 1)
                                                      : ImVec4(0.85f, 0.85f, 0.85f, 1);
        ImGui::PushStyleColor(ImGuiCol_Text, c);
        ImGui::TextWrapped("%s", l.text.c_str());
        ImGui::PopStyleColor();
    }
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 40) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

}  // namespace

void DebugOverlay::frame(const std::vector<std::string>& status) {
    if (!visible_) return;
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(460, 600), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.88f);
    if (!ImGui::Begin("Debug (F1)", &visible_)) {
        ImGui::End();
        return;
    }
    for (const auto& s : status) ImGui::TextUnformatted(s.c_str());
    std::vector<std::string> lines;
    for (const Section& s : sections_) {
        if (!ImGui::CollapsingHeader(s.title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
        lines.clear();
        s.fill(lines);
        for (const auto& l : lines) ImGui::TextUnformatted(l.c_str());
    }
    if (ImGui::CollapsingHeader("Saved keys", ImGuiTreeNodeFlags_DefaultOpen)) savedKeys();
    if (ImGui::CollapsingHeader("Log", ImGuiTreeNodeFlags_DefaultOpen)) logTail();
    ImGui::End();
    float x = 480;
    for (const auto& [title, draw] : windows_) {
        ImGui::SetNextWindowPos(ImVec2(x, 10), ImGuiCond_FirstUseEver);
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        ImGui::SetNextWindowSize(ImVec2(std::max(400.0f, display.x - x - 10), std::max(300.0f, display.y - 20)),
                                 ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowBgAlpha(0.9f);
        if (ImGui::Begin(title.c_str())) draw();
        ImGui::End();
        x += 40;
    }
}

}  // namespace frontend
