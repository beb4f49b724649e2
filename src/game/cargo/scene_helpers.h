#pragma once
// Scene plumbing of the cargo level scenes (not game rules):
//   LevelLink  shows its `show` objects each time its own object is shown; a level
//              group uses it to switch on the loss trigger its level uses on the
//              trailer, which lives under the vehicle, outside the group
//   CargoSeat  puts its cargo piece on the trailer's seat at the moment the piece
//              is brought in, wherever the level put the vehicle; from then on
//              the piece is a free body and only physics moves it
#include <vector>

#include "engine/scene/component.h"

class LevelLink : public sc::Component {
public:
    std::vector<sc::Handle<sc::Object>> show;
    void OnEnable() override;
};

class CargoSeat : public sc::Component {
public:
    sc::Handle<sc::Object> seat;
    void OnEnable() override;
};

void registerCargoSceneHelpers(sc::TypeRegistry& r);
