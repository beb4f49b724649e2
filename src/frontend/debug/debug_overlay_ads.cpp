#include "frontend/debug/debug_overlay_ads.h"

#include <imgui.h>

#include <cstdio>

namespace frontend {

namespace {

const ImVec4 kOn(0.45f, 0.9f, 0.45f, 1), kOff(0.55f, 0.55f, 0.55f, 1), kBad(1, 0.5f, 0.4f, 1);
constexpr ImGuiTableFlags kTable = ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit;
const char* const kTierNames = "HML";

void cell(const std::string& text) {
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(text.c_str());
}

void flagCell(bool on) {
    ImGui::TableNextColumn();
    ImGui::TextColored(on ? kOn : kOff, on ? "on" : "-");
}

void headers(std::initializer_list<const char*> names) {
    for (const char* n : names) ImGui::TableSetupColumn(n);
    ImGui::TableHeadersRow();
}

void formats(const MediationSnapshot& s) {
    if (!ImGui::BeginTable("formats", 11, kTable)) return;
    headers({"format", "H", "M", "L", "tier", "status", "loaded", "failed", "next M/L", "requests", "last error"});
    for (const DebuggerFormat& f : s.formats) {
        ImGui::TableNextRow();
        cell(f.name);
        for (bool t : f.tiers) flagCell(t);
        cell(std::string(1, f.current));
        cell(f.status);
        cell(f.loaded);
        ImGui::TableNextColumn();
        ImGui::TextColored(f.failed == "yes" ? kBad : kOff, "%s", f.failed.c_str());
        cell(std::to_string(f.nextMedium) + " / " + std::to_string(f.nextLow));
        cell(std::to_string(f.requests));
        ImGui::TableNextColumn();
        if (!f.lastError.empty()) ImGui::TextColored(kBad, "%s", f.lastError.c_str());
    }
    ImGui::EndTable();
}

void slots(const MediationSnapshot& s) {
    if (!ImGui::BeginTable("slots", 6, kTable)) return;
    headers({"format", "tier", "unit", "age", "held", "ready"});
    char buf[32];
    for (const DebuggerFormat& f : s.formats) {
        for (int t = 0; t < 3; ++t) {
            const DebuggerSlot& slot = f.slots[t];
            if (slot.unit.empty() && !slot.held) continue;
            ImGui::TableNextRow();
            cell(f.name);
            cell(std::string(1, kTierNames[t]));
            cell(slot.unit);
            if (slot.age >= 0) std::snprintf(buf, sizeof buf, "%.1f s", slot.age);
            else std::snprintf(buf, sizeof buf, "-");
            cell(buf);
            flagCell(slot.held);
            flagCell(slot.ready);
        }
    }
    ImGui::EndTable();
}

void secondManager(const MediationSnapshot& s) {
    if (!s.secondManagerLive) {
        ImGui::TextDisabled("no second ad manager in this scene");
        return;
    }
    constexpr int kPairs = 3;
    if (ImGui::BeginTable("switches", kPairs * 2, kTable)) {
        for (std::size_t i = 0; i < s.switches.size(); ++i) {
            if (i % kPairs == 0) ImGui::TableNextRow();
            cell(s.switches[i].name);
            ImGui::TableNextColumn();
            const std::string& v = s.switches[i].value;
            ImGui::TextColored(v == "yes" ? kOn : v == "no" ? kOff : ImVec4(1, 1, 1, 1), "%s", v.c_str());
        }
        ImGui::EndTable();
    }
    if (ImGui::BeginTable("placements", 4, kTable)) {
        headers({"second network", "placement", "manager's flag", "network holds"});
        for (const DebuggerPlacement& p : s.placements) {
            ImGui::TableNextRow();
            cell(p.kind);
            cell(p.id);
            cell(p.flag);
            cell(!p.networkHolds ? "?" : *p.networkHolds ? "yes" : "no");
        }
        ImGui::EndTable();
    }
}

void timeline(const MediationSnapshot& s) {
    ImGui::BeginChild("timeline", ImVec2(0, 220), true);
    if (ImGui::BeginTable("events", 3, kTable)) {
        headers({"time", "tier", "event (newest first)"});
        char buf[32];
        for (const AdTimeline::Entry& e : s.timeline) {
            ImGui::TableNextRow();
            std::snprintf(buf, sizeof buf, "%.2f s", e.time);
            cell(buf);
            cell(std::string(1, e.tier));
            cell(e.text);
        }
        ImGui::EndTable();
    }
    ImGui::EndChild();
}

}  // namespace

void drawMediationDebugger(const MediationSnapshot& s) {
    if (!s.managerLive) {
        ImGui::TextDisabled("no ad manager in this session");
    } else {
        std::string line;
        for (const std::string& m : s.manager) line += (line.empty() ? "" : ", ") + m;
        ImGui::TextWrapped("%s", line.c_str());
    }
    ImGui::TextWrapped("policy: %s", s.policy.c_str());
    ImGui::TextWrapped("consent: %s", s.consent.c_str());
    if (ImGui::CollapsingHeader("Formats", ImGuiTreeNodeFlags_DefaultOpen)) formats(s);
    if (ImGui::CollapsingHeader("Slots", ImGuiTreeNodeFlags_DefaultOpen)) slots(s);
    if (ImGui::CollapsingHeader("Second manager", ImGuiTreeNodeFlags_DefaultOpen)) secondManager(s);
    if (ImGui::CollapsingHeader("Ad events", ImGuiTreeNodeFlags_DefaultOpen)) timeline(s);
}

}  // namespace frontend
