#pragma once
// What a key pressed in the window (or a gamepad button) does, before anything
// acts on it, so the rules are one table:
//   F1 the debug overlay, F11 full screen: always (they are the window's own);
//   F2 previews the on-screen controls, C (or the pad's Y) the next control
//   scheme, V the next camera view, Escape back, P pause: only for a player in
//   the window, not while typing into a field (Escape also not while a name is
//   edited), and never while a full-screen ad or the consent form is up, since
//   such a cover takes every key from the game under it.
namespace frontend {

enum class KeyAction { None, ToggleOverlay, ToggleFullScreen, PreviewControls, NextScheme, NextView, Back, Pause };

struct KeyContext {
    bool interactive = true;  // a player in the window (a script drives its own keys)
    bool typing = false;      // the keyboard goes to a text field
    bool editing = false;     // a canvas input field is being edited
    bool covered = false;     // a full-screen ad or the consent form is up
};

// `sym` is an SDL key code.
KeyAction keyAction(int sym, const KeyContext& c);
// `button` is an SDL game-controller button.
KeyAction padButtonAction(int button, const KeyContext& c);

}  // namespace frontend
