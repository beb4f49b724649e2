#pragma once
// The physics tests' scene: an engine with a PhysicsWorld, a ContactLog component
// that writes every contact call to the journal, and scenes of crowded bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/engine_test_support.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace physicstest {

using namespace sc;
using namespace enginetest;

// Engine time when the test's scene was loaded.
inline double g_epoch = 0;

// Writes every contact call as "Self.Kind:Other@ms", ms being the engine time in the
// call since the scene was loaded.
class ContactLog : public Component {
public:
    void OnTriggerEnter(Object& o) override { note("Enter", o); }
    void OnTriggerStay(Object& o) override { note("Stay", o); }
    void OnTriggerExit(Object& o) override { note("Exit", o); }
    void OnCollisionEnter(Object& o) override { note("Hit", o); }

private:
    void note(const char* kind, Object& o) {
        long ms = std::lround((Engine::current().time() - g_epoch) * 1000);
        journal().push_back(gameObject().name + "." + kind + ":" + o.name + "@" + std::to_string(ms));
    }
};

class PhysicsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        registerPhysicsTypes(TypeRegistry::instance());
        TypeRegistry::instance().add<ContactLog>("ContactLog");
        physics = std::make_unique<PhysicsWorld>();
        engine->setPhysics(physics.get());
    }
    void TearDown() override {
        EngineTest::TearDown();  // the scene leaves the world before the world goes
        physics.reset();
    }
    void scene(const std::string& objects) {
        loadText(R"({"name":"t","objects":[)" + objects + "]}");
        g_epoch = engine->time();
    }
    RigidBody* body(const std::string& name) { return find(name)->getComponent<RigidBody>(); }
    int count(const std::string& prefix) const {
        int n = 0;
        for (auto& line : journal()) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    std::unique_ptr<PhysicsWorld> physics;
};

// A ball without gravity that crosses a 2 m trigger box at 5 m/s.
inline const char* kCrossing = R"(
  {"name":"Gate","components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[2,2,2]}},{"type":"ContactLog"}]},
  {"name":"Ball","position":[-3,0,0],"components":[
     {"type":"RigidBody","fields":{"useGravity":false}},{"type":"SphereCollider","fields":{"radius":0.25}},
     {"type":"ContactLog"}]})";

// n bodies with a box each, all at one spot and held there: every one overlaps every other.
inline std::string stacked(int n, const char* name = "Crowd") {
    std::string objects;
    for (int k = 0; k < n; ++k)
        objects += std::string(k ? "," : "") + R"({"name":")" + name + R"(","position":[0,3,0],"components":[)" +
                   R"({"type":"RigidBody","fields":{"freezePositionX":true,"freezePositionY":true,"freezePositionZ":true}},)" +
                   R"({"type":"BoxCollider"}]})";
    return objects;
}

inline int warnings(const std::string& fragment) {
    int n = 0;
    for (auto& l : Log::since(0)) n += l.level == LogLevel::Warning && l.text.find(fragment) != std::string::npos;
    return n;
}


}  // namespace physicstest
