#pragma once
// What the headless players (the soak's and the ad lab's) read of the game
// through the reflection registry, without knowing its classes: a component's
// field, a class-wide `ins` reference, whether an object field is on screen.
#include <cstdint>
#include <optional>

#include "engine/scene/value.h"

namespace sc {
class Component;
class Handled;
}

namespace cli {

// A component's (non-list) field by name; nullopt when there is none.
std::optional<sc::Value> fieldOf(sc::Component* c, const char* name);
bool boolField(sc::Component* c, const char* name, bool fallback);
// The object held by an object field is active in the hierarchy.
bool objectFieldVisible(sc::Component* c, const char* name);
// The live component named by a class-wide reference field (`ArenaGamePlay.ins`, `MainMenu.ins`).
sc::Component* liveInstance(const char* type);
// An id that tells one object or component from any other of the run; 0 for none.
std::uint64_t idOf(const sc::Handled* h);

}  // namespace cli
