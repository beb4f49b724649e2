#pragma once
// Draws the UI canvas with ImGui draw-list primitives and lets the pointer act
// on it, the same way the scenario runner does:
//   - a button clicks (Button::click) when the pointer goes down and up on it;
//     it looks pressed while held, and greyed out when not interactable;
//   - a slider follows the pointer while it is held (Slider::setValue) when
//     interactable; one that is not is drawn as a gauge (a bar in cells, no
//     knob), since nothing about it can be dragged;
//   - an input field takes the keyboard when pressed (if interactable); leaving
//     it with Enter or a click elsewhere ends the edit (InputField::type), Escape
//     gives the edit up. A field showing text hides the texts inside it (its
//     placeholder); an empty one lets them show.
// Panels are their UiRect colour: a box (boxedPanel) from the panel picture in
// nine parts, tinted by it and framed, or a flat fill for strips and small
// marks; texts are centred in their rect and wrapped
// to its width; images are their texture when one is found (tinted, filled
// left to right by fillAmount), else a rectangle in their colour with the
// sprite's name. Buttons look normal, chosen or greyed out (buttonLook).
#include <string>

#include "engine/core/handle.h"
#include "engine/scene/world.h"
#include "frontend/ui/canvas.h"
#include "frontend/ui/ui_assets.h"

struct ImDrawList;

namespace frontend {

// The pointer this frame, in window pixels.
struct Pointer {
    float x = -1, y = -1;
    bool down = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
    bool free = true;       // not over something in front of the canvas
};

class CanvasView {
public:
    // Between ImGui::NewFrame and ImGui::Render. With `interactive` false the
    // canvas is only drawn (a scenario script drives it).
    void frame(const sc::World& world, const CanvasMapping& map, const Pointer& pointer, bool interactive,
               ImDrawList* dl, const UiFonts& fonts, TextureCache& textures);
    // The same on items already collected this frame.
    void frame(const std::vector<CanvasItem>& items, const CanvasMapping& map, const Pointer& pointer, bool interactive,
               ImDrawList* dl, const UiFonts& fonts, TextureCache& textures);

    bool editing() const { return static_cast<bool>(editing_); }
    // The text being typed into the field that is being edited.
    const std::string& editedText() const { return buffer_; }
    // The pointer is over something on the canvas that takes it (a widget or a panel).
    bool pointerTaken() const { return pointerTaken_; }

private:
    void handlePointer(const std::vector<CanvasItem>& items, const CanvasMapping& map, const Pointer& p);
    void drawItem(ImDrawList* dl, const CanvasItem& item, const PixelRect& r, const CanvasMapping& map,
                  const UiFonts& fonts, TextureCache& textures, bool hideText);
    void drawFill(ImDrawList* dl, const CanvasItem& item, const PixelRect& r, const CanvasMapping& map,
                  TextureCache& textures);
    void drawEditor(const CanvasMapping& map, const UiFonts& fonts);

    sc::Handle<sc::Object> pressed_;
    sc::Handle<sc::Object> hovered_;
    sc::Handle<sc::Slider> dragging_;
    sc::Handle<sc::InputField> editing_;
    std::string buffer_;
    bool focusEditor_ = false;
    bool pointerTaken_ = false;
};

// How a button looks. One of a group of options (an object tagged "Option")
// that cannot be pressed is the current choice: it looks chosen (lit, framed,
// marked), not disabled. Any other button that cannot be pressed is greyed out.
enum class ButtonLook { Normal, Chosen, Disabled };
ButtonLook buttonLook(const sc::Object& o, const sc::Button& b);
constexpr const char* kOptionTag = "Option";

// Whether a coloured rect is drawn as a panel's box (rounded, shaded, framed):
// it is no widget (button, image, slider, input field), at least kPanelMinW x
// kPanelMinH units, and does not span the whole screen's width or height (a
// dimming or a strip, drawn flat). Smaller fills (marks, bars, a spinner) stay flat.
bool boxedPanel(const CanvasItem& item);
constexpr float kPanelMinW = 96, kPanelMinH = 48;

// Draws `text` centred in `r`, wrapped to its width, at `pixels` high.
// A title is drawn in the display face.
void drawTextBlock(ImDrawList* dl, const UiFonts& fonts, const std::string& text, float pixels, unsigned int color,
                   const PixelRect& r, bool centred = true, bool title = false);
// Texts this large (canvas units) are titles.
constexpr float kTitleUnits = 40;

}  // namespace frontend
