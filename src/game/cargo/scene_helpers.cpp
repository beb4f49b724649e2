/*
 * Both components do their work in OnEnable, so it is repeated whenever their object is enabled
 * again, not just at scene start.
 */
#include "game/cargo/scene_helpers.h"

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/object.h"

using namespace sc;

void LevelLink::OnEnable() {
    for (auto& h : show)
        if (Object* o = h.get()) o->setActive(true);
}

void CargoSeat::OnEnable() {
    Object* s = seat.get();
    if (!s) {
        Log::warning("CargoSeat on " + gameObject().path() + " has no seat: the piece stays where the scene put it");
        return;
    }
    gameObject().setPosition(s->position());
    gameObject().setRotation(s->rotation());
    // A body keeps its velocity when it is moved, so both velocities are cleared to let the piece
    // start at rest on the seat.
    if (auto* body = gameObject().getComponent<RigidBody>()) {
        body->setVelocity({});
        body->setAngularVelocity({});
    }
}

void registerCargoSceneHelpers(TypeRegistry& r) {
    r.add<LevelLink>("LevelLink").field("show", &LevelLink::show);
    r.add<CargoSeat>("CargoSeat").field("seat", &CargoSeat::seat);
}
