#pragma once
// What the menus tell a player beyond the buttons' own logic. Each writes the
// Text on its own object every frame from state the menu keeps elsewhere, and
// changes nothing else:
//   SoundStateText  "On" or "Off" and the volume, from the global volume;
//   GarageStatus    the shown vehicle's name and whether it is owned, can be
//                   bought, or needs how many more coins (the garage's shown
//                   vehicle is "Vehicle"; prices are the menu's).
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/reflection.h"

// Global, as the menu types are.

class SoundStateText : public sc::Component {
public:
    void Update() override;
    static std::string describe(float volume);
};

class GarageStatus : public sc::Component {
public:
    void Update() override;
    // The line for vehicle k: its name and what a player can do about it.
    static std::string describe(int k, bool owned, int price, int coins);
    static const char* vehicleName(int k);
};

void registerMenuFeedbackTypes(sc::TypeRegistry& r);


