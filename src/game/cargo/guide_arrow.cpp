#include "game/cargo/guide_arrow.h"

#include <cmath>

#include "engine/app/engine.h"
#include "engine/scene/world.h"

using namespace sc;

namespace {

float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

void GuideArrow::showLook(bool on) {
    for (auto& child : gameObject().children())
        if (child->activeSelf() != on) child->setActive(on);
}

void GuideArrow::Update() {
    Object* vehicle = follow.get();
    Object* route = route_.get();
    if (!route || !route->activeInHierarchy()) {
        route = engine().world().find("Route");  // the level on show: the only active one
        route_ = route;
        next = 0;
    }
    if (!vehicle || !route || route->childCount() == 0) {
        target.reset();
        showLook(false);
        return;
    }
    const int last = route->childCount() - 1;
    next = std::min(next, last);
    while (next < last && flatDistance(vehicle->position(), route->child(next)->position()) < reach) ++next;
    Object* aim = route->child(next);
    target = aim;
    Object& self = gameObject();
    self.setPosition(vehicle->position() + Vec3{0, height, 0});
    Vec3 to = aim->position() - self.position();
    if (std::hypot(to.x, to.z) > 0.5f) self.lookAt(self.position() + Vec3{to.x, 0, to.z});
    showLook(true);
}

void registerGuideArrowType(TypeRegistry& r) {
    r.add<GuideArrow>("GuideArrow")
        .field("follow", &GuideArrow::follow)
        .field("height", &GuideArrow::height)
        .field("reach", &GuideArrow::reach)
        .field("target", &GuideArrow::target)
        .field("next", &GuideArrow::next);
}
