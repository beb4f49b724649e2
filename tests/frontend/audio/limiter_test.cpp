// The final mix's limiter: quiet mixes only get the make-up gain (a few frames
// late), loud ones are brought under the ceiling by a gain that glides down
// ahead of the peak and climbs back no faster than the release allows, the
// same for both channels, whatever the buffers it comes in.
#include "frontend/audio/limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using frontend::Limiter;
using frontend::LimiterSettings;

constexpr double kPi = 3.14159265358979323846;

// Stereo frames: a tone of `amp` (share of full scale) on the left and
// `amp * rightShare` on the right, `frames` long, `silence` frames of nothing after.
std::vector<std::int16_t> tone(double amp, double rightShare, int frames, int silence = 0, double hz = 440) {
    std::vector<std::int16_t> out;
    for (int i = 0; i < frames + silence; ++i) {
        double v = i < frames ? amp * 32767 * std::sin(2 * kPi * hz * i / 44100.0) : 0;
        out.push_back(static_cast<std::int16_t>(std::lround(v)));
        out.push_back(static_cast<std::int16_t>(std::lround(v * rightShare)));
    }
    return out;
}

struct Limited {
    std::vector<std::int16_t> out;
    std::vector<float> gains;  // after each buffer
};

// Runs `in` through a fresh limiter in buffers of `buffer` frames (by default
// one frame a buffer, so the gain is seen at every frame).
Limited limit(const LimiterSettings& s, std::vector<std::int16_t> in, std::size_t buffer = 1) {
    Limiter l(s);
    Limited r;
    std::size_t frames = in.size() / 2;
    for (std::size_t f = 0; f < frames; f += buffer) {
        l.process(in.data() + f * 2, std::min(buffer, frames - f));
        r.gains.push_back(l.gain());
    }
    r.out = std::move(in);
    return r;
}

int peakOf(const std::vector<std::int16_t>& v) {
    int p = 0;
    for (auto s : v) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

TEST(Limiter, QuietMixesOnlyGetTheMakeupGainLoudOnesStayUnderTheCeiling) {
    struct Case {
        const char* name;
        float makeup;
        double amp;  // of full scale, before the make-up
        bool limited;
    };
    const Case cases[] = {
        {"well under the ceiling", 1, 0.5, false},
        {"just under it", 1, 0.88, false},
        {"quiet, lifted by the make-up", 2, 0.3, false},
        {"full scale", 1, 1.0, true},
        {"lifted over full scale", 2, 0.6, true},
        {"a sum clipped already, lifted", 2, 1.0, true},
    };
    for (const Case& c : cases) {
        LimiterSettings s;
        s.makeup = c.makeup;
        std::vector<std::int16_t> in = tone(c.amp, 1, 8000);
        Limiter probe(s);
        const auto late = static_cast<std::size_t>(probe.latency());
        ASSERT_GT(late, 0u) << "the limiter looks ahead";
        Limited r = limit(s, in);
        const int ceiling = static_cast<int>(std::lround(s.ceiling * 32768));
        EXPECT_LE(peakOf(r.out), ceiling) << c.name;
        if (c.limited) {
            EXPECT_GT(peakOf(r.out), ceiling - 400) << c.name << ": brought to the ceiling, not far below";
            continue;
        }
        for (std::size_t f = late; f < in.size() / 2; ++f)
            ASSERT_NEAR(r.out[f * 2], std::lround(in[(f - late) * 2] * c.makeup), 1) << c.name << " at frame " << f;
        EXPECT_FLOAT_EQ(*std::min_element(r.gains.begin(), r.gains.end()), 1) << c.name;
    }
}

// A hard clip flattens the tops of the wave; the limiter scales the whole wave.
TEST(Limiter, AHeldLoudToneComesOutAsTheSameWaveTurnedDown) {
    LimiterSettings s;
    s.makeup = 2;
    std::vector<std::int16_t> in = tone(0.8, 1, 20000);
    Limited r = limit(s, in);
    const int late = Limiter(s).latency();
    double ratio = 0;
    for (int f = 10000; f < 20000; ++f) {
        int x = in[static_cast<std::size_t>(f - late) * 2];
        if (std::abs(x) < 8000) continue;
        double q = r.out[static_cast<std::size_t>(f) * 2] / static_cast<double>(x);
        if (ratio == 0) ratio = q;
        // The sampled tops of the tone differ a little from cycle to cycle and
        // the gain follows them by a hair; a clip would flatten them by a third.
        ASSERT_NEAR(q, ratio, ratio * 0.002) << "frame " << f;
    }
    EXPECT_NEAR(ratio, s.ceiling / 0.8, 0.02) << "the peaks sit at the ceiling";
}

TEST(Limiter, TheGainGlidesDownAheadOfAPeakAndBackUpNoFasterThanTheRelease) {
    struct Case {
        const char* name;
        float release;
        float lookahead;
    };
    const Case cases[] = {{"the mix's settings", 0.25f, 0.0015f},
                          {"a short release", 0.05f, 0.0015f},
                          {"a longer look ahead", 0.1f, 0.004f}};
    for (const Case& c : cases) {
        LimiterSettings s;
        s.makeup = 2;
        s.release = c.release;
        s.lookahead = c.lookahead;
        Limiter probe(s);
        // A single full-scale click in silence, then a loud burst and silence.
        std::vector<std::int16_t> in(2 * 400, 0);
        in[2 * 200] = 32767;
        in[2 * 200 + 1] = -32768;
        std::vector<std::int16_t> burst = tone(0.9, 0.5, 3000, 30000);
        in.insert(in.end(), burst.begin(), burst.end());
        Limited r = limit(s, in);
        EXPECT_LE(peakOf(r.out), std::lround(s.ceiling * 32768)) << c.name;
        const float downMost = (1.0f - s.ceiling / 2) / static_cast<float>(probe.latency() + 1);
        float lowest = 1;
        for (std::size_t f = 1; f < r.gains.size(); ++f) {
            float step = r.gains[f] - r.gains[f - 1];
            ASSERT_LE(step, probe.releaseStep() * 1.001f) << c.name << ": climbs at frame " << f;
            ASSERT_GE(step, -downMost * 1.001f) << c.name << ": falls in one jump at frame " << f;
            lowest = std::min(lowest, r.gains[f]);
        }
        EXPECT_LT(r.gains[200], 1) << c.name << ": already lower as the click comes in";
        EXPECT_LT(lowest, 0.6f) << c.name;
        EXPECT_FLOAT_EQ(r.gains.back(), 1) << c.name << ": all the way back once it is quiet";
    }
}

TEST(Limiter, BothChannelsGetTheSameGain) {
    LimiterSettings s;
    s.makeup = 2;
    std::vector<std::int16_t> in = tone(0.9, 0.25, 10000);
    Limited r = limit(s, in);
    for (std::size_t f = 5000; f < 10000; ++f) {
        int left = r.out[f * 2], right = r.out[f * 2 + 1];
        if (std::abs(left) < 8000) continue;
        ASSERT_NEAR(right / static_cast<double>(left), 0.25, 0.002) << "frame " << f;
    }
    EXPECT_LT(peakOf(r.out), std::lround(s.ceiling * 32768) + 1);
}

TEST(Limiter, TheBuffersItComesInMakeNoDifference) {
    LimiterSettings s;
    s.makeup = 2;
    std::vector<std::int16_t> in = tone(0.7, 0.8, 6000, 2000, 97);
    std::vector<std::int16_t> whole = in;
    Limiter one(s);
    one.process(whole.data(), whole.size() / 2);
    for (std::size_t buffer : {std::size_t{1}, std::size_t{64}, std::size_t{1000}})
        EXPECT_EQ(limit(s, in, buffer).out, whole) << buffer << "-frame buffers";
}

}  // namespace
