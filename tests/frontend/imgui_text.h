#pragma once
// A Dear ImGui context of its own, with no window or GL, whose frames' text is
// captured through ImGui's logging: what a drawing function puts on screen, as
// lines, for checks that a value is shown (or not) without reading pixels.
// Text scrolled or clipped out of view is captured all the same. ImGui stops
// logging at the End of the first top-level window; logging started again
// inside a later window adds that window's text.
#include <imgui.h>

#include <functional>
#include <string>

namespace frontend_test {

// A new current ImGui context with no window or GL: no ini file, a 1280 x 720
// display, and its font atlas built once `addFonts` (if any) has added faces.
inline ImGuiContext* headlessImGui(const std::function<void()>& addFonts = {}) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 720);
    if (addFonts) addFonts();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    return context;
}

class ImGuiText {
public:
    ImGuiText() : context_(headlessImGui()) {
        ImGuiIO& io = ImGui::GetIO();
        io.ClipboardUserData = &text_;
        io.SetClipboardTextFn = [](void* to, const char* text) { *static_cast<std::string*>(to) += text; };
    }
    ~ImGuiText() { ImGui::DestroyContext(context_); }
    ImGuiText(const ImGuiText&) = delete;
    ImGuiText& operator=(const ImGuiText&) = delete;

    // Runs `frames` frames of `draw` (tables and scrolling settle after the
    // first) and returns the text the last one showed.
    std::string frames(int frames, const std::function<void()>& draw) {
        text_.clear();
        for (int i = 0; i < frames; ++i) {
            ImGui::GetIO().DeltaTime = 1.0f / 60;
            ImGui::NewFrame();
            const bool last = i == frames - 1;
            if (last) ImGui::LogToClipboard();
            draw();
            if (last) ImGui::LogFinish();
            ImGui::Render();
        }
        return text_;
    }

private:
    ImGuiContext* context_;
    std::string text_;
};

}  // namespace frontend_test
