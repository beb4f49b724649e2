// The front-end's view of the vehicle kit: the three on-screen schemes as the
// kit's controller types, the raw controls read for the scheme in use, the
// merged input reaching the player's vehicle, the camera's next view, and the
// overlay's lines.
#include "frontend/input/vehicle_link.h"

#include <gtest/gtest.h>

#include "platform/vehicle_kit.h"
#include "support/game_fixture.h"

namespace {

using frontend::ControlScheme;
using sc::MobileController;

class VehicleLink : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        before = kit().mobileController();
        target = frontend::makeDriveTarget(engine());
    }
    void TearDown() override {
        kit().setMobileController(before);
        kit().setPlayerAutopilot(false);
        GameFixture::TearDown();
    }
    void withCar() {
        loadSceneText(R"({ "name": "Drive", "objects": [
          { "name": "Car", "position": [0, 0.6, 0], "components": [ { "type": "RigidBody" },
              { "type": "BoxCollider", "fields": { "size": [1.8, 0.9, 4.0] } }, { "type": "VehicleController" } ] },
          { "name": "Cam", "components": [ { "type": "Camera" }, { "type": "VehicleCamera", "fields": { "playerVehicle": "/Car" } } ] } ] })");
    }
    static sc::VehicleKit& kit() { return sc::VehicleKit::instance(); }

    MobileController before = MobileController::TouchScreen;
    std::unique_ptr<frontend::DriveTarget> target;
};

TEST_F(VehicleLink, EachSchemeIsOneOfTheKitsControllersAndReadsItsOwnControl) {
    struct Case {
        ControlScheme scheme;
        MobileController controller;
        frontend::ScreenControls controls;  // what this scheme reads, the others set as well
        float steer;
    };
    // Each case sets every control; only the scheme's own counts: the wheel at
    // 135 of 270 degrees, the tilt at -15 of 30, the right button.
    const frontend::ScreenControls all{135, -15, false, true};
    const Case cases[] = {
        {ControlScheme::SteeringWheel, MobileController::SteeringWheel, all, 0.5f},
        {ControlScheme::Tilt, MobileController::Gyro, all, -0.5f},
        {ControlScheme::Buttons, MobileController::TouchScreen, all, 1.0f},
    };
    for (const Case& c : cases) {
        target->setScheme(c.scheme);
        EXPECT_EQ(kit().mobileController(), c.controller) << static_cast<int>(c.scheme);
        EXPECT_EQ(target->scheme(), c.scheme);
        EXPECT_FLOAT_EQ(target->steering(c.controls), c.steer) << static_cast<int>(c.scheme);
    }
    // The kit's type set elsewhere (a script, the saved settings) is the scheme shown.
    kit().setMobileController(MobileController::Gyro);
    EXPECT_EQ(target->scheme(), ControlScheme::Tilt);
}

TEST_F(VehicleLink, TheInputReachesThePlayersVehicleAndTheOverlaySaysSo) {
    std::vector<std::string> lines;
    target->debugLines(lines);
    EXPECT_EQ(lines, std::vector<std::string>{"vehicle: none in this scene"});
    EXPECT_FALSE(target->driving());
    target->apply({1, 0, 1});  // nothing to drive: nothing happens
    target->nextView();

    withCar();
    ASSERT_TRUE(target->driving());
    sc::Object* car = find("Car");
    target->apply({0.5f, 0.25f, -0.75f});
    sc::DriveInputs in = kit().inputs(*car);
    EXPECT_FLOAT_EQ(in.throttle, 0.5f);
    EXPECT_FLOAT_EQ(in.brake, 0.25f);
    EXPECT_FLOAT_EQ(in.steer, -0.75f);

    lines.clear();
    target->debugLines(lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "vehicle Car: 0.0 km/h, throttle 0.50 brake 0.25 steer -0.75");
    EXPECT_EQ(lines[1], "camera Cam: chase view");
    target->nextView();
    kit().setPlayerAutopilot(true);
    lines.clear();
    target->debugLines(lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "vehicle Car: 0.0 km/h, throttle 0.50 brake 0.25 steer -0.75, autopilot on");
    EXPECT_EQ(lines[1], "camera Cam: hood view");

    find("Car")->setActive(false);
    EXPECT_FALSE(target->driving()) << "an inactive vehicle is no one's to drive";
}

}  // namespace
