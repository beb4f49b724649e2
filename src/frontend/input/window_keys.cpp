#include "frontend/input/window_keys.h"

#include <SDL.h>

namespace frontend {

namespace {

// The game's own keys reach it only from a player, outside a text field, with
// nothing over the whole screen.
bool gameGetsKeys(const KeyContext& c) { return c.interactive && !c.typing && !c.covered; }

}  // namespace

KeyAction keyAction(int sym, const KeyContext& c) {
    switch (sym) {
        case SDLK_F1: return KeyAction::ToggleOverlay;
        case SDLK_F11: return KeyAction::ToggleFullScreen;
        case SDLK_F2: return c.interactive && !c.covered ? KeyAction::PreviewControls : KeyAction::None;
        case SDLK_c: return gameGetsKeys(c) ? KeyAction::NextScheme : KeyAction::None;
        case SDLK_v: return gameGetsKeys(c) ? KeyAction::NextView : KeyAction::None;
        // While a name is edited, Escape belongs to the field (it puts the old name back).
        case SDLK_ESCAPE: return gameGetsKeys(c) && !c.editing ? KeyAction::Back : KeyAction::None;
        case SDLK_p: return gameGetsKeys(c) ? KeyAction::Pause : KeyAction::None;
        default: return KeyAction::None;
    }
}

KeyAction padButtonAction(int button, const KeyContext& c) {
    if (button == SDL_CONTROLLER_BUTTON_Y && c.interactive && !c.covered) return KeyAction::NextScheme;
    return KeyAction::None;
}

}  // namespace frontend
