#pragma once
// The arena level's small companions:
// - CarActive shows the vehicle chosen in the garage ("Vehicle") among the five
//   in `Car`, when the scene is created (before any start-up runs). A vehicle
//   not bought (or not in the scene) is never driven: the first one is shown.
// - ArenaLevelFail is a fail object: the first physical collision of a body
//   tagged "Cargo" or "droping" with it logs that body's name and ends the level
//   (OnGameOver on the current controller); later hits only log.
// - OffGame marks the finish and names the effect it shows when reached.
// - RainFall turns the rain of the scene's look on while its object is shown.
#include <vector>

#include "engine/core/handle.h"
#include "engine/scene/component.h"

class CarActive : public sc::Component {
public:
    std::vector<sc::Handle<sc::Object>> Car;
    void Awake() override;
};

class ArenaLevelFail : public sc::Component {
public:
    bool flag = true;
    void OnCollisionEnter(sc::Object& other) override;
};

class OffGame : public sc::Component {
public:
    sc::Handle<sc::Object> FireObj;
};

class RainFall : public sc::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};
