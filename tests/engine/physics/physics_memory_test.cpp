// What a scene's physics costs: the cap on overlapping pairs, and the room a
// crowded scene made Bullet keep, given back between scenes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/physics/physics_fixture.h"

using namespace physicstest;

namespace {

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

}  // namespace
