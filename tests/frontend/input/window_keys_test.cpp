// The window's keys: which reach the game, and that a full-screen ad or the
// consent form keeps every game key (and the pad's scheme button) from it.
#include <gtest/gtest.h>

#include <SDL.h>

#include "frontend/input/window_keys.h"

namespace {

using frontend::KeyAction;
using frontend::KeyContext;

struct Case {
    int sym;
    KeyAction free, covered;
};

TEST(WindowKeys, AFullScreenCoverTakesEveryGameKey) {
    const Case cases[] = {
        {SDLK_c, KeyAction::NextScheme, KeyAction::None},
        {SDLK_v, KeyAction::NextView, KeyAction::None},
        {SDLK_ESCAPE, KeyAction::Back, KeyAction::None},
        {SDLK_p, KeyAction::Pause, KeyAction::None},
        {SDLK_F2, KeyAction::PreviewControls, KeyAction::None},
        // the window's own keys still work over an ad
        {SDLK_F1, KeyAction::ToggleOverlay, KeyAction::ToggleOverlay},
        {SDLK_F11, KeyAction::ToggleFullScreen, KeyAction::ToggleFullScreen},
        {SDLK_w, KeyAction::None, KeyAction::None},
    };
    for (const Case& c : cases) {
        KeyContext open;
        KeyContext covered;
        covered.covered = true;
        EXPECT_EQ(frontend::keyAction(c.sym, open), c.free) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(frontend::keyAction(c.sym, covered), c.covered) << SDL_GetKeyName(c.sym) << " behind an ad";
    }
    KeyContext covered;
    covered.covered = true;
    EXPECT_EQ(frontend::padButtonAction(SDL_CONTROLLER_BUTTON_Y, KeyContext{}), KeyAction::NextScheme);
    EXPECT_EQ(frontend::padButtonAction(SDL_CONTROLLER_BUTTON_Y, covered), KeyAction::None);
}

TEST(WindowKeys, TypingAndScriptsKeepTheGameKeys) {
    KeyContext typing;
    typing.typing = true;
    KeyContext script;
    script.interactive = false;
    KeyContext editing;
    editing.editing = true;
    for (int sym : {SDLK_c, SDLK_v, SDLK_ESCAPE, SDLK_p}) {
        EXPECT_EQ(frontend::keyAction(sym, typing), KeyAction::None) << SDL_GetKeyName(sym);
        EXPECT_EQ(frontend::keyAction(sym, script), KeyAction::None) << SDL_GetKeyName(sym);
    }
    EXPECT_EQ(frontend::keyAction(SDLK_ESCAPE, editing), KeyAction::None) << "Escape gives the edit up";
    EXPECT_EQ(frontend::keyAction(SDLK_p, editing), KeyAction::Pause);
}

}  // namespace
