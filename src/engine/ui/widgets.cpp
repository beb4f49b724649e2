#include "engine/ui/widgets.h"

#include <algorithm>

#include "engine/core/utf8.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas_layout.h"

namespace sc {

namespace {

bool isReference(float v, float ref) { return v > ref - 0.5f && v < ref + 0.5f; }

// A rect of the reference canvas's whole size at its parent's centre is a
// full-screen panel: it fills its parent, whatever the canvas's shape.
bool fillsParent(const UiRect& r) {
    return isReference(r.size.x, UiRect::kCanvasW) && isReference(r.size.y, UiRect::kCanvasH) && r.anchor.x == 0.5f &&
           r.anchor.y == 0.5f && r.pos.x == 0 && r.pos.y == 0;
}

UiRect::Box layOut(const UiRect& r, const CanvasLayout::Size& canvas) {
    UiRect::Box parent{0, 0, canvas.w, canvas.h};
    if (Object* p = r.gameObject().parent()) {
        if (auto* pr = p->getComponent<UiRect>()) parent = layOut(*pr, canvas);
    }
    if (fillsParent(r)) return parent;
    float top = parent.y + parent.h;
    // Anchored to the top edge: the top banner's slot is not the parent's to give.
    if (r.anchor.y >= 1 && top > canvas.h - CanvasLayout::kTopSlot) top = canvas.h - CanvasLayout::kTopSlot;
    float cx = parent.x + r.anchor.x * parent.w + r.pos.x;
    float cy = r.anchor.y >= 1 ? top + r.pos.y : parent.y + r.anchor.y * parent.h + r.pos.y;
    return {cx - r.size.x / 2, cy - r.size.y / 2, r.size.x, r.size.y};
}

}  // namespace

UiRect::Box UiRect::box() const { return layOut(*this, gameObject().world().service<CanvasLayout>().size()); }

bool Button::click() {
    if (!clickable()) return false;
    onClick.fire();
    return true;
}

// Fires no event. std::clamp needs minValue <= maxValue, here and in both setters.
void Slider::Awake() { value_ = std::clamp(value_, minValue, maxValue); }

void Slider::setValue(float v) {
    float c = std::clamp(v, minValue, maxValue);
    // Compared after clamping: setting 5 on a slider already at its maximum of 1 fires nothing.
    if (c == value_) return;
    value_ = c;
    onValueChanged.fire(Value{value_});
}

void Slider::setValueWithoutNotify(float v) { value_ = std::clamp(v, minValue, maxValue); }

void InputField::type(const std::string& t) {
    if (!interactable || !isActiveAndEnabled()) return;
    // What is typed is kept as valid UTF-8 only: a broken sequence becomes U+FFFD.
    const std::string typed = validUtf8(t);
    std::string v = typed.substr(0, fittingBytes(typed));
    if (v != text) {
        text = v;
        onValueChanged.fire(Value{text});
    }
    onEndEdit.fire(Value{text});
}

std::size_t InputField::fittingBytes(std::string_view t) const {
    if (characterLimit <= 0) return t.size();
    // Characters, not bytes: the cut never splits a UTF-8 sequence.
    int characters = 0;
    std::size_t end = 0;
    for (; end < t.size(); ++end) {
        const bool continuation = (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80;
        // Stops at the lead byte of the first character over the limit. With limit 2, the four
        // bytes of "aéb" count a, then é at its lead byte, and stop at b: 3 bytes fit.
        if (!continuation && characters++ == characterLimit) break;
    }
    return end;
}

void Spinner::Update() {
    Object& o = gameObject();
    float degrees = -degreesPerSecond * o.world().service<FrameClock>().unscaledDeltaTime();  // the canvas's z points out of the screen
    o.setLocalRotation(o.localRotation() * Quat::angleAxis(degrees, Vec3::forward()));
}

void registerUiTypes(TypeRegistry& r) {
    r.add<UiRect>("UiRect")
        .field("anchor", &UiRect::anchor)
        .field("pos", &UiRect::pos)
        .field("size", &UiRect::size)
        .field("color", &UiRect::color)
        .field("sortOrder", &UiRect::sortOrder);
    r.add<Button>("Button")
        .field("interactable", &Button::interactable)
        .event("onClick", &Button::onClick)
        .handler("Click", &Button::click);
    r.add<Text>("Text").field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color);
    // "value" is bound straight to value_, so a write through it neither clamps nor fires
    // onValueChanged.
    r.add<Slider>("Slider")
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value_)
        .field("interactable", &Slider::interactable)
        .event("onValueChanged", &Slider::onValueChanged, ArgKind::Float);
    r.add<Image>("Image").field("sprite", &Image::sprite).field("color", &Image::color).field("fillAmount", &Image::fillAmount);
    r.add<InputField>("InputField")
        .field("text", &InputField::text)
        .field("characterLimit", &InputField::characterLimit)
        .field("interactable", &InputField::interactable)
        .event("onEndEdit", &InputField::onEndEdit, ArgKind::String)
        .event("onValueChanged", &InputField::onValueChanged, ArgKind::String);
    r.add<Spinner>("Spinner").field("degreesPerSecond", &Spinner::degreesPerSecond);
}

}  // namespace sc
