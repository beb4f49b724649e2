/*
 * Small menu behaviours that share no state: one reacts to a button, one runs each frame and one
 * runs while the player drags.
 */
#include "game/cargo/menu_widgets.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "game/cargo/cargo_common.h"

using namespace sc;

void sounding::switching() {
    soundct = !soundct;
    // soundct follows the pause, so soundon is the object shown while audio is paused and soundoff
    // the one shown while it plays.
    engine().audio().setPaused(soundct);
    cargo::setActive(soundon, soundct);
    cargo::setActive(soundoff, !soundct);
}

void mov::Update() {
    Object& o = gameObject();
    // Scaling by the frame time keeps the speed independent of the frame rate: a 0.02 s frame
    // turns 10 degrees.
    float degrees = kDegreesPerSecond * engine().deltaTime();
    o.setLocalRotation(o.localRotation() * Quat::angleAxis(degrees, Vec3::forward()));
}

void MouseDragRotate::OnMouseDrag() {
    Log::info("in mouse");
    float movement = Input::getAxis(Input::kMouseX);
    Object& o = gameObject();
    // About the world vertical through the object's own position: the position stays.
    o.setRotation(Quat::angleAxis(-(movement * rotSpeed), Vec3::up()) * o.rotation());
}

void registerMenuWidgetTypes(TypeRegistry& r) {
    r.add<sounding>("sounding")
        .field("soundon", &sounding::soundon)
        .field("soundoff", &sounding::soundoff)
        .field("soundct", &sounding::soundct)
        .handler("switching", &sounding::switching);
    r.add<mov>("mov");
    r.add<MouseDragRotate>("MouseDragRotate").field("rotSpeed", &MouseDragRotate::rotSpeed);
}
