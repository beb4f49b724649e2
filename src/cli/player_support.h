#pragma once
// What the headless players (the soak's and the ad lab's) share: what they read
// of the game through the reflection registry, without knowing its classes (a
// component's field, a class-wide `ins` reference, whether an object field is on
// screen), and the runner's commands they give.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "engine/scene/value.h"

namespace sc {
class Component;
class Handled;
}

namespace cli {

class Runner;

// A component's (non-list) field by name; nullopt when there is none.
std::optional<sc::Value> fieldOf(sc::Component* c, const char* name);
bool boolField(sc::Component* c, const char* name, bool fallback);
// The object held by an object field is active in the hierarchy.
bool objectFieldVisible(sc::Component* c, const char* name);
// The live component named by a class-wide reference field (`ArenaGamePlay.ins`, `MainMenu.ins`).
sc::Component* liveInstance(const char* type);
// An id that tells one object or component from any other of the run; 0 for none.
std::uint64_t idOf(const sc::Handled* h);

// Runs the runner's command `name` (one of its extensions: drive, route, move...)
// with these words; throws std::runtime_error when the runner has no such command.
void runCommand(Runner& runner, const std::string& name, std::initializer_list<const char*> words);

}  // namespace cli
