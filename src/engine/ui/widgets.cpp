#include "engine/ui/widgets.h"

#include <algorithm>

#include "engine/scene/object.h"

namespace sc {

UiRect::Box UiRect::box() const {
    Box parent{0, 0, kCanvasW, kCanvasH};
    if (Object* p = gameObject().parent()) {
        if (auto* pr = p->getComponent<UiRect>()) parent = pr->box();
    }
    float cx = parent.x + anchor.x * parent.w + pos.x;
    float cy = parent.y + anchor.y * parent.h + pos.y;
    return {cx - size.x / 2, cy - size.y / 2, size.x, size.y};
}

bool Button::click() {
    if (!clickable()) return false;
    onClick.fire();
    return true;
}

void Slider::Awake() { value_ = std::clamp(value_, minValue, maxValue); }

void Slider::setValue(float v) {
    float c = std::clamp(v, minValue, maxValue);
    if (c == value_) return;
    value_ = c;
    onValueChanged.fire(Value{value_});
}

void Slider::setValueWithoutNotify(float v) { value_ = std::clamp(v, minValue, maxValue); }

void InputField::type(const std::string& t) {
    if (!interactable || !isActiveAndEnabled()) return;
    std::string v = t;
    if (characterLimit > 0) {
        // Characters, not bytes: the cut never splits a UTF-8 sequence.
        int characters = 0;
        std::size_t end = 0;
        for (; end < v.size(); ++end) {
            const bool continuation = (static_cast<unsigned char>(v[end]) & 0xC0) == 0x80;
            if (!continuation && characters++ == characterLimit) break;
        }
        v.resize(end);
    }
    if (v != text) {
        text = v;
        onValueChanged.fire(Value{text});
    }
    onEndEdit.fire(Value{text});
}

void registerUiTypes(TypeRegistry& r) {
    r.add<UiRect>("UiRect")
        .field("anchor", &UiRect::anchor)
        .field("pos", &UiRect::pos)
        .field("size", &UiRect::size)
        .field("color", &UiRect::color);
    r.add<Button>("Button")
        .field("interactable", &Button::interactable)
        .event("onClick", &Button::onClick)
        .handler("Click", &Button::click);
    r.add<Text>("Text").field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color);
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
}

}  // namespace sc
