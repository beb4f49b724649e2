// The physics world's steps: trigger and collision calls, their order and timing,
// teleports, the shapes of every collider kind, ray queries, and what stays
// after a scene unload.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/physics_fixture.h"
#include "engine/render/render.h"

using namespace physicstest;

namespace {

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

}  // namespace
