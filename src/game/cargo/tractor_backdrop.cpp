#include "game/cargo/tractor_backdrop.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/reflection.h"

using namespace sc;

void TractorBackdrop::Start() { follow(); }

void TractorBackdrop::Update() { follow(); }

int TractorBackdrop::tractorOnShow(size_t count) const {
    for (size_t k = 0; k < count; ++k) {
        const Object* t = Tractors[k].get();
        if (t && t->activeInHierarchy()) return static_cast<int>(k);
    }
    return -1;
}

void TractorBackdrop::follow() {
    size_t count = std::min(Tractors.size(), Looks.size());
    if (Tractors.size() != Looks.size() && !warned_) {
        Log::warning("TractorBackdrop: " + std::to_string(Tractors.size()) + " tractors but " +
                     std::to_string(Looks.size()) + " looks; the first " + std::to_string(count) + " are used");
        warned_ = true;
    }
    if (count == 0) return;
    int onShow = tractorOnShow(count);
    if (onShow >= 0) shown = onShow;
    shown = std::clamp(shown, 0, static_cast<int>(count) - 1);
    for (size_t k = 0; k < count; ++k) {
        Object* look = Looks[k].get();
        if (!look) continue;
        bool stands = onShow < 0 && static_cast<int>(k) == shown;
        if (const Object* t = Tractors[k].get(); t && stands) look->setRotation(t->rotation());
        if (look->activeSelf() != stands) look->setActive(stands);
    }
}

void registerTractorBackdropType(TypeRegistry& r) {
    r.add<TractorBackdrop>("TractorBackdrop")
        .field("Tractors", &TractorBackdrop::Tractors)
        .field("Looks", &TractorBackdrop::Looks)
        .field("shown", &TractorBackdrop::shown);
}
