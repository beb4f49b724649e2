// The frame-time figures of the F1 overlay and the `play --stats` report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/debug/frame_stats.h"

namespace {

TEST(FrameStats, PercentilesByNearestRank) {
    std::vector<double> s;
    for (int i = 100; i >= 1; --i) s.push_back(i);  // unsorted on purpose
    frontend::Percentiles p = frontend::summarise(s);
    EXPECT_EQ(p.count, 100u);
    EXPECT_DOUBLE_EQ(p.mean, 50.5);
    EXPECT_DOUBLE_EQ(p.median, 50);
    EXPECT_DOUBLE_EQ(p.p95, 95);
    EXPECT_DOUBLE_EQ(p.max, 100);
    frontend::Percentiles one = frontend::summarise({7});
    EXPECT_DOUBLE_EQ(one.median, 7);
    EXPECT_DOUBLE_EQ(one.p95, 7);
    EXPECT_EQ(frontend::summarise({}).count, 0u);
}

TEST(FrameStats, TheWarmUpFramesAreLeftOut) {
    frontend::FrameStats st;
    for (std::size_t i = 0; i < frontend::FrameStats::kWarmUpFrames; ++i) st.add(500, 400);  // shader compiles
    for (int i = 0; i < 20; ++i) st.add(10, 4);
    EXPECT_EQ(st.seen(), frontend::FrameStats::kWarmUpFrames + 20);
    EXPECT_EQ(st.frames().count, 20u);
    EXPECT_DOUBLE_EQ(st.frames().max, 10);
    EXPECT_DOUBLE_EQ(st.drawing().mean, 4);
    EXPECT_NE(st.report(1280, 720, "llvmpipe").find("frames 20, frame ms mean 10.00"), std::string::npos);
}

}  // namespace
