#pragma once
// The keys a desktop player reaches for, acting only through what is on the
// screen, as the player's own press would (a button under a panel is out of
// reach):
//   P       in a level: pauses it (its pause button), or resumes it from the
//           pause panel (its resume button);
//   Escape  in a level: the same, unless the controls panel is open, which it
//           closes; in the menus: goes back one panel (the back or close button
//           of the panel on top); on the main panel with nothing open over it,
//           asks whether to quit (the exit button), and on that question
//           answers no.
// While something covers the whole screen (CanvasLayout::screenCover: a
// full-screen ad, the consent form) neither presses anything.
// Each returns the name of the button it pressed, or empty when it found none.
#include <string>

namespace sc {
class World;
}

namespace game {

std::string pauseKey(const sc::World& world);
std::string backKey(const sc::World& world);

}  // namespace game
