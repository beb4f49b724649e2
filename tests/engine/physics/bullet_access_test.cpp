// Bullet-level access for code that builds on Bullet (the vehicle kit): a
// component's Bullet body, the object behind a Bullet object, solid rays, and
// actions tied to a body that leave the world with it.
#include <gtest/gtest.h>

#include "engine/physics/bullet_access.h"
#include "engine/physics/physics_fixture.h"

using namespace physicstest;

namespace {

// Counts its runs; one run a fixed step while it is in the world.
class CountingAction final : public btActionInterface {
public:
    void updateAction(btCollisionWorld*, btScalar) override { ++runs; }
    void debugDraw(btIDebugDraw*) override {}
    int runs = 0;
};

const char* kYard = R"(
  {"name":"Floor","position":[0,-0.5,0],"components":[{"type":"BoxCollider","fields":{"size":[20,1,20]}}]},
  {"name":"Mist","position":[0,3,0],"components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[4,1,4]}}]},
  {"name":"Crate","position":[0,1,0],"components":[{"type":"RigidBody","fields":{"isKinematic":true}},{"type":"BoxCollider"}]})";

TEST_F(PhysicsTest, ABodyIsReachableAtOnceAndEveryBulletObjectNamesItsObject) {
    scene(kYard);
    RigidBody* crate = body("Crate");
    btRigidBody* bt = bullet::body(*physics, *crate);
    ASSERT_NE(bt, nullptr) << "a body made this frame is built when asked for";
    EXPECT_EQ(bullet::objectOf(bt), find("Crate"));
    EXPECT_EQ(bullet::objectOf(nullptr), nullptr);

    // A solid ray from above: the trigger is passed, the crate hit; skipping the
    // crate, the floor is hit.
    btDiscreteDynamicsWorld& world = bullet::dynamicsWorld(*physics);
    const btVector3 from(0, 10, 0), to(0, -10, 0);
    bullet::SolidRay ray(from, to);
    world.rayTest(from, to, ray);
    ASSERT_TRUE(ray.hasHit());
    EXPECT_EQ(bullet::objectOf(ray.m_collisionObject), find("Crate"));
    bullet::SolidRay past(from, to, bt);
    world.rayTest(from, to, past);
    ASSERT_TRUE(past.hasHit());
    EXPECT_EQ(bullet::objectOf(past.m_collisionObject), find("Floor"));
    EXPECT_NEAR(past.m_hitPointWorld.y(), 0, 1e-4);

    crate->setEnabled(false);
    EXPECT_EQ(bullet::body(*physics, *crate), nullptr) << "a disabled body takes no part";
}

TEST_F(PhysicsTest, AnActionRunsEveryStepAndLeavesWithItsBody) {
    scene(kYard);
    CountingAction action;
    int detached = 0;
    ASSERT_TRUE(bullet::attachAction(*physics, *body("Crate"), action, [&] { ++detached; }));
    const std::size_t before = physics->stepCount();
    frames(30);
    EXPECT_EQ(action.runs, static_cast<int>(physics->stepCount() - before));
    EXPECT_GT(action.runs, 20);

    find("Crate")->destroy();
    frames(2);
    EXPECT_EQ(detached, 1) << "told once that its body left";
    const int runs = action.runs;
    frames(10);
    EXPECT_EQ(action.runs, runs) << "no longer run";
    EXPECT_EQ(detached, 1);

    // A body out of the world takes no action.
    scene(kYard);
    body("Crate")->setEnabled(false);
    CountingAction idle;
    EXPECT_FALSE(bullet::attachAction(*physics, *body("Crate"), idle, [&] { ++detached; }));
    frames(5);
    EXPECT_EQ(idle.runs, 0);
    EXPECT_EQ(detached, 1);
}

TEST_F(PhysicsTest, ADetachedActionStopsWithoutBeingToldAndTheWorldsEndTellsTheRest) {
    scene(kYard);
    CountingAction kept, dropped;
    int keptTold = 0, droppedTold = 0;
    ASSERT_TRUE(bullet::attachAction(*physics, *body("Crate"), kept, [&] { ++keptTold; }));
    ASSERT_TRUE(bullet::attachAction(*physics, *body("Crate"), dropped, [&] { ++droppedTold; }));
    frames(3);
    bullet::detachAction(*physics, dropped);
    bullet::detachAction(*physics, dropped);  // twice does nothing more
    const int runs = dropped.runs;
    frames(5);
    EXPECT_EQ(dropped.runs, runs);
    EXPECT_EQ(droppedTold, 0) << "who detaches it knows";
    EXPECT_GT(kept.runs, runs);

    engine->setPhysics(nullptr);
    physics.reset();
    EXPECT_EQ(keptTold, 1) << "the world's end detaches what is left";
    EXPECT_EQ(droppedTold, 0);
}

}  // namespace
