// Registering the cargo mode's types, as every session does, also puts every
// input axis back at rest: no drag of the last session steers the next one.
#include "game/cargo/cargo_types.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameFixture;

class CargoTypesTest : public GameFixture {};

TEST_F(CargoTypesTest, RegisteringThemPutsEveryInputAxisAtRest) {
    sc::Input::setAxis(sc::Input::kMouseX, 0.7f);
    sc::Input::setAxis(sc::Input::kMouseY, -3);
    sc::Input::setAxis("Horizontal", 1);
    cargo::registerCargoTypes(sc::TypeRegistry::instance());
    EXPECT_EQ(sc::Input::getAxis(sc::Input::kMouseX), 0.0f);
    EXPECT_EQ(sc::Input::getAxis(sc::Input::kMouseY), 0.0f);
    EXPECT_EQ(sc::Input::getAxis("Horizontal"), 0.0f);
}

}  // namespace
