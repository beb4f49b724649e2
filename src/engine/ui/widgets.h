#pragma once
// The UI widget model. Widgets are components laid out by a RectTransform-like
// rect (anchor point on the canvas plus an offset and a size, in a 1280x720
// reference canvas). A click, a slide or an edit reaches its bindings exactly
// the same way from the runner and from the window.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/scene/binding.h"
#include "engine/scene/component.h"
#include "engine/scene/reflection.h"

namespace sc {

// Position and size on the reference canvas. anchor (0..1, 0..1) is a point of
// the parent rect (0,0 bottom-left); pos offsets the rect's centre from it.
class UiRect : public Component {
public:
    Vec3 anchor{0.5f, 0.5f, 0};
    Vec3 pos{};
    Vec3 size{100, 40, 0};
    Color color{0, 0, 0, 0};  // panel background; alpha 0 draws nothing
    int sortOrder = 0;        // a higher order lies over the whole subtree of a lower one
    // Rect on the canvas: x, y of the bottom-left corner, w, h, in units, by its
    // anchor in its parent and its offset from there (canvas_layout.h: the
    // canvas's size, full-screen panels, the top banner's slot).
    struct Box { float x, y, w, h; };
    Box box() const;
    static constexpr float kCanvasW = 1280, kCanvasH = 720;
};

class Button : public Component {
public:
    bool interactable = true;
    Event onClick;
    // What a player's click does: nothing unless visible, enabled and interactable.
    bool click();
    bool clickable() const { return interactable && isActiveAndEnabled(); }
};

class Text : public Component {
public:
    std::string text;
    float fontSize = 24;
    Color color{1, 1, 1, 1};
};

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    Event onValueChanged;

    float value() const { return value_; }
    // Clamps into [minValue, maxValue]; fires onValueChanged when the value changed.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // Scene data writes the raw value; it is clamped when the slider wakes.
    float value_ = 0;
    void Awake() override;
};

class Image : public Component {
public:
    AssetRef sprite;
    Color color{1, 1, 1, 1};
    float fillAmount = 1;
};

class InputField : public Component {
public:
    std::string text;
    int characterLimit = 0;  // in characters (UTF-8 code points); 0: no limit
    bool interactable = true;
    Event onEndEdit;
    Event onValueChanged;
    // Typing then leaving the field, as a player would. The text kept is valid
    // UTF-8 (validUtf8), cut to characterLimit.
    void type(const std::string& t);
    // Bytes of `t` that fit the limit: whole UTF-8 characters, never a split one.
    std::size_t fittingBytes(std::string_view t) const;
};

// A loading indicator: turns its object in the canvas's plane, clockwise on
// screen, in real time (it keeps turning while the game is nearly stopped).
class Spinner : public Component {
public:
    float degreesPerSecond = 270;
    void Update() override;
};

void registerUiTypes(TypeRegistry& r);

}  // namespace sc
