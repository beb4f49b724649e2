// Matrices as the renderer builds them: the world reads x right, y up, z
// forward, and what a camera looks at lands in front of it on screen, the
// right way round.
#include <gtest/gtest.h>

#include "frontend/render/mat4.h"

namespace {

using frontend::Mat4;
using sc::Quat;
using sc::Vec3;

void expectNear(Vec3 got, Vec3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST(Mat4, TrsScalesThenRotatesThenMoves) {
    Mat4 m = Mat4::trs({10, 0, 0}, Quat::euler(0, 90, 0), {2, 1, 1});
    // (1, 0, 0) is scaled to (2, 0, 0), turned by the yaw, then moved 10 along x.
    Vec3 want = Quat::euler(0, 90, 0).rotate({2, 0, 0}) + Vec3{10, 0, 0};
    expectNear(m.transformPoint({1, 0, 0}), want);
    expectNear(m.transformDirection({0, 0, 1}), Quat::euler(0, 90, 0).rotate({0, 0, 1}));
}

TEST(Mat4, ACameraSeesWhatIsAheadOfItTheRightWayRound) {
    struct Case {
        const char* name;
        Vec3 eye;
        Quat rotation;
    };
    const Case cases[] = {
        {"identity", {0, 0, 0}, Quat::identity()},
        {"moved and yawed", {5, 2, -3}, Quat::euler(0, 90, 0)},
        {"pitched down", {0, 10, 0}, Quat::euler(30, 0, 0)},
        {"yawed and pitched", {-4, 3, 8}, Quat::euler(20, -135, 0)},
    };
    Mat4 proj = Mat4::perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    for (const Case& c : cases) {
        Mat4 vp = proj * Mat4::view(c.eye, c.rotation);
        Vec3 fwd = c.rotation.rotate({0, 0, 1}), right = c.rotation.rotate({1, 0, 0}), up = c.rotation.rotate({0, 1, 0});
        Vec3 ahead = vp.transformPoint(c.eye + fwd * 10);
        expectNear({ahead.x, ahead.y, 0}, {0, 0, 0});
        EXPECT_GT(ahead.z, -1) << c.name;
        EXPECT_LT(ahead.z, 1) << c.name;
        EXPECT_GT(vp.transformPoint(c.eye + fwd * 10 + right).x, 0.05f) << c.name << ": right is on the right";
        EXPECT_GT(vp.transformPoint(c.eye + fwd * 10 + up).y, 0.05f) << c.name << ": up is up";
        // Behind the camera is outside the clip volume (w < 0 flips it past the far plane).
        Vec3 behind = vp.transformPoint(c.eye - fwd * 10);
        EXPECT_TRUE(behind.z > 1 || behind.z < -1) << c.name;
    }
}

TEST(Mat4, DepthGrowsWithDistanceBetweenTheClipPlanes) {
    Mat4 vp = Mat4::perspective(60, 1, 1, 100) * Mat4::view({0, 0, 0}, Quat::identity());
    EXPECT_NEAR(vp.transformPoint({0, 0, 1}).z, -1, 1e-4f);
    EXPECT_NEAR(vp.transformPoint({0, 0, 100}).z, 1, 1e-4f);
    EXPECT_LT(vp.transformPoint({0, 0, 10}).z, vp.transformPoint({0, 0, 50}).z);
}

TEST(Mat4, NormalMatrixKeepsNormalsPerpendicularUnderUnevenScale) {
    Mat4 m = Mat4::trs({1, 2, 3}, Quat::euler(10, 40, 70), {4, 0.5f, 2});
    auto n = frontend::normalMatrix(m);
    // A surface through the origin with tangents t1, t2 and normal t1 x t2.
    Vec3 t1 = Vec3{1, 1, 0}.normalized(), t2 = Vec3{0, 1, 1}.normalized();
    Vec3 normal = Vec3::cross(t1, t2);
    Vec3 nn{n[0] * normal.x + n[3] * normal.y + n[6] * normal.z, n[1] * normal.x + n[4] * normal.y + n[7] * normal.z,
            n[2] * normal.x + n[5] * normal.y + n[8] * normal.z};
    EXPECT_NEAR(Vec3::dot(nn, m.transformDirection(t1)), 0, 1e-4f);
    EXPECT_NEAR(Vec3::dot(nn, m.transformDirection(t2)), 0, 1e-4f);
    EXPECT_GT(Vec3::dot(nn, m.transformDirection(normal)), 0) << "still on the same side";

    auto flat = frontend::normalMatrix(Mat4::trs({}, Quat::identity(), {1, 0, 1}));
    EXPECT_EQ(flat, (std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1})) << "a zero scale falls back to the identity";
}

}  // namespace
