#pragma once
// The debug overlay (F1): the front-end's own status (scene, frame time,
// drawing, input), the saved keys, the tail of the debug log, and sections that
// other parts of the front-end add: each a title and a function that fills its
// lines every frame the overlay is open (the ad stand-ins' state is one). Beside
// it, windows that other parts draw themselves (the mediation debugger).
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace frontend {

class DebugOverlay {
public:
    using Fill = std::function<void(std::vector<std::string>& lines)>;
    static constexpr std::size_t kLogTail = 200;

    void addSection(std::string title, Fill fill);
    // A window of its own while the overlay is open; `draw` makes its ImGui calls
    // between Begin and End.
    void addWindow(std::string title, std::function<void()> draw);
    void toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }
    // Between ImGui::NewFrame and ImGui::Render.
    void frame(const std::vector<std::string>& status);

private:
    struct Section {
        std::string title;
        Fill fill;
    };
    std::vector<Section> sections_;
    std::vector<std::pair<std::string, std::function<void()>>> windows_;
    bool visible_ = false;
};

}  // namespace frontend
