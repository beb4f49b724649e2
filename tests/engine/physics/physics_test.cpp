// The physics components: a body's speed, kinematic switch and frozen axes, the
// parts a body is made of and what leaves the world with its object, and the caps
// on what one scene file may ask for.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/physics/physics_fixture.h"

using namespace physicstest;

namespace {

TEST_F(PhysicsTest, KinematicBodyHoldsStillCarriesOthersAndFallsWhenMadeDynamic) {
    scene(R"(
      {"name":"Platform","components":[{"type":"RigidBody","fields":{"isKinematic":true,"mass":50}},
          {"type":"BoxCollider","fields":{"size":[4,0.5,4]}}]},
      {"name":"Crate","position":[0,1.25,0],"components":[{"type":"RigidBody"},{"type":"BoxCollider"}]})");
    frames(60);
    EXPECT_NEAR(find("Platform")->position().y, 0, 1e-5) << "gravity does not move a kinematic body";
    // Platform half height 0.25 plus crate half height 0.5 gives 0.75. The crate starts at 1.25,
    // so it really has to land.
    EXPECT_NEAR(find("Crate")->position().y, 0.75f, 0.05f) << "the crate rests on the platform";
    EXPECT_NEAR(body("Platform")->velocity().y, 0, 1e-6);
    // Made dynamic, the platform falls, and the crate with it.
    body("Platform")->setKinematic(false);
    // Half a second of free fall is about 1.2 m under earth gravity, well past both limits below.
    frames(30);
    EXPECT_LT(find("Platform")->position().y, -0.5f);
    EXPECT_LT(find("Crate")->position().y, 0.25f);
    // Kinematic again: it stops where it is, its speed gone.
    body("Platform")->setKinematic(true);
    // Lets the switch take effect before the reference height is read; from there on the height
    // must not change.
    frames(2);
    float y = find("Platform")->position().y;
    frames(30);
    EXPECT_FLOAT_EQ(find("Platform")->position().y, y);
    EXPECT_EQ(body("Platform")->velocity().y, 0);
}

TEST_F(PhysicsTest, FrozenAxesStayAsTheyAre) {
    // One set of frozen axes and what it leads to. The freeze text is pasted into the RigidBody's
    // JSON fields, so an empty string means nothing is frozen.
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
    // The ledge's top is at y = 0 and ends at x = 0. The box starts 0.1 m above it and spans x =
    // -0.2 to 0.8. With Y frozen it never comes down to the ledge, so nothing can tip it. With
    // rotation frozen it lands flat and is held by the 0.2 m that overlap.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeze);
        scene(std::string(R"(
          {"name":"Ledge","position":[-2,-0.5,0],"components":[{"type":"BoxCollider","fields":{"size":[4,1,4]}}]},
          {"name":"Box","position":[0.3,0.6,0],"components":[{"type":"RigidBody","fields":{)") +
              c.freeze + R"(}},{"type":"BoxCollider"}]})");
        frames(120);
        Object* box = find("Box");
        // Resting flat puts the centre at 0.5, so below 0.4 means it has left the ledge. Comparing
        // with the flag checks both directions: a case that must not fall fails if it does.
        EXPECT_EQ(box->position().y < 0.4f, c.falls) << box->position().y;
        EXPECT_EQ(std::fabs(box->position().x - 0.3f) > 0.05f, c.movesX) << box->position().x;
        EXPECT_EQ(Quat::angle(box->rotation(), Quat::identity()) > 5.0f, c.tips)
            << Quat::angle(box->rotation(), Quat::identity());
    }
}

TEST_F(PhysicsTest, FreezingEveryAxisOfAMovingBodyStopsIt) {
    // There is no floor, so an axis left free would show up as further falling or drifting.
    scene(R"({"name":"Ball","components":[{"type":"RigidBody"},{"type":"SphereCollider"}]})");
    body("Ball")->setVelocity({3, 0, 0});
    frames(10);
    body("Ball")->freezeAll();
    body("Ball")->setKinematic(true);
    // The position is read only after the freeze has had a frame to act, then compared exactly,
    // without a tolerance.
    frames(1);
    Vec3 p = find("Ball")->position();
    frames(60);
    EXPECT_EQ(find("Ball")->position(), p);
    EXPECT_TRUE(body("Ball")->allFrozen());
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
    // Gives both removals a frame to take effect. Calls made during it are cleared below and not
    // judged.
    frames(1);
    journal().clear();
    frames(10);
    // The message is built only when the check fails, so front() is not called on an empty
    // journal.
    EXPECT_TRUE(journal().empty()) << journal().front();
    // A deactivated object still exists in the scene, but its body no longer counts in the world.
    EXPECT_EQ(physics->bodyCount(), 0u);
}

TEST_F(PhysicsTest, ABodyLosingAPartKeepsTheRestAndItsPartsStayWhenTheBodyGoes) {
    scene(R"(
      {"name":"Floor","position":[0,-0.5,0],"components":[{"type":"BoxCollider","fields":{"size":[20,1,20]}}]},
      {"name":"Cart","position":[0,3,0],"components":[{"type":"RigidBody"}],"children":[
          {"name":"Leg","position":[0,-1,0],"components":[{"type":"BoxCollider"}]},
          {"name":"Top","components":[{"type":"BoxCollider"}]}]})");
    frames(150);
    // Both child boxes belong to the cart's body. The leg is centred 1 m below the cart and
    // reaches half a metre further, so the cart stands at 1.5.
    EXPECT_NEAR(find("Cart")->position().y, 1.5f, 0.08f) << "resting on its leg";
    // Takes one box out of the body while the body lives on. Top then carries the cart, and its
    // half height of 0.5 is the new resting height.
    find("Leg")->getComponent<BoxCollider>()->setEnabled(false);
    frames(150);
    EXPECT_NEAR(find("Cart")->position().y, 0.5f, 0.08f) << "resting on what is left";
    // Only the floor: a disabled collider does not turn into static geometry.
    EXPECT_EQ(physics->staticCount(), 1u);
    // Destroys the RigidBody component, not the object. Top is then a collider with no body above
    // it and becomes static next to the floor, while the disabled leg stays out.
    engine->world().destroy(*body("Cart"));
    frames(2);
    EXPECT_EQ(physics->bodyCount(), 0u);
    EXPECT_EQ(physics->staticCount(), 2u) << "the top stays as static geometry";
    // The two arguments are the start and end points of the ray. Top lies above the floor, so it
    // must be the nearest hit.
    auto hit = physics->raycast({0, 10, 0}, {0, -10, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, find("Top"));
}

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

// Speeds and pushes set by game code reach the body at once, a frozen axis keeps
// none of them, and a body out of the world reads still and takes nothing.
TEST_F(PhysicsTest, SpeedsAndPushesReachTheBodyButNotItsFrozenAxes) {
    scene(R"({"name":"Ball","components":[{"type":"RigidBody","fields":{"useGravity":false,"mass":2,
        "angularDrag":0,"freezePositionY":true,"freezeRotationZ":true}},{"type":"SphereCollider"}]})");
    RigidBody* rb = body("Ball");
    rb->setVelocity({3, 4, 0});
    EXPECT_EQ(rb->velocity(), (Vec3{3, 0, 0})) << "y is frozen";
    rb->addImpulse({0, 1, 2});  // 2 kg: 1 m/s along z, at once
    EXPECT_NEAR(rb->velocity().z, 1, 1e-5);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-6);
    rb->addForce({4, 0, 0});  // for one step: 4 N / 2 kg * 0.02 s
    EXPECT_NEAR(rb->velocity().x, 3, 1e-5) << "a force waits for the step";
    engine->tick(0.02);
    EXPECT_NEAR(rb->velocity().x, 3.04f, 1e-4);
    engine->tick(0.02);
    EXPECT_NEAR(rb->velocity().x, 3.04f, 1e-4) << "a force lasts one step";
    rb->setAngularVelocity({1, 2, 5});
    EXPECT_EQ(rb->angularVelocity(), (Vec3{1, 2, 0})) << "turning about z is frozen";

    rb->setEnabled(false);
    EXPECT_EQ(rb->velocity(), Vec3{});
    EXPECT_EQ(rb->angularVelocity(), Vec3{});
    rb->setVelocity({1, 0, 0});
    rb->addImpulse({9, 0, 0});
    Vec3 at = find("Ball")->position();
    frames(10);
    EXPECT_EQ(find("Ball")->position(), at) << "out of the world nothing moves it";
    EXPECT_EQ(physics->bodyCount(), 0u);
    rb->setEnabled(true);
    EXPECT_EQ(rb->velocity(), Vec3{}) << "back in, it starts still";
    EXPECT_EQ(physics->bodyCount(), 1u);
}

}  // namespace
