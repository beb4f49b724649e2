#pragma once
// GuideArrow: the way to go in a cargo level, on an arrow object of its own. The
// cargo starts on the vehicle, so the way is the level's road to the delivery
// zone: the arrow stays `height` m over the followed vehicle and turns (about
// the vertical only) toward the next waypoint of the level on show (the
// children of its active "Route", each passed once the vehicle comes within
// `reach` m of it; the last, past the delivery zone, stays the target). With no
// vehicle or no route it hides its children and keeps still.
#include "engine/core/handle.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"

class GuideArrow : public sc::Component {
public:
    sc::Handle<sc::Object> follow;  // the vehicle
    float height = 3.6f;
    float reach = 12;

    // What it points at now.
    sc::Handle<sc::Object> target;
    int next = 0;

    void Update() override;

private:
    void showLook(bool on);
    sc::Handle<sc::Object> route_;
};

void registerGuideArrowType(sc::TypeRegistry& r);
