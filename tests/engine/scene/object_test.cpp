// An object's transform: positions and turns composed through its parents, Euler
// angles in their z, x, y order, and looking at a point.
#include <gtest/gtest.h>

#include "engine/engine_test_support.h"

using namespace sc;
using namespace enginetest;

namespace {

class ObjectTest : public EngineTest {};

TEST_F(ObjectTest, TransformsComposeThroughParents) {
    loadText(R"({"name":"t","objects":[{"name":"P","position":[10,0,0],"rotation":[0,90,0],
                 "children":[{"name":"C","position":[0,0,5]}]}]})");
    Object* c = find("C");
    Vec3 p = c->position();
    EXPECT_NEAR(p.x, 15, 1e-4);  // +Z turned 90 degrees about Y points to +X
    EXPECT_NEAR(p.z, 0, 1e-4);
    c->setPosition({0, 0, 0});
    EXPECT_NEAR(c->localPosition().z, -10, 1e-4);  // world -X is the parent's local -Z
    // Euler angles turn z first, then x, then y: (90, 90, 90) keeps +X and takes +Y to +Z,
    // where every other order moves one of the two elsewhere.
    Quat zxy = Quat::euler(90, 90, 90);
    EXPECT_LT(Vec3::distance(zxy * Vec3::right(), {1, 0, 0}), 1e-4f);
    EXPECT_LT(Vec3::distance(zxy * Vec3::up(), {0, 0, 1}), 1e-4f);
    Quat q = Quat::angleAxis(45, Vec3::up()) * Quat::angleAxis(30, Vec3::right()) * Quat::angleAxis(60, Vec3::forward());
    Vec3 e = q.eulerAngles();
    EXPECT_NEAR(e.x, 30, 0.01f);
    EXPECT_NEAR(e.y, 45, 0.01f);
    EXPECT_NEAR(e.z, 60, 0.01f);
    EXPECT_LT(Quat::angle(Quat::euler(e), q), 0.01f);  // Euler angles round-trip in z, x, y order
    c->lookAt({0, 0, 100});
    EXPECT_NEAR(c->forward().z, 1, 1e-4);
}

}  // namespace
