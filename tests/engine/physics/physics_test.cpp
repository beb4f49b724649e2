#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "engine/engine_test_support.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render.h"

using namespace sc;
using namespace enginetest;

namespace {

// Engine time when the test's scene was loaded.
double g_epoch = 0;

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
const char* kCrossing = R"(
  {"name":"Gate","components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[2,2,2]}},{"type":"ContactLog"}]},
  {"name":"Ball","position":[-3,0,0],"components":[
     {"type":"RigidBody","fields":{"useGravity":false}},{"type":"SphereCollider","fields":{"radius":0.25}},
     {"type":"ContactLog"}]})";

TEST_F(PhysicsTest, TriggerReportsEnterThenOneStayPerStepThenExit) {
    scene(kCrossing);
    body("Ball")->setVelocity({5, 0, 0});
    frames(90);  // 1.5 s: the ball is through
    ASSERT_EQ(count("Gate.Enter:Ball"), 1);
    ASSERT_EQ(count("Gate.Exit:Ball"), 1);
    // Both sides hear of it, the trigger first.
    EXPECT_EQ(count("Ball.Enter:Gate"), 1);
    EXPECT_EQ(count("Ball.Exit:Gate"), 1);
    std::vector<std::string> gate;
    for (auto& l : journal())
        if (l.rfind("Gate.", 0) == 0) gate.push_back(l);
    EXPECT_EQ(gate.front().substr(0, 16), "Gate.Enter:Ball@");
    EXPECT_EQ(gate.back().substr(0, 15), "Gate.Exit:Ball@");
    // Overlap runs from x = -1.25 to 1.25: 2.5 m at 5 m/s = 0.5 s = 25 steps, one stay
    // on each step after the entering one, each at its own step's time.
    int stays = count("Gate.Stay:Ball");
    EXPECT_GE(stays, 24);
    EXPECT_LE(stays, 26);
    for (std::size_t k = 1; k + 1 < gate.size(); ++k) {
        EXPECT_EQ(gate[k].substr(0, 15), "Gate.Stay:Ball@") << gate[k];
        long prev = std::stol(gate[k - 1].substr(gate[k - 1].find('@') + 1));
        long cur = std::stol(gate[k].substr(gate[k].find('@') + 1));
        EXPECT_EQ(cur - prev, 20) << "one stay per fixed step of 20 ms";
    }
}

TEST_F(PhysicsTest, ContactCallsDependOnStepsNotOnFrames) {
    // The same crossing at 60, 25 and 144 frames a second gives the same calls at the same times.
    std::vector<std::vector<std::string>> runs;
    for (double fps : {60.0, 25.0, 144.0}) {
        journal().clear();
        scene(kCrossing);
        body("Ball")->setVelocity({5, 0, 0});
        frames(static_cast<int>(std::lround(1.5 * fps)), 1.0 / fps);
        runs.push_back(journal());
    }
    ASSERT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0], runs[2]);
}

TEST_F(PhysicsTest, ABodyAtRestInsideATriggerStaysInside) {
    // Bodies at rest go to sleep after a while; the trigger must still count them in.
    scene(R"(
      {"name":"Floor","position":[0,-0.5,0],"components":[{"type":"BoxCollider","fields":{"size":[10,1,10]}}]},
      {"name":"Pool","components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[4,4,4]}},{"type":"ContactLog"}]},
      {"name":"Crate","position":[0,0.5,0],"components":[{"type":"RigidBody"},{"type":"BoxCollider"}]})");
    frames(300);  // 5 s
    EXPECT_EQ(count("Pool.Enter:Crate"), 1);
    EXPECT_EQ(count("Pool.Exit"), 0);
    EXPECT_GE(count("Pool.Stay:Crate"), 245);
}

TEST_F(PhysicsTest, CallsOfOneStepComeInTheOrderTheTriggersAndBodiesWereAdded) {
    // Two resting bodies inside two triggers; the trigger listed last was added last.
    const char* objects = R"(
      {"name":"T1","components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[10,10,10]}},{"type":"ContactLog"}]},
      {"name":"B1","position":[1,0,0],"components":[{"type":"RigidBody","fields":{"useGravity":false}},
          {"type":"SphereCollider"},{"type":"ContactLog"}]},
      {"name":"B2","position":[-1,0,0],"components":[{"type":"RigidBody","fields":{"useGravity":false}},
          {"type":"SphereCollider"},{"type":"ContactLog"}]},
      {"name":"T2","components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[10,10,10]}},{"type":"ContactLog"}]})";
    std::vector<std::string> want{"T1.Enter:B1@20", "B1.Enter:T1@20", "T1.Enter:B2@20", "B2.Enter:T1@20",
                                  "T2.Enter:B1@20", "B1.Enter:T2@20", "T2.Enter:B2@20", "B2.Enter:T2@20"};
    for (int run = 0; run < 2; ++run) {
        journal().clear();
        scene(objects);
        engine->tick(0.02);
        EXPECT_EQ(journal(), want) << "run " << run;
    }
}

TEST_F(PhysicsTest, TriggersSeeBodiesThatCanMoveButNeverStaticGeometry) {
    scene(R"(
      {"name":"Zone","components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[20,20,20]}},{"type":"ContactLog"}]},
      {"name":"Ground","position":[0,-2,0],"components":[
          {"type":"Terrain","fields":{"columns":2,"rows":2,"size":[30,0,30],"heights":[0,0,0,0]}},
          {"type":"HeightfieldCollider"},{"type":"ContactLog"}]},
      {"name":"Rock","components":[{"type":"BoxCollider"},{"type":"ContactLog"}]},
      {"name":"Lift","position":[40,0,0],"components":[{"type":"RigidBody","fields":{"isKinematic":true}},
          {"type":"BoxCollider"},{"type":"ContactLog"}]})");
    frames(30);
    EXPECT_EQ(physics->triggerCount(), 1u);
    EXPECT_EQ(physics->staticCount(), 2u);
    EXPECT_EQ(physics->bodyCount(), 1u);
    EXPECT_EQ(count("Zone."), 0) << "terrain and rock are static: no trigger calls";
    // A kinematic body moved in by game code is seen on the next step.
    find("Lift")->setPosition({3, 0, 0});
    engine->tick(0.02);
    EXPECT_EQ(count("Zone.Enter:Lift"), 1);
    EXPECT_EQ(count("Zone.Enter:"), 1);
}

TEST_F(PhysicsTest, ATriggerUnderABodySeesOtherBodiesButNeverItsOwn) {
    // A loading bed on a tractor: the trigger overlaps its own body's box throughout.
    scene(R"(
      {"name":"Tractor","components":[{"type":"RigidBody","fields":{"useGravity":false}},{"type":"BoxCollider"}],
       "children":[{"name":"Bed","components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[3,3,3]}},
                                                {"type":"ContactLog"}]}]},
      {"name":"Crate","position":[1,0,0],"components":[{"type":"RigidBody","fields":{"useGravity":false}},
          {"type":"SphereCollider","fields":{"radius":0.25}}]})");
    frames(10);
    EXPECT_EQ(count("Bed.Enter:Crate"), 1);
    EXPECT_EQ(count("Bed.Enter:Tractor") + count("Bed.Stay:Tractor") + count("Bed.Exit:Tractor"), 0);
}

TEST_F(PhysicsTest, KinematicBodyHoldsStillCarriesOthersAndFallsWhenMadeDynamic) {
    scene(R"(
      {"name":"Platform","components":[{"type":"RigidBody","fields":{"isKinematic":true,"mass":50}},
          {"type":"BoxCollider","fields":{"size":[4,0.5,4]}}]},
      {"name":"Crate","position":[0,1.25,0],"components":[{"type":"RigidBody"},{"type":"BoxCollider"}]})");
    frames(60);
    EXPECT_NEAR(find("Platform")->position().y, 0, 1e-5) << "gravity does not move a kinematic body";
    EXPECT_NEAR(find("Crate")->position().y, 0.75f, 0.05f) << "the crate rests on the platform";
    EXPECT_NEAR(body("Platform")->velocity().y, 0, 1e-6);
    // Made dynamic, the platform falls, and the crate with it.
    body("Platform")->setKinematic(false);
    frames(30);
    EXPECT_LT(find("Platform")->position().y, -0.5f);
    EXPECT_LT(find("Crate")->position().y, 0.25f);
    // Kinematic again: it stops where it is, its speed gone.
    body("Platform")->setKinematic(true);
    frames(2);
    float y = find("Platform")->position().y;
    frames(30);
    EXPECT_FLOAT_EQ(find("Platform")->position().y, y);
    EXPECT_EQ(body("Platform")->velocity().y, 0);
}

TEST_F(PhysicsTest, FrozenAxesStayAsTheyAre) {
    struct Case {
        const char* freeze;
        bool falls, movesX, tips;
    };
    // A box left with its centre 0.3 m past the edge of a ledge tips over and falls off.
    const Case cases[] = {
        {"", true, true, true},
        {R"("freezePositionY":true)", false, false, false},
        // Its centre cannot move away from the ledge: it tips and leans on the edge.
        {R"("freezePositionX":true)", false, false, true},
        {R"("freezeRotationX":true,"freezeRotationY":true,"freezeRotationZ":true)", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeze);
        scene(std::string(R"(
          {"name":"Ledge","position":[-2,-0.5,0],"components":[{"type":"BoxCollider","fields":{"size":[4,1,4]}}]},
          {"name":"Box","position":[0.3,0.6,0],"components":[{"type":"RigidBody","fields":{)") +
              c.freeze + R"(}},{"type":"BoxCollider"}]})");
        frames(120);
        Object* box = find("Box");
        EXPECT_EQ(box->position().y < 0.4f, c.falls) << box->position().y;
        EXPECT_EQ(std::fabs(box->position().x - 0.3f) > 0.05f, c.movesX) << box->position().x;
        EXPECT_EQ(Quat::angle(box->rotation(), Quat::identity()) > 5.0f, c.tips)
            << Quat::angle(box->rotation(), Quat::identity());
    }
}

TEST_F(PhysicsTest, FreezingEveryAxisOfAMovingBodyStopsIt) {
    scene(R"({"name":"Ball","components":[{"type":"RigidBody"},{"type":"SphereCollider"}]})");
    body("Ball")->setVelocity({3, 0, 0});
    frames(10);
    body("Ball")->freezeAll();
    body("Ball")->setKinematic(true);
    frames(1);
    Vec3 p = find("Ball")->position();
    frames(60);
    EXPECT_EQ(find("Ball")->position(), p);
    EXPECT_TRUE(body("Ball")->allFrozen());
}

TEST_F(PhysicsTest, TeleportMovesTheBodyAndContactsFollowOnTheNextStep) {
    scene(R"(
      {"name":"Floor","position":[0,-0.5,0],"components":[{"type":"BoxCollider","fields":{"size":[100,1,100]}}]},
      {"name":"Pad","position":[20,0.5,0],"components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[2,2,2]}},
          {"type":"ContactLog"}]},
      {"name":"Ball","position":[0,0.5,0],"components":[{"type":"RigidBody"},{"type":"SphereCollider"},{"type":"ContactLog"}]})");
    frames(30);
    journal().clear();
    find("Ball")->setPosition({20, 0.5f, 0});
    EXPECT_EQ(count("Pad.Enter"), 0) << "nothing happens before the next step";
    engine->tick(0.02);
    EXPECT_EQ(count("Pad.Enter:Ball"), 1);
    frames(30);
    EXPECT_NEAR(find("Ball")->position().x, 20, 0.01f) << "the body stays where it was put";
    EXPECT_NEAR(find("Ball")->position().y, 0.5f, 0.02f);
    // Moving the trigger away gives an exit on the next step.
    journal().clear();
    find("Pad")->setPosition({-20, 0.5f, 0});
    engine->tick(0.02);
    EXPECT_EQ(count("Pad.Exit:Ball"), 1);
    EXPECT_EQ(count("Pad.Stay"), 0);
}

TEST_F(PhysicsTest, DestroyedAndDeactivatedObjectsLeaveTheWorld) {
    scene(R"(
      {"name":"Shelf","position":[0,-0.5,0],"components":[{"type":"BoxCollider","fields":{"size":[4,1,4]}}]},
      {"name":"Zone","components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[3,3,3]}},{"type":"ContactLog"}]},
      {"name":"Ball","position":[0,0.5,0],"components":[{"type":"RigidBody"},{"type":"SphereCollider"}]},
      {"name":"Other","position":[1,0.5,0],"components":[{"type":"RigidBody"},{"type":"SphereCollider"}]})");
    frames(30);
    EXPECT_NEAR(find("Ball")->position().y, 0.5f, 0.02f);
    EXPECT_EQ(physics->bodyCount(), 2u);
    // The shelf goes: the balls fall.
    find("Shelf")->destroy();
    frames(30);
    EXPECT_EQ(physics->staticCount(), 0u);
    EXPECT_LT(find("Ball")->position().y, -0.5f);
    // Destroyed inside the trigger or deactivated there: no exit, no more calls.
    scene(R"(
      {"name":"Zone","components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[3,3,3]}},{"type":"ContactLog"}]},
      {"name":"Ball","components":[{"type":"RigidBody","fields":{"useGravity":false}},{"type":"SphereCollider"}]},
      {"name":"Other","components":[{"type":"RigidBody","fields":{"useGravity":false}},{"type":"SphereCollider"}]})");
    journal().clear();
    frames(5);
    ASSERT_EQ(count("Zone.Enter:Ball"), 1);
    find("Ball")->destroy();
    find("Other")->setActive(false);
    frames(1);
    journal().clear();
    frames(10);
    EXPECT_TRUE(journal().empty()) << journal().front();
    EXPECT_EQ(physics->bodyCount(), 0u);
}

TEST_F(PhysicsTest, ABodyLosingAPartKeepsTheRestAndItsPartsStayWhenTheBodyGoes) {
    scene(R"(
      {"name":"Floor","position":[0,-0.5,0],"components":[{"type":"BoxCollider","fields":{"size":[20,1,20]}}]},
      {"name":"Cart","position":[0,3,0],"components":[{"type":"RigidBody"}],"children":[
          {"name":"Leg","position":[0,-1,0],"components":[{"type":"BoxCollider"}]},
          {"name":"Top","components":[{"type":"BoxCollider"}]}]})");
    frames(150);
    EXPECT_NEAR(find("Cart")->position().y, 1.5f, 0.08f) << "resting on its leg";
    find("Leg")->getComponent<BoxCollider>()->setEnabled(false);
    frames(150);
    EXPECT_NEAR(find("Cart")->position().y, 0.5f, 0.08f) << "resting on what is left";
    EXPECT_EQ(physics->staticCount(), 1u);
    engine->world().destroy(*body("Cart"));
    frames(2);
    EXPECT_EQ(physics->bodyCount(), 0u);
    EXPECT_EQ(physics->staticCount(), 2u) << "the top stays as static geometry";
    auto hit = physics->raycast({0, 10, 0}, {0, -10, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, find("Top"));
}

TEST_F(PhysicsTest, CollisionEnterReachesBothSidesOncePerContact) {
    scene(R"(
      {"name":"Block","position":[0,-0.5,0],"components":[{"type":"BoxCollider","fields":{"size":[4,1,4]}},{"type":"ContactLog"}]},
      {"name":"Ball","position":[0,2,0],"components":[{"type":"RigidBody"},{"type":"SphereCollider"},{"type":"ContactLog"}]})");
    frames(120);  // falls, lands, rests
    EXPECT_EQ(count("Block.Hit:Ball"), 1);
    EXPECT_EQ(count("Ball.Hit:Block"), 1);
    // Lifted off and dropped again: a new contact.
    find("Ball")->setPosition({0, 2, 0});
    frames(120);
    EXPECT_EQ(count("Block.Hit:Ball"), 2);
}

TEST_F(PhysicsTest, HeightfieldFollowsTheTerrainGrid) {
    // A tilted grid, steeper along x than along z, raised 1 m by its object.
    std::string heights;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col) heights += (heights.empty() ? "" : ",") + std::to_string(col * 1.0 + row * 0.5);
    scene(R"({"name":"Hill","position":[10,1,-5],"components":[
        {"type":"Terrain","fields":{"columns":5,"rows":5,"size":[8,0,8],"heights":[)" + heights + R"(]}},
        {"type":"HeightfieldCollider"}]})");
    Terrain* t = find("Hill")->getComponent<Terrain>();
    for (auto [x, z] : {std::pair{10.f, -5.f}, {7.f, -8.f}, {13.5f, -2.f}, {11.2f, -6.3f}}) {
        auto hit = physics->raycast({x, 50, z}, {x, -50, z});
        ASSERT_TRUE(hit) << x << " " << z;
        EXPECT_NEAR(hit->point.y, t->heightAt(x, z), 0.01f) << x << " " << z;
        EXPECT_EQ(hit->object, find("Hill"));
    }
}

TEST_F(PhysicsTest, MeshConvexAndChildCollidersHoldTheirShapes) {
    scene(R"(
      {"name":"Floor","position":[0,0.5,0],"components":[{"type":"MeshCollider","fields":{
          "vertices":[[-10,0,-10],[10,0,-10],[10,0,10],[-10,0,10]],"triangles":[0,2,1,0,3,2]}}]},
      {"name":"Hull","position":[-3,3,0],"components":[{"type":"RigidBody"},{"type":"ConvexCollider","fields":{
          "points":[[-0.5,-0.5,-0.5],[0.5,-0.5,-0.5],[0.5,-0.5,0.5],[-0.5,-0.5,0.5],[0,0.5,0]]}}]},
      {"name":"Cart","position":[3,3,0],"components":[{"type":"RigidBody"}],"children":[
          {"name":"Leg","position":[0,-1,0],"components":[{"type":"BoxCollider","fields":{"size":[1,1,1]}}]}]},
      {"name":"Probe","position":[0,5,8],"components":[{"type":"BoxCollider","fields":{"isTrigger":true}}]})");
    frames(150);
    auto hit = physics->raycast({0, 10, 0}, {0, -10, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3);
    EXPECT_NEAR(find("Hull")->position().y, 1.0f, 0.08f) << "the hull's flat base rests on the mesh";
    EXPECT_NEAR(find("Cart")->position().y, 2.0f, 0.08f) << "the child box is part of the cart";
    EXPECT_FALSE(physics->raycast({0, 10, 8}, {0, 0.6f, 8})) << "rays pass through triggers";
}

// A query ray passes through the one body it is told to ignore (a vehicle's own
// chassis), and only that one.
TEST_F(PhysicsTest, ARayPassesThroughTheBodyItIgnores) {
    scene(R"(
      {"name":"Ground","components":[{"type":"BoxCollider","fields":{"size":[40,1,40]}}]},
      {"name":"Lower","position":[0,3,0],"components":[{"type":"RigidBody","fields":{"isKinematic":true}},
          {"type":"BoxCollider","fields":{"size":[2,1,2]}}]},
      {"name":"Upper","position":[0,6,0],"components":[{"type":"RigidBody","fields":{"isKinematic":true}},
          {"type":"BoxCollider","fields":{"size":[2,1,2]}}]})");
    frames(2);
    const struct {
        const char* ignore;
        const char* hit;
        float y;
    } cases[] = {{nullptr, "Upper", 6.5f}, {"Upper", "Lower", 3.5f}, {"Lower", "Upper", 6.5f}};
    for (const auto& c : cases) {
        auto hit = physics->raycast({0, 10, 0}, {0, -10, 0}, c.ignore ? find(c.ignore) : nullptr);
        ASSERT_TRUE(hit) << (c.ignore ? c.ignore : "none");
        EXPECT_EQ(hit->object, find(c.hit)) << (c.ignore ? c.ignore : "none");
        EXPECT_NEAR(hit->point.y, c.y, 1e-3) << (c.ignore ? c.ignore : "none");
    }
}

TEST_F(PhysicsTest, BadShapesAreLoggedAndLeftOut) {
    scene(R"(
      {"name":"Flat","components":[{"type":"Terrain","fields":{"columns":3,"rows":3,"heights":[1,2]}},{"type":"HeightfieldCollider"}]},
      {"name":"Torn","components":[{"type":"MeshCollider","fields":{"vertices":[[0,0,0],[1,0,0],[0,0,1]],"triangles":[0,1,7]}}]},
      {"name":"Box","components":[{"type":"BoxCollider"}]})");
    frames(3);
    EXPECT_EQ(physics->staticCount(), 1u);
    int warnings = 0;
    for (auto& l : Log::since(0)) warnings += l.level == LogLevel::Warning ? 1 : 0;
    EXPECT_EQ(warnings, 2);
}

}  // namespace

TEST_F(PhysicsTest, WhatStaysAfterASceneUnloadCollidesAndTriggersAsBefore) {
    // Persistent: a floor, a trigger zone and a ball resting in it.
    scene(R"(
      {"name":"Floor","position":[0,-0.5,0],"components":[{"type":"BoxCollider","fields":{"size":[200,1,200]}}]},
      {"name":"Zone","components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[3,3,3]}},{"type":"ContactLog"}]},
      {"name":"Ball","position":[0,0.5,0],"components":[{"type":"RigidBody"},{"type":"SphereCollider"},{"type":"ContactLog"}]})");
    for (const char* name : {"Floor", "Zone", "Ball"}) engine->world().makePersistent(*find(name));
    // The scene: far more rocks than the rest, and a visitor inside the zone.
    std::string rocks;
    for (int k = 0; k < 300; ++k)
        rocks += R"({"name":"Rock","position":[)" + std::to_string(30 + (k % 20) * 2) + ",0," +
                 std::to_string((k / 20) * 2) + R"(],"components":[{"type":"BoxCollider"}]},)";
    scene(rocks + R"({"name":"Visitor","position":[1,0.5,0],"components":[{"type":"RigidBody"},{"type":"SphereCollider"}]})");
    frames(30);
    ASSERT_EQ(physics->staticCount(), 301u);
    ASSERT_EQ(count("Zone.Enter:Ball"), 1);
    ASSERT_EQ(count("Zone.Enter:Visitor"), 1);

    engine->world().unloadScene();
    journal().clear();
    std::size_t before = physics->stepCount();
    frames(10);
    int steps = static_cast<int>(physics->stepCount() - before);
    EXPECT_EQ(physics->staticCount(), 1u);
    EXPECT_EQ(physics->bodyCount(), 1u);
    EXPECT_EQ(count("Zone.Stay:Ball"), steps) << "inside as before, and the visitor left no exit";
    EXPECT_EQ(static_cast<int>(journal().size()), 2 * steps) << journal().back();
    EXPECT_NEAR(find("Ball")->position().y, 0.5f, 0.02f) << "still resting on the floor";
    // Lifted out of the zone and dropped: one exit, one enter, one new contact with the floor.
    find("Ball")->setPosition({0, 4, 0});
    frames(1);
    EXPECT_EQ(count("Zone.Exit:Ball"), 1);
    frames(120);
    EXPECT_EQ(count("Zone.Exit:Ball"), 1);
    EXPECT_EQ(count("Zone.Enter:Ball"), 1);
    EXPECT_EQ(count("Ball.Hit:Floor"), 1);
    EXPECT_NEAR(find("Ball")->position().y, 0.5f, 0.02f);
    auto hit = physics->raycast({35, 10, 0}, {35, -10, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, find("Floor")) << "the rocks are gone from the world";
    // The next scene's objects meet what stayed.
    scene(R"({"name":"Crate","position":[5,2,0],"components":[{"type":"RigidBody"},{"type":"BoxCollider"},{"type":"ContactLog"}]})");
    frames(120);
    EXPECT_EQ(count("Crate.Hit:Floor"), 1);
    EXPECT_NEAR(find("Crate")->position().y, 0.5f, 0.02f);
}

namespace {

// n bodies with a box each, all at one spot and held there: every one overlaps every other.
std::string stacked(int n, const char* name = "Crowd") {
    std::string objects;
    for (int k = 0; k < n; ++k)
        objects += std::string(k ? "," : "") + R"({"name":")" + name + R"(","position":[0,3,0],"components":[)" +
                   R"({"type":"RigidBody","fields":{"freezePositionX":true,"freezePositionY":true,"freezePositionZ":true}},)" +
                   R"({"type":"BoxCollider"}]})";
    return objects;
}

int warnings(const std::string& fragment) {
    int n = 0;
    for (auto& l : Log::since(0)) n += l.level == LogLevel::Warning && l.text.find(fragment) != std::string::npos;
    return n;
}

}  // namespace

// What a file may ask for is counted as it is read: past a cap the file is refused
// with the cap named, through a base type too, and the running scene stays.
TEST_F(PhysicsTest, AFileWithMoreBodiesOrCollidersThanTheCapsIsRefusedNamingTheCap) {
    SceneError err;
    auto json = [](const std::string& objects) { return R"({"name":"t","objects":[)" + objects + "]}"; };
    EXPECT_TRUE(parseScene(json(stacked(static_cast<int>(kMaxSceneBodies))), "stack.json", err)) << err.message();
    ASSERT_FALSE(parseScene(json(stacked(static_cast<int>(kMaxSceneBodies) + 1)), "stack.json", err));
    EXPECT_EQ(err.message(), "stack.json: /objects/" + std::to_string(kMaxSceneBodies) +
                                 "/components/0: expected at most 512 rigid bodies in one scene (the cap); this is one more");
    // Boxes and spheres are all colliders: the cap counts them together.
    std::string rocks;
    for (std::size_t k = 0; k <= kMaxSceneColliders; ++k)
        rocks += std::string(k ? "," : "") + R"({"name":"r","components":[{"type":")" +
                 (k % 2 ? "SphereCollider" : "BoxCollider") + R"("}]})";
    ASSERT_FALSE(parseScene(json(rocks), "rocks.json", err));
    EXPECT_EQ(err.pointer, "/objects/" + std::to_string(kMaxSceneColliders) + "/components/0");
    EXPECT_NE(err.expected.find("at most 32768 colliders"), std::string::npos) << err.message();

    auto good = dir / "good.json";
    auto crowd = dir / "crowd.json";
    std::ofstream(good) << json(R"({"name":"keep","components":[{"type":"RigidBody"},{"type":"BoxCollider"}]})");
    std::ofstream(crowd) << json(stacked(1000));
    engine->setBuildList({{0, "Good", good}, {1, "Crowd", crowd}});
    ASSERT_TRUE(engine->launch());
    frames(2);
    engine->loadScene(1);
    frames(2);
    EXPECT_EQ(engine->activeSceneIndex(), 0);
    EXPECT_NE(find("keep"), nullptr);
    EXPECT_EQ(physics->bodyCount(), 1u);
    bool named = false;
    for (auto& l : Log::since(0))
        named = named || (l.level == LogLevel::Error && l.text.find("crowd.json: /objects/512/components/0: expected at most 512 "
                                                                    "rigid bodies") != std::string::npos);
    EXPECT_TRUE(named);
}

// Bodies piled up at one spot would pair every body with every other; the world
// stops at its cap on pairs (one warning), and makes pairs again once they end.
TEST_F(PhysicsTest, OverlappingPairsStopAtTheCapWithOneWarning) {
    Log::clear();
    scene(stacked(200));  // 19,900 overlapping pairs
    frames(3);
    EXPECT_EQ(physics->pairCount(), kMaxOverlappingPairs);
    frames(30);
    EXPECT_LE(physics->pairCount(), kMaxOverlappingPairs);
    EXPECT_EQ(warnings("pairs of objects overlap, the most a scene may have"), 1);
    scene(stacked(20, "Few"));
    frames(3);
    EXPECT_EQ(physics->pairCount(), 190u) << "pairs are made again below the cap";
}

// After a crowded scene the solver's scratch, the manifold list and the pair
// cache give their room back; what stays keeps its pairs and collides as before.
TEST_F(PhysicsTest, ACrowdedSceneGivesItsRoomBackAndWhatStaysCollidesAsBefore) {
    scene(R"(
      {"name":"Floor","position":[0,-0.5,0],"components":[{"type":"BoxCollider","fields":{"size":[200,1,200]}}]},
      {"name":"Zone","components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[3,3,3]}},{"type":"ContactLog"}]},
      {"name":"Ball","position":[0,0.5,0],"components":[{"type":"RigidBody"},{"type":"SphereCollider"},{"type":"ContactLog"}]})");
    for (const char* name : {"Floor", "Zone", "Ball"}) engine->world().makePersistent(*find(name));
    frames(30);
    const std::size_t alone = physics->pairCount();
    scene(stacked(200));
    frames(10);
    ASSERT_GT(physics->pairCount(), 10000u);
    engine->world().unloadScene();
    EXPECT_GT(engine->releaseUnusedMemory(), kMaxOverlappingPairs * 32) << "a pair is 32 bytes of the pair list";
    EXPECT_EQ(physics->pairCount(), alone) << "the pairs of what stays are kept";
    EXPECT_EQ(engine->releaseUnusedMemory(), 0u) << "nothing more to give";
    journal().clear();
    std::size_t before = physics->stepCount();
    frames(10);
    EXPECT_EQ(count("Zone.Stay:Ball"), static_cast<int>(physics->stepCount() - before));
    EXPECT_NEAR(find("Ball")->position().y, 0.5f, 0.02f) << "still resting on the floor";
    find("Ball")->setPosition({0, 4, 0});
    frames(120);
    EXPECT_EQ(count("Zone.Exit:Ball"), 1);
    EXPECT_EQ(count("Zone.Enter:Ball"), 1);
    EXPECT_EQ(count("Ball.Hit:Floor"), 1);
    EXPECT_NEAR(find("Ball")->position().y, 0.5f, 0.02f);
    // A newcomer is seen by the trigger, and the cap holds on the new cache.
    scene(R"({"name":"Crate","position":[1,3,0],"components":[{"type":"RigidBody"},{"type":"BoxCollider","fields":{"size":[0.5,0.5,0.5]}}]})");
    frames(60);
    EXPECT_EQ(count("Zone.Enter:Crate"), 1);
    scene(stacked(200));
    frames(3);
    EXPECT_EQ(physics->pairCount(), kMaxOverlappingPairs);
}

// A scene load gives back what the scene before it grew: nothing is left to give after.
TEST_F(PhysicsTest, ASceneLoadGivesBackWhatTheCrowdedSceneBeforeItGrew) {
    auto json = [](const std::string& objects) { return R"({"name":"t","objects":[)" + objects + "]}"; };
    auto calm = dir / "calm.json";
    auto crowd = dir / "crowd.json";
    std::ofstream(calm) << json(R"({"name":"keep","components":[{"type":"RigidBody"},{"type":"BoxCollider"}]})");
    std::ofstream(crowd) << json(stacked(200));
    engine->setBuildList({{0, "Calm", calm}, {1, "Crowd", crowd}});
    ASSERT_TRUE(engine->launch());
    engine->loadScene(1);
    frames(10);
    ASSERT_EQ(engine->activeSceneIndex(), 1);
    ASSERT_GT(physics->pairCount(), 10000u);
    engine->loadScene(0);
    frames(2);
    EXPECT_EQ(engine->activeSceneIndex(), 0);
    EXPECT_EQ(engine->releaseUnusedMemory(), 0u);
}
