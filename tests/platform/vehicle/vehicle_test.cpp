#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/io/data_dir.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/world.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle_kit.h"

using namespace sc;

namespace {

// The garage's five vehicles: speed, acceleration, power.
const float kGarage[5][3] = {{28, 35, 20}, {45, 32, 40}, {40, 50, 55}, {45, 55, 60}, {60, 55, 75}};

// The wheel paths start at the scene root, so the result has to be placed as a top-level object.
// Height is fixed at 0.6, and the scene's first second lets the car drop onto its springs.
std::string vehicleJson(const float stats[3], float x = 0, float z = 0, float yaw = 0) {
    char buf[1600];
    std::snprintf(buf, sizeof buf, R"(
      {"name":"Car","position":[%g,0.6,%g],"rotation":[0,%g,0],"components":[{"type":"RigidBody"},
         {"type":"BoxCollider","fields":{"size":[1.8,0.9,4.0],"center":[0,0.6,0]}},{"type":"VehicleController"}],
       "children":[{"name":"Model","components":[{"type":"VehicleTuning","fields":{"speed":%g,"acceleration":%g,"power":%g,
           "wheels":["/Car/Model/FL","/Car/Model/FR","/Car/Model/RL","/Car/Model/RR"]}}],
         "children":[{"name":"FL","position":[-0.85,0,1.35]},{"name":"FR","position":[0.85,0,1.35]},
                     {"name":"RL","position":[-0.85,0,-1.35]},{"name":"RR","position":[0.85,0,-1.35]}]}]})",
                  x, z, yaw, stats[0], stats[1], stats[2]);
    return buf;
}

// A bare object without brackets, to be joined to others with commas. The size leaves room for the
// long runs: 25 seconds at 60 m/s cover 1500 m.
const char* kFlatGround = R"(
  {"name":"Ground","components":[{"type":"Terrain","fields":{"columns":2,"rows":2,"size":[3000,0,3000],"heights":[0,0,0,0]}},
     {"type":"HeightfieldCollider"}]})";

class VehicleTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& r = TypeRegistry::instance();
        registerEngineTypes(r);
        registerPhysicsTypes(r);
        registerVehicleTypes(r);
        r.resetStatics();
        dir = makeTempDataDir();
        engine = std::make_unique<Engine>(EngineConfig{SANDCREST_CONTENT_DIR, dir});
        physics = std::make_unique<PhysicsWorld>();
        engine->setPhysics(physics.get());
    }
    // The engine holds a plain pointer to the physics world, so it must go first. Left to the
    // member destructors the order would be the reverse, because physics is declared after engine.
    void TearDown() override {
        engine.reset();
        physics.reset();
        // The kit outlives the engine, and a source set by a test may hold a pointer to an object
        // of the world just destroyed. An empty function takes its place.
        VehicleKit::instance().setAutopilotTargetSource("test", {});
        TypeRegistry::instance().resetStatics();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Takes a comma-separated list of objects. The old scene is unloaded only after the new text
    // has parsed, and a failed assertion leaves this helper, not the calling test.
    void scene(const std::string& objects) {
        SceneError err;
        auto d = parseScene(R"({"name":"t","objects":[)" + objects + "]}", "vehicle-test", err);
        ASSERT_TRUE(d) << err.message();
        engine->world().unloadScene();
        engine->instantiate(*d);
        seconds(1);  // settle on the springs
    }
    void seconds(double s) {
        // Rounds to whole ticks, so 0.1 seconds is 6 ticks and 3 seconds is 180.
        for (long i = 0; i < std::lround(s * 60); ++i) engine->tick(1.0 / 60);
    }
    // Looked up by name on each call, so it finds the new car after another scene has been loaded.
    // It must exist before controller() is used.
    Object* car() { return engine->world().findAny("Car"); }
    VehicleController* controller() { return car()->getComponent<VehicleController>(); }
    VehicleKit& kit() { return VehicleKit::instance(); }

    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<PhysicsWorld> physics;
};

TEST_F(VehicleTest, TheFiveVehiclesGetFasterWithTheirStatistics) {
    float tops[5], launches[5];
    for (int k = 0; k < 5; ++k) {
        scene(std::string(kFlatGround) + "," + vehicleJson(kGarage[k]));
        ASSERT_EQ(controller()->wheelsOnGround(), 4) << "vehicle " << k;
        kit().setInputs(*car(), {1, 0, 0});
        // Negative means that 15 m/s has not been reached; a car that never gets there keeps -1
        // and fails the time check below.
        launches[k] = -1;
        float top = 0;
        for (int i = 0; i < 60 * 25; ++i) {
            engine->tick(1.0 / 60);
            // The kit reports km/h: 54 becomes 15 m/s.
            float v = kit().speed(*car()) / 3.6f;
            // Only the first crossing counts. The tick has already run, hence i + 1: i = 299 is
            // 5.0 seconds.
            if (v >= 15 && launches[k] < 0) launches[k] = (i + 1) / 60.0f;
            top = std::max(top, v);
        }
        tops[k] = top;
        EXPECT_NEAR(car()->position().x, 0, 0.05f) << "straight ahead, vehicle " << k;
    }
    // Top speed follows the speed statistic (28, 45, 40, 45, 60).
    EXPECT_LT(tops[0], tops[2]);
    EXPECT_LT(tops[2], tops[1]);
    // Both have a speed statistic of 45 but differ in acceleration and power, which must not move
    // the top speed.
    EXPECT_NEAR(tops[1], tops[3], 0.3f);
    EXPECT_LT(tops[3], tops[4]);
    // The pull to 15 m/s follows acceleration and power together: every vehicle beats the one before it,
    // each within three frames of its own time.
    for (int k = 1; k < 5; ++k) EXPECT_LT(launches[k], launches[k - 1]) << "vehicle " << k;
    // The closest two times are 0.12 s apart, more than both tolerances together, so the accepted
    // ranges do not overlap.
    const float launchTimes[5] = {5.0f, 3.8f, 2.95f, 2.75f, 2.63f};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(launches[k], launchTimes[k], 0.05f) << "0-15 m/s, vehicle " << k;
}

TEST_F(VehicleTest, SteersBrakesAndReverses) {
    struct Case {
        float steer;
        bool toRight;
    };
    for (Case c : {Case{1, true}, Case{-1, false}}) {
        scene(std::string(kFlatGround) + "," + vehicleJson(kGarage[0]));
        kit().setInputs(*car(), {0.6f, 0, c.steer});
        seconds(2);
        // One comparison serves both cases: a right turn needs x beyond 2, a left turn needs x at
        // 2 or less.
        EXPECT_EQ(car()->position().x > 2, c.toRight) << car()->position().x;
        EXPECT_EQ(car()->forward().x > 0.2f, c.toRight) << car()->forward().x;
    }
    // Goes on with the car from the left turn, now steering straight, to gain speed worth braking
    // from.
    kit().setInputs(*car(), {1, 0, 0});
    seconds(4);
    ASSERT_GT(kit().speed(*car()), 30);
    // The brake is simply held: it first stops the car and then drives it backwards, which shows
    // as a negative speed.
    kit().setInputs(*car(), {0, 1, 0});
    seconds(6);
    // Stopped, then backing up no faster than 6 m/s.
    EXPECT_LT(kit().speed(*car()), -15);
    // 6 m/s is 21.6 km/h, and with the slack the limit is -22.1.
    EXPECT_GE(kit().speed(*car()), -6 * 3.6f - 0.5f);
    EXPECT_GT(car()->up().y, 0.95f) << "on its wheels throughout";
}

TEST_F(VehicleTest, AKinematicFrozenBodyIsNotDriven) {
    scene(std::string(kFlatGround) + "," + vehicleJson(kGarage[4]));
    kit().setInputs(*car(), {1, 0, 0.5f});
    seconds(1);
    auto* rb = car()->getComponent<RigidBody>();
    rb->setKinematic(true);
    rb->freezeAll();
    // Six ticks let the switch take effect before the position is recorded. The throttle is still
    // set, so only the frozen body can keep the car in place.
    seconds(0.1);
    Vec3 p = car()->position();
    seconds(3);
    EXPECT_EQ(car()->position(), p);
    EXPECT_EQ(controller()->speed, 0);
}

TEST_F(VehicleTest, AutopilotBrainDecisions) {
    AutopilotBrain::State s;
    s.position = {0, 0, 0};
    s.forward = {0, 0, 1};
    s.speed = 10;
    s.topSpeed = 20;
    struct Case {
        const char* what;
        // Empty means there is nowhere to go.
        std::optional<Vec3> target;
        float speed;
        bool throttle, brake;
        int steerSign;
    };
    // The car faces +z from the origin, so a positive x lies to the right. The target at (60, 0,
    // 60) is 45 degrees off: at speed 5 the brain still accelerates towards it, at 14 it brakes
    // first.
    const Case cases[] = {
        {"ahead", Vec3{0, 3, 100}, 10, true, false, 0},
        {"ahead at top speed", Vec3{0, 0, 100}, 23, false, true, 0},
        {"to the right", Vec3{60, 0, 60}, 5, true, false, 1},
        {"to the left", Vec3{-60, 0, 60}, 5, true, false, -1},
        {"sharp turn at speed: no throttle", Vec3{60, 0, 60}, 14, false, true, 1},
        {"close beside: slow down to turn", Vec3{10, 0, 0}, 12, false, true, 1},
        {"none: stop", std::nullopt, 10, false, true, 0},
    };
    for (const Case& c : cases) {
        // A brain remembers earlier steps, such as how long it has been stuck, so each case gets a
        // new one.
        AutopilotBrain brain;
        s.speed = c.speed;
        DriveInputs in = brain.step(s, c.target, 0.02f);
        EXPECT_EQ(in.throttle > 0, c.throttle) << c.what;
        EXPECT_EQ(in.brake > 0, c.brake) << c.what;
        // Gives the sign of the steering with a dead zone of 0.05: 0.3 yields 1, -0.3 yields -1
        // and 0.02 yields 0.
        EXPECT_EQ((in.steer > 0.05f) - (in.steer < -0.05f), c.steerSign) << c.what;
    }
}

TEST_F(VehicleTest, KeyboardDriverActsLateOnKeysAndTurnsTheWheelAtItsRate) {
    AutopilotBrain::State s;
    s.forward = {0, 0, 1};
    s.speed = 5;
    s.topSpeed = 20;
    const float dt = 0.02f;
    // A decision waits out the reaction time, a quarter of a second: 13 steps of
    // 0.02 s (0.26 s) after its own.
    const int reactionSteps = 13;
    KeyboardDriver driver;
    std::optional<Vec3> right = Vec3{60, 0, 60};
    // Nothing is pressed until the reaction time has passed.
    for (int i = 0; i < reactionSteps; ++i) {
        DriveInputs in = driver.step(s, right, dt);
        EXPECT_EQ(in.throttle, 0) << "step " << i;
        EXPECT_EQ(in.steer, 0) << "step " << i;
    }
    // Then the gas is full (never partial) and the wheel turns right at the set rate.
    float last = 0;
    for (int i = 0; i < 40; ++i) {
        DriveInputs in = driver.step(s, right, dt);
        EXPECT_EQ(in.throttle, 1.0f) << "step " << i;
        EXPECT_GE(in.steer, last) << "step " << i;
        EXPECT_LE(in.steer - last, KeyboardDriver::kSteerRate * dt + 1e-5f) << "step " << i;
        last = in.steer;
    }
    EXPECT_FLOAT_EQ(last, 1.0f) << "full lock after 1 / kSteerRate s";
    EXPECT_LE(KeyboardDriver::kSteerRate, 3.0f) << "no faster than a third of a second to full lock";
    // Just under the speed it wants, where the careful driver eases the throttle
    // open (about half), the keyboard's gas key is down all the way.
    s.speed = 7;
    for (int i = 0; i <= reactionSteps; ++i) last = driver.step(s, right, dt).throttle;
    EXPECT_EQ(last, 1.0f);
    {
        AutopilotBrain careful;
        float eased = careful.step(s, right, dt).throttle;
        EXPECT_GT(eased, 0);
        EXPECT_LT(eased, 1) << "the case must be one of partial throttle";
    }
    // At top speed the brake key goes down, and the right key stays held for the
    // reaction time after the target has moved to the left.
    s.speed = 24;
    std::optional<Vec3> left = Vec3{-60, 0, 60};
    for (int i = 0; i < reactionSteps; ++i) EXPECT_EQ(driver.step(s, left, dt).steer, 1.0f) << "step " << i;
    DriveInputs late = driver.step(s, left, dt);
    EXPECT_LT(late.steer, 1.0f);
    EXPECT_EQ(late.throttle, 0);
    EXPECT_EQ(late.brake, 1.0f);
}

TEST_F(VehicleTest, AutopilotBacksUpWhenStuck) {
    AutopilotBrain brain;
    AutopilotBrain::State s;
    s.forward = {0, 0, 1};
    s.speed = 0;  // pressed against a wall
    Vec3 target{20, 0, 50};
    int steps = 0;
    // The state never changes, so only the time passed in can trigger reversing. The cap of 500
    // steps, 10 seconds, ends the loop if it never does.
    while (!brain.reversing() && steps < 500) {
        DriveInputs in = brain.step(s, target, 0.02f);
        EXPECT_GT(in.throttle, 0);
        ++steps;
    }
    EXPECT_NEAR(steps * 0.02f, AutopilotBrain::kStuckTime, 0.05f);
    DriveInputs back = brain.step(s, target, 0.02f);
    EXPECT_GT(back.brake, 0) << "backing up is braking at a standstill";
    EXPECT_LT(back.steer, 0) << "wheels turned away from the target";
    // Two more seconds with the same state: reversing must end by itself, without the car having
    // moved.
    for (int i = 0; i < 100; ++i) brain.step(s, target, 0.02f);
    EXPECT_FALSE(brain.reversing());
}

TEST_F(VehicleTest, PlayerAutopilotDrivesToAMovingTargetWithoutTeleporting) {
    scene(std::string(kFlatGround) + "," + vehicleJson(kGarage[0]) +
          R"(,{"name":"Goal","position":[80,0,120]})");
    Object* goal = engine->world().findAny("Goal");
    kit().setAutopilotTargetSource("test", [goal] { return goal; });
    kit().setPlayerAutopilot(true);
    ASSERT_EQ(kit().playerVehicle(), car());
    Vec3 last = car()->position();
    float closest = 1e9f, biggestJump = 0;
    for (int i = 0; i < 60 * 30; ++i) {
        // Sways 40 to either side of x = 80 and recedes at 0.1 per tick, 6 m/s, so z goes from 120
        // to about 300 in 30 seconds.
        goal->setPosition({80 + 40 * std::sin(i / 300.0f), 0, 120 + 0.1f * i});  // walks away slowly
        engine->tick(1.0 / 60);
        Vec3 p = car()->position();
        biggestJump = std::max(biggestJump, Vec3::distance(p, last));
        last = p;
        Vec3 d = goal->position() - p;
        // Only the distance along the ground counts, as the car's origin is not at the goal's
        // height.
        d.y = 0;
        closest = std::min(closest, d.length());
    }
    EXPECT_LT(closest, 3.0f);
    // One tick at 25 m/s covers about 0.42 m; a larger step could not come from driving at that
    // speed.
    EXPECT_LT(biggestJump, 25.0f / 60.0f) << "moved by driving only";
    // Off again: the player's own inputs drive (none: it coasts to a stop).
    kit().setPlayerAutopilot(false);
    seconds(20);
    EXPECT_NEAR(kit().speed(*car()), 0, 1);
}

TEST_F(VehicleTest, CamerasCycleViewsFollowAndStopFollowing) {
    scene(std::string(kFlatGround) + "," + vehicleJson(kGarage[0]) + R"(,
      {"name":"Cam","components":[{"type":"Camera"},{"type":"VehicleCamera","fields":{"playerVehicle":"/Car"}}]},
      {"name":"Spare","active":false,"components":[{"type":"VehicleCamera"}]})");
    Object* cam = engine->world().findAny("Cam");
    EXPECT_EQ(kit().activePlayerCamera(), cam);
    // Chase: behind and above the vehicle, which sits in the middle of the lower
    // third of a 60-degree picture (screen heights -1 bottom .. 1 top).
    Vec3 behind = car()->position() - cam->position();
    EXPECT_GT(behind.z, 5);
    EXPECT_GT(cam->position().y, car()->position().y + 2);
    auto onScreen = [&](Vec3 p) {
        Vec3 d = p - cam->position();
        Quat r = cam->rotation();
        float ahead = Vec3::dot(d, r.rotate(Vec3::forward()));
        float tan30 = std::tan(30 * kDeg2Rad);
        return std::pair{Vec3::dot(d, r.rotate(Vec3{1, 0, 0})) / ahead / tan30, Vec3::dot(d, r.rotate(Vec3{0, 1, 0})) / ahead / tan30};
    };
    auto [x, y] = onScreen(car()->position() + Vec3{0, 0.8f, 0});  // the body's middle
    EXPECT_NEAR(x, 0, 0.05f);
    EXPECT_LT(y, -1.0f / 3);
    EXPECT_GT(y, -0.8f) << "the whole car in the picture";
    const CameraView order[] = {CameraView::Hood, CameraView::Far, CameraView::Chase};
    for (CameraView v : order) {
        kit().nextView(*kit().activePlayerCamera());
        EXPECT_EQ(kit().view(*cam), v);
    }
    kit().nextView(*cam);
    seconds(0.1);
    EXPECT_NEAR(Vec3::distance(cam->position(), car()->position() + Vec3{0, 1.5f, 0.6f}), 0, 0.3f) << "hood view";
    // Cleared, the camera stays where it is while the vehicle drives away.
    kit().clearFollowedVehicle(*cam);
    EXPECT_EQ(kit().followedVehicle(*cam), nullptr);
    Vec3 p = cam->position();
    kit().setInputs(*car(), {1, 0, 0});
    seconds(3);
    EXPECT_EQ(cam->position(), p);
    // The camera enabled last is the active one, until it goes.
    Object* spare = engine->world().findAny("Spare");
    spare->setActive(true);
    EXPECT_EQ(kit().activePlayerCamera(), spare);
    spare->setActive(false);
    cam->setActive(false);
    EXPECT_EQ(kit().activePlayerCamera(), nullptr);
}

TEST_F(VehicleTest, ControllerTypeSelectsWhatSteers) {
    EXPECT_EQ(kit().mobileController(), MobileController::TouchScreen) << "the default at launch";
    struct Case {
        MobileController type;
        float wheel, tilt;
        bool left, right;
        float steer;
    };
    // Full steering is 270 degrees of wheel or 30 of tilt, so -135 gives -0.5 and 15 gives 0.5,
    // while 900 and -60 are clamped to 1 and -1. Left and right together cancel out. Several rows
    // also feed the controls that are not selected, which must have no effect.
    const Case cases[] = {
        {MobileController::TouchScreen, 270, 30, false, true, 1},
        {MobileController::TouchScreen, 0, 0, true, false, -1},
        {MobileController::TouchScreen, 0, 0, true, true, 0},
        {MobileController::SteeringWheel, -135, 30, false, true, -0.5f},
        {MobileController::SteeringWheel, 900, 0, false, false, 1},
        {MobileController::Gyro, 270, 15, true, false, 0.5f},
        {MobileController::Gyro, 0, -60, false, false, -1},
    };
    for (const Case& c : cases) {
        kit().setMobileController(c.type);
        EXPECT_EQ(kit().mobileController(), c.type);
        EXPECT_FLOAT_EQ(kit().steeringFromControls(c.wheel, c.tilt, c.left, c.right), c.steer);
    }
}

}  // namespace
