#pragma once
// A message for the player before any game window opens (the game is already
// running on this data folder): a small box on the desktop with an OK button.
#include <string>

namespace frontend {

// Shows the box and waits until it is dismissed. False when there is no display
// to show it on (no DISPLAY or WAYLAND_DISPLAY, or SDL cannot reach one).
bool showMessage(const std::string& title, const std::string& text);

}  // namespace frontend
