#include "frontend/ui/canvas_view.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string_view>

namespace frontend {

namespace {

ImU32 toU32(sc::Color c, float alpha = 1) {
    auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha));
}

float luminance(sc::Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

bool isDescendant(const sc::Object* o, const sc::Object* ancestor) {
    for (const sc::Object* p = o ? o->parent() : nullptr; p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

template <class T>
T* enabledComponent(const sc::Object& o) {
    auto* c = o.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

ImVec2 v2(float x, float y) { return ImVec2(x, y); }

bool hasChildText(const sc::Object& o) {
    for (const auto& c : o.children())
        if (c->activeSelf() && (c->getComponent<sc::Text>() || hasChildText(*c))) return true;
    return false;
}

// How far the object is turned in the canvas's plane, in window radians
// (clockwise on screen; the canvas's y runs up, the window's down).
float screenTurn(const sc::Object& o) {
    sc::Vec3 r = o.localRotation().rotate(sc::Vec3::right());
    float a = std::atan2(r.y, r.x);
    return std::fabs(a) < 1e-4f ? 0.0f : -a;
}

const sc::Color kButtonFill{0.22f, 0.24f, 0.29f, 0.95f};
const sc::Color kSliderTrack{0.12f, 0.12f, 0.15f, 0.9f};
const sc::Color kSliderFill{0.95f, 0.70f, 0.30f, 1};
const sc::Color kFieldFill{0.95f, 0.95f, 0.93f, 1};

// A slider a player cannot move is a gauge: a square-ended bar filled to its
// value, cut into ten cells, with no knob to take hold of.
void drawGauge(ImDrawList* dl, const PixelRect& r, float fillX) {
    dl->AddRectFilled(v2(r.x0, r.y0), v2(r.x1, r.y1), toU32(kSliderTrack));
    if (fillX > r.x0) dl->AddRectFilled(v2(r.x0, r.y0), v2(fillX, r.y1), toU32(kSliderFill));
    for (int i = 1; i < 10; ++i) {
        float x = r.x0 + r.width() * static_cast<float>(i) / 10;
        dl->AddLine(v2(x, r.y0), v2(x, r.y1), IM_COL32(20, 18, 16, 200), 2.0f);
    }
}

// Every button's face and every panel's box (tools/gen_ui_icons.py): a grey
// slab tinted by the widget's colour, drawn in nine parts so its corners keep
// their shape at any size; a panel gets its lit frame over it.
struct NineSlice {
    const char* picture;
    float corner;  // of the picture, on each side
    float units;   // how many canvas units the corners take on screen
    bool hollow;   // nothing in the middle: the middle part is not drawn (a software renderer blends every pixel)
};
constexpr NineSlice kButtonFace{"ui/button.png", 16.0f / 64, 12, false};
constexpr NineSlice kPanelBox{"ui/panel.png", 16.0f / 64, 16, false};
constexpr NineSlice kPanelFrame{"ui/panel_frame.png", 16.0f / 64, 16, true};
constexpr sc::Color kFrameLight{1.0f, 0.86f, 0.58f, 0.42f};  // warm, faint

// `part` over a..b in `color`; false when the picture is missing (the caller
// draws a flat fill instead).
bool drawNineSlice(ImDrawList* dl, TextureCache& textures, const NineSlice& part, ImVec2 a, ImVec2 b, ImU32 color,
                   float scale) {
    const Texture& tex = textures.get(part.picture);
    if (!tex.id) return false;
    auto id = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex.id));
    float c = std::min({part.units * std::max(scale, 0.5f), (b.x - a.x) / 2, (b.y - a.y) / 2});
    const float xs[4] = {a.x, a.x + c, b.x - c, b.x}, ys[4] = {a.y, a.y + c, b.y - c, b.y};
    const float us[4] = {0, part.corner, 1 - part.corner, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (part.hollow && i == 1 && j == 1) continue;
            dl->AddImage(id, v2(xs[i], ys[j]), v2(xs[i + 1], ys[j + 1]), v2(us[i], us[j]), v2(us[i + 1], us[j + 1]), color);
        }
    return true;
}

bool drawButtonFace(ImDrawList* dl, TextureCache& textures, ImVec2 a, ImVec2 b, ImU32 color, float scale) {
    return drawNineSlice(dl, textures, kButtonFace, a, b, color, scale);
}

// A panel's box in its colour with the lit frame over it, as see-through as the colour.
bool drawPanelBox(ImDrawList* dl, TextureCache& textures, ImVec2 a, ImVec2 b, sc::Color color, float scale) {
    if (!drawNineSlice(dl, textures, kPanelBox, a, b, toU32(color), scale)) return false;
    drawNineSlice(dl, textures, kPanelFrame, a, b, toU32(kFrameLight, color.a), scale);
    return true;
}

// Over a button and its label: the mark of the current choice, or the grey of
// a button that cannot be pressed.
void drawVeil(ImDrawList* dl, const CanvasItem& item, const CanvasMapping& map) {
    PixelRect v = map.toWindow(item.box);
    float rounding = std::min(8.0f, v.height() * 0.2f);
    float line = std::max(1.0f, map.scale);
    const sc::Object& o = *item.object;
    if (buttonLook(o, *o.getComponent<sc::Button>()) == ButtonLook::Chosen) {
        dl->AddRect(v2(v.x0, v.y0), v2(v.x1, v.y1), IM_COL32(255, 226, 120, 255), rounding, 0, 3 * line);
        float d = v.height() * 0.16f;  // a lit dot at the left: "this one"
        dl->AddCircleFilled(v2(v.x0 + 2.2f * d, (v.y0 + v.y1) / 2), d, IM_COL32(255, 240, 170, 255));
        return;
    }
    dl->AddRectFilled(v2(v.x0, v.y0), v2(v.x1, v.y1), IM_COL32(70, 70, 74, 150), rounding);
    dl->AddRect(v2(v.x0, v.y0), v2(v.x1, v.y1), IM_COL32(150, 150, 150, 120), rounding, 0, line);
}

}  // namespace

bool boxedPanel(const CanvasItem& item) {
    const sc::Object& o = *item.object;
    auto* rect = o.getComponent<sc::UiRect>();
    if (!rect || !rect->enabled() || rect->color.a <= 0) return false;
    if (enabledComponent<sc::Button>(o) || enabledComponent<sc::Image>(o) || enabledComponent<sc::Slider>(o) ||
        enabledComponent<sc::InputField>(o))
        return false;
    // A strip across the whole screen (a dimming, a backdrop, a header) has no edges to frame.
    if (rect->size.x >= sc::UiRect::kCanvasW - 0.5f || rect->size.y >= sc::UiRect::kCanvasH - 0.5f) return false;
    return item.box.w >= kPanelMinW && item.box.h >= kPanelMinH;
}

ButtonLook buttonLook(const sc::Object& o, const sc::Button& b) {
    if (b.clickable()) return ButtonLook::Normal;
    return o.tag == kOptionTag && b.isActiveAndEnabled() ? ButtonLook::Chosen : ButtonLook::Disabled;
}

void drawTextBlock(ImDrawList* dl, const UiFonts& fonts, const std::string& text, float pixels, unsigned int color,
                   const PixelRect& r, bool centred, bool title) {
    ImFont* font = title ? fonts.titleForSize(pixels) : fonts.forSize(pixels);
    if (!font || text.empty() || pixels < 1) return;
    float scale = pixels / font->FontSize;
    float wrap = std::max(1.0f, r.width());
    struct Line {
        const char* b;
        const char* e;
        float w;
    };
    std::vector<Line> lines;
    const char* s = text.c_str();
    const char* end = s + text.size();
    while (s <= end) {
        const char* nl = std::find(s, end, '\n');
        const char* p = s;
        do {
            const char* cut = font->CalcWordWrapPositionA(scale, p, nl, wrap);
            if (cut == p) cut = std::min(nl, p + 1);  // a word wider than the rect: one glyph a line at worst
            ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, 0, p, cut);
            lines.push_back({p, cut, size.x});
            p = cut;
            while (p < nl && *p == ' ') ++p;
        } while (p < nl);
        s = nl + 1;
    }
    float lineH = pixels * 1.1f;
    // What does not fit the rect's height is cut: the last line that fits ends
    // in an ellipsis (a long name stays in its box).
    std::string shortened;
    auto maxLines = static_cast<std::size_t>(std::max(1.0f, std::floor(r.height() / lineH + 0.01f)));
    if (lines.size() > maxLines) {
        lines.resize(maxLines);
        Line& last = lines.back();
        const char* cut = last.e;  // the line fits up to here; room for the dots is made from its end
        auto widthWithDots = [&](const char* e) {
            shortened.assign(last.b, e);
            std::replace(shortened.begin(), shortened.end(), '\n', ' ');
            while (!shortened.empty() && shortened.back() == ' ') shortened.pop_back();
            shortened += "...";
            return font->CalcTextSizeA(pixels, FLT_MAX, 0, shortened.c_str()).x;
        };
        while (cut > last.b && widthWithDots(cut) > wrap) {
            --cut;
            while (cut > last.b && (static_cast<unsigned char>(*cut) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
        }
        widthWithDots(cut);
        last = {shortened.c_str(), shortened.c_str() + shortened.size(),
                font->CalcTextSizeA(pixels, FLT_MAX, 0, shortened.c_str()).x};
    }
    float y = r.y0 + (r.height() - lineH * static_cast<float>(lines.size())) / 2;
    bool light = ((color >> IM_COL32_R_SHIFT) & 0xFF) + ((color >> IM_COL32_G_SHIFT) & 0xFF) > 300;
    ImU32 shadow = IM_COL32(0, 0, 0, static_cast<int>(((color >> IM_COL32_A_SHIFT) & 0xFF) * 0.6f));
    for (const Line& l : lines) {
        float x = centred ? r.x0 + (r.width() - l.w) / 2 : r.x0;
        if (light) dl->AddText(font, pixels, v2(x + 1, y + 1), shadow, l.b, l.e);
        dl->AddText(font, pixels, v2(x, y), color, l.b, l.e);
        y += lineH;
    }
}

void CanvasView::handlePointer(const std::vector<CanvasItem>& items, const CanvasMapping& map, const Pointer& p) {
    float cx = 0, cy = 0;
    map.toCanvas(p.x, p.y, cx, cy);
    sc::Object* hit = p.free ? pickWidget(items, cx, cy) : nullptr;
    hovered_ = hit;
    pointerTaken_ = p.free && takesPointer(items, map, p.x, p.y);

    if (p.pressed && hit) {
        if (hit->getComponent<sc::Button>()) {
            pressed_ = hit;
        } else if (auto* s = enabledComponent<sc::Slider>(*hit); s && s->interactable) {
            dragging_ = s;
        } else if (auto* f = enabledComponent<sc::InputField>(*hit); f && f->interactable) {
            if (editing_.get() != f) {
                if (sc::InputField* old = editing_.get()) old->type(buffer_);  // leaving one field for another
                editing_ = f;
                buffer_ = f->text.substr(0, f->fittingBytes(f->text));
                focusEditor_ = true;
            }
        }
    }
    if (sc::Slider* s = dragging_.get(); s && p.down) {
        auto* rect = s->gameObject().getComponent<sc::UiRect>();
        if (rect && s->interactable && s->isActiveAndEnabled()) {
            sc::UiRect::Box b = rect->box();
            float t = b.w > 0 ? std::clamp((cx - b.x) / b.w, 0.0f, 1.0f) : 0;
            s->setValue(s->minValue + (s->maxValue - s->minValue) * t);
        }
    }
    if (p.released) {
        sc::Object* down = pressed_.get();
        if (down && down == hit) {
            if (auto* b = down->getComponent<sc::Button>()) b->click();
        }
        pressed_.reset();
        dragging_.reset();
    }
}

void CanvasView::drawFill(ImDrawList* dl, const CanvasItem& item, const PixelRect& r, const CanvasMapping& map,
                          TextureCache& textures) {
    const sc::Object& o = *item.object;
    const sc::Color color = o.getComponent<sc::UiRect>()->color;
    ImVec2 a = v2(r.x0, r.y0), b = v2(r.x1, r.y1);
    if (float turn = screenTurn(o); turn != 0) {
        // A turned rect (a spinner): its corners turned about its centre.
        ImVec2 c = v2((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
        float hw = r.width() / 2, hh = r.height() / 2, cs = std::cos(turn), sn = std::sin(turn);
        auto corner = [&](float x, float y) { return v2(c.x + x * cs - y * sn, c.y + x * sn + y * cs); };
        dl->AddQuadFilled(corner(-hw, -hh), corner(hw, -hh), corner(hw, hh), corner(-hw, hh), toU32(color));
        return;
    }
    if (enabledComponent<sc::Button>(o)) {
        if (!drawButtonFace(dl, textures, a, b, toU32(color), map.scale))
            dl->AddRectFilled(a, b, toU32(color), std::min(8.0f, r.height() * 0.2f));
        return;
    }
    if (!boxedPanel(item) || !drawPanelBox(dl, textures, a, b, color, map.scale)) dl->AddRectFilled(a, b, toU32(color));
}

void CanvasView::drawItem(ImDrawList* dl, const CanvasItem& item, const PixelRect& r, const CanvasMapping& map,
                          const UiFonts& fonts, TextureCache& textures, bool hideText) {
    const sc::Object& o = *item.object;
    auto* rect = o.getComponent<sc::UiRect>();
    bool panel = rect->enabled() && rect->color.a > 0;
    auto* button = enabledComponent<sc::Button>(o);
    auto* image = enabledComponent<sc::Image>(o);
    ImVec2 a = v2(r.x0, r.y0), b = v2(r.x1, r.y1);
    float rounding = button ? std::min(8.0f, r.height() * 0.2f) : 0;

    if (panel) drawFill(dl, item, r, map, textures);
    if (button && !panel && !image && !drawButtonFace(dl, textures, a, b, toU32(kButtonFill), map.scale))
        dl->AddRectFilled(a, b, toU32(kButtonFill), rounding);

    if (image) {
        const Texture& tex = textures.get(image->sprite.path);
        float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
        ImVec2 fb = v2(r.x0 + r.width() * fill, r.y1);
        if (tex.id) {
            dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex.id)), a, fb, v2(0, 0), v2(fill, 1),
                         toU32(image->color));
        } else {
            dl->AddRectFilled(a, fb, toU32(image->color), rounding);
            if (!image->sprite.empty() && !tex.refused && r.height() >= 10) {
                sc::Color ink = luminance(image->color) > 0.5f ? sc::Color{0.1f, 0.1f, 0.1f, 0.8f} : sc::Color{1, 1, 1, 0.8f};
                drawTextBlock(dl, fonts, image->sprite.path, std::min(16.0f, r.height() * 0.6f), toU32(ink), r);
            }
        }
    }
    if (button) {
        bool held = pressed_.get() == &o && hovered_.get() == &o;
        if (button->clickable()) {
            if (held) dl->AddRectFilled(a, b, IM_COL32(0, 0, 0, 60), rounding);
            else if (hovered_.get() == &o) dl->AddRectFilled(a, b, IM_COL32(255, 255, 255, 36), rounding);
            dl->AddRect(a, b, IM_COL32(255, 255, 255, 90), rounding, 0, std::max(1.0f, map.scale * 1.5f));
        }
    }
    if (auto* s = enabledComponent<sc::Slider>(o)) {
        float range = s->maxValue - s->minValue;
        float t = range != 0 ? std::clamp((s->value() - s->minValue) / range, 0.0f, 1.0f) : 0;
        float mid = (r.y0 + r.y1) / 2;
        float knobX = r.x0 + r.width() * t;
        if (s->interactable) {
            float half = std::max(2.0f, r.height() * 0.14f);
            dl->AddRectFilled(v2(r.x0, mid - half), v2(r.x1, mid + half), toU32(kSliderTrack), half);
            dl->AddRectFilled(v2(r.x0, mid - half), v2(knobX, mid + half), toU32(kSliderFill), half);
            dl->AddCircleFilled(v2(knobX, mid), std::max(5.0f, r.height() * 0.4f), toU32({1, 1, 1, 1}));
        } else {
            drawGauge(dl, r, knobX);
        }
    }
    if (auto* f = enabledComponent<sc::InputField>(o)) {
        if (!panel) dl->AddRectFilled(a, b, toU32(kFieldFill, f->interactable ? 1.0f : 0.6f), 4);
        dl->AddRect(a, b, IM_COL32(40, 40, 40, 160), 4, 0, std::max(1.0f, map.scale));
        if (editing_.get() != f) {
            // Its own text; with none, its placeholder child shows (or "..." when it has none).
            bool ownPlaceholder = f->text.empty() && !hasChildText(o);
            if (!f->text.empty() || ownPlaceholder) {
                PixelRect inner{r.x0 + 8 * map.scale, r.y0, r.x1 - 8 * map.scale, r.y1};
                bool darkPanel = panel && luminance(rect->color) < 0.5f;
                sc::Color ink = darkPanel ? sc::Color{1, 1, 1, 1} : sc::Color{0.08f, 0.08f, 0.08f, 1};
                drawTextBlock(dl, fonts, ownPlaceholder ? "..." : f->text, r.height() * 0.45f,
                              toU32(ink, ownPlaceholder ? 0.45f : 1.0f), inner);
            }
        }
    }
    if (auto* t = enabledComponent<sc::Text>(o); t && !hideText) {
        drawTextBlock(dl, fonts, t->text, t->fontSize * map.scale, toU32(t->color), r, true, t->fontSize >= kTitleUnits);
    }
}

namespace {

// Cuts the text being typed to the field's limit after each edit, so a long
// paste or a held key never grows it past what the field takes.
int keepWithinLimit(ImGuiInputTextCallbackData* data) {
    const auto* field = static_cast<const sc::InputField*>(data->UserData);
    const auto length = static_cast<std::size_t>(data->BufTextLen);
    const std::size_t fits = field->fittingBytes(std::string_view(data->Buf, length));
    if (fits < length) data->DeleteChars(static_cast<int>(fits), static_cast<int>(length - fits));
    return 0;
}

}  // namespace

void CanvasView::drawEditor(const CanvasMapping& map, const UiFonts& fonts) {
    sc::InputField* f = editing_.get();
    auto* rect = f ? f->gameObject().getComponent<sc::UiRect>() : nullptr;
    if (!f || !rect || !f->interactable || !f->isActiveAndEnabled()) {
        editing_.reset();
        return;
    }
    PixelRect r = map.toWindow(rect->box());
    ImFont* font = fonts.forSize(r.height() * 0.5f);
    ImGui::SetNextWindowPos(v2(r.x0, r.y0));
    ImGui::SetNextWindowSize(v2(r.width(), r.height()));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, v2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(255, 255, 250, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(15, 15, 15, 255));
    ImGui::Begin("##input-field", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoMove);
    if (font) ImGui::PushFont(font);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, v2(8 * map.scale, std::max(0.0f, (r.height() - ImGui::GetFontSize()) / 2)));
    ImGui::SetNextItemWidth(r.width());
    if (focusEditor_) {
        ImGui::SetKeyboardFocusHere();
        focusEditor_ = false;
    }
    ImGui::InputText("##text", &buffer_, ImGuiInputTextFlags_CallbackEdit, keepWithinLimit, f);
    bool done = ImGui::IsItemDeactivated();
    bool cancelled = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
    ImGui::PopStyleVar();
    if (font) ImGui::PopFont();
    ImGui::End();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
    if (done) {
        editing_.reset();
        if (!cancelled) f->type(buffer_);
    }
}

void CanvasView::frame(const sc::World& world, const CanvasMapping& map, const Pointer& pointer, bool interactive,
                       ImDrawList* dl, const UiFonts& fonts, TextureCache& textures) {
    frame(collectCanvas(world), map, pointer, interactive, dl, fonts, textures);
}

void CanvasView::frame(const std::vector<CanvasItem>& items, const CanvasMapping& map, const Pointer& pointer,
                       bool interactive, ImDrawList* dl, const UiFonts& fonts, TextureCache& textures) {
    if (interactive) {
        handlePointer(items, map, pointer);
    } else {
        pressed_.reset();
        hovered_.reset();
        dragging_.reset();
        editing_.reset();
        pointerTaken_ = false;
    }

    // A greyed-out button's veil goes over its whole subtree (its label too),
    // so it is drawn after the subtree's last item.
    std::vector<std::vector<std::size_t>> veils(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* b = enabledComponent<sc::Button>(*items[i].object);
        if (!b || buttonLook(*items[i].object, *b) == ButtonLook::Normal) continue;
        std::size_t j = i + 1;
        while (j < items.size() && isDescendant(items[j].object, items[i].object)) ++j;
        veils[j - 1].push_back(i);
    }
    // An input field that shows its own text (or is being edited) hides the
    // texts inside it, such as its placeholder.
    std::vector<bool> hideText(items.size(), false);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* f = enabledComponent<sc::InputField>(*items[i].object);
        if (!f || (f->text.empty() && editing_.get() != f)) continue;
        for (std::size_t j = i + 1; j < items.size() && isDescendant(items[j].object, items[i].object); ++j)
            hideText[j] = true;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        PixelRect r = map.toWindow(items[i].box);
        drawItem(dl, items[i], r, map, fonts, textures, hideText[i]);
        for (std::size_t k : veils[i]) drawVeil(dl, items[k], map);
    }
    if (interactive && editing_) drawEditor(map, fonts);
}

}  // namespace frontend
