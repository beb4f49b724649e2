#pragma once
// The window's focus and minimised state as the app's place toward the device:
// losing the focus or being minimised is going to the background, getting both
// back is returning to the foreground. A full-screen ad holds the app in the
// background (the ads SDK returns it when the ad closes), so coming back to the
// window while one is up asks for nothing.
#include <optional>

namespace frontend {

enum class WindowChange { FocusLost, FocusGained, Minimised, Restored };

class AppFocus {
public:
    // What to ask of the engine after this change: requestBackground(value), or nothing.
    std::optional<bool> change(WindowChange c, bool fullScreenAdUp);
    bool away() const { return away_; }

private:
    bool focused_ = true;
    bool minimised_ = false;
    bool away_ = false;
};

}  // namespace frontend
