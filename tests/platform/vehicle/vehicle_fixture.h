// The vehicle tests' world: an engine with physics and the vehicle types, a flat
// ground, and the garage's five vehicles as scene text.
#pragma once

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

namespace vehicle_test_support {

using namespace sc;

// The garage's five vehicles: speed, acceleration, power.
inline const float kGarage[5][3] = {{28, 35, 20}, {45, 32, 40}, {40, 50, 55}, {45, 55, 60}, {60, 55, 75}};

inline std::string vehicleJson(const float stats[3], float x = 0, float z = 0, float yaw = 0) {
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

inline const char* kFlatGround = R"(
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
    void TearDown() override {
        engine.reset();
        physics.reset();
        VehicleKit::instance().setAutopilotTargetSource("test", {});
        TypeRegistry::instance().resetStatics();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void scene(const std::string& objects) {
        SceneError err;
        auto d = parseScene(R"({"name":"t","objects":[)" + objects + "]}", "vehicle-test", err);
        ASSERT_TRUE(d) << err.message();
        engine->world().unloadScene();
        engine->instantiate(*d);
        seconds(1);  // settle on the springs
    }
    void seconds(double s) {
        for (long i = 0; i < std::lround(s * 60); ++i) engine->tick(1.0 / 60);
    }
    Object* car() { return engine->world().findAny("Car"); }
    VehicleController* controller() { return car()->getComponent<VehicleController>(); }
    VehicleKit& kit() { return VehicleKit::instance(); }

    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<PhysicsWorld> physics;
};

}  // namespace vehicle_test_support
