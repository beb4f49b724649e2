// Dust and spray: how much the wheels throw at a speed, how a splash bursts
// and how particles age out, without a display.
#include <gtest/gtest.h>

#include <cstdint>

#include "frontend/render/effects.h"

namespace {

TEST(Effects, DustGrowsWithSpeedAndNoneWhenSlow) {
    EXPECT_EQ(frontend::Effects::dustRate(0), 0);
    EXPECT_EQ(frontend::Effects::dustRate(-5), 0);
    EXPECT_EQ(frontend::Effects::dustRate(2), 0) << "rolling slowly raises nothing";
    float previous = 0;
    for (float v : {4.0f, 8.0f, 12.0f}) {
        EXPECT_GT(frontend::Effects::dustRate(v), previous) << v;
        previous = frontend::Effects::dustRate(v);
    }
    EXPECT_EQ(frontend::Effects::dustRate(200), frontend::Effects::dustRate(400)) << "capped";

    frontend::Effects slow, fast;
    for (int i = 0; i < 60; ++i) {
        slow.dust(2, {0, 0, 0}, {0, 0, 5}, 5, 1.0f / 60);
        fast.dust(2, {0, 0, 0}, {0, 0, 15}, 15, 1.0f / 60);
    }
    EXPECT_GT(fast.particles().size(), slow.particles().size());
    ASSERT_FALSE(fast.particles().empty());
    ASSERT_FALSE(slow.particles().empty());
    EXPECT_GT(fast.particles().back().grow, slow.particles().back().grow) << "and bigger puffs";
    frontend::Effects wrong;
    wrong.dust(7, {0, 0, 0}, {}, 15, 1);  // no such wheel
    EXPECT_TRUE(wrong.particles().empty());
}

TEST(Effects, ASplashBurstsUpFallsBackAndIsGone) {
    frontend::Effects fx;
    fx.splash({5, 1, 5}, 10);
    const std::size_t burst = fx.particles().size();
    ASSERT_GE(burst, 10u);
    for (const auto& p : fx.particles()) EXPECT_GT(p.velocity.y, 0) << "thrown up";
    fx.splash({5, 1, 5}, 1);
    EXPECT_LT(fx.particles().size() - burst, burst) << "a slow entry splashes less";
    float top = 0;
    for (int i = 0; i < 30; ++i) {
        fx.step(1.0f / 30);
        for (const auto& p : fx.particles()) top = std::max(top, p.position.y);
    }
    EXPECT_GT(top, 1.5f);
    for (int i = 0; i < 90; ++i) fx.step(1.0f / 30);
    EXPECT_TRUE(fx.particles().empty()) << "every particle ages out";
}

TEST(Effects, ASplashAtAnAbsurdSpeedStaysNearTheWater) {
    frontend::Effects fx;
    fx.splash({0, 0, 0}, 5000);  // a teleport's "speed"
    for (int i = 0; i < 60; ++i) fx.step(1.0f / 60);
    for (const auto& p : fx.particles()) EXPECT_LT(p.position.y, 5.0f);
}

TEST(Effects, ThereIsACapOnParticles) {
    frontend::Effects fx;
    for (int i = 0; i < 100; ++i) fx.splash({0, 0, 0}, 50);
    EXPECT_EQ(fx.particles().size(), frontend::Effects::kMaxParticles);
}

// The particles follow the game's clock from frame to frame, and belong to the
// scene they were thrown up in: a new load, a retry's reload of the same scene
// too, or a clock that went back starts with none.
TEST(Effects, ANewSceneOrAClockGoneBackStartsWithNoParticles) {
    frontend::Effects fx;
    EXPECT_EQ(fx.since(10.0, 1), 0) << "the first frame has nothing to move on";
    struct Step {
        const char* name;
        double time;
        std::uint64_t loads;
        float dt;
        bool kept;
    };
    const Step steps[] = {
        {"the next frame", 10.25, 1, 0.25f, true},
        {"a paused clock", 10.25, 1, 0, true},
        {"a reload of the same scene", 10.5, 2, 0, false},
        {"the clock went back", 3.0, 2, 0, false},
        {"on from there", 3.5, 2, 0.5f, true},
    };
    for (const Step& st : steps) {
        fx.splash({0, 1, 0}, 10);
        const std::size_t before = fx.particles().size();
        EXPECT_FLOAT_EQ(fx.since(st.time, st.loads), st.dt) << st.name;
        EXPECT_EQ(fx.particles().size(), st.kept ? before : 0u) << st.name;
    }
    fx.splash({0, 1, 0}, 10);
    fx.clear();
    EXPECT_EQ(fx.since(4.0, 2), 0) << "after a clear the next frame starts the clock again";
}

}  // namespace
