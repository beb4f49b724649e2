#pragma once
// Frame-time figures for `play --stats`: how long each frame took in total
// (engine tick, drawing, presenting) and how long the drawing alone took, with
// the mean, the median, the 95th percentile and the worst. The first frames
// (shader compiles, first uploads) are left out of the figures.
#include <cstddef>
#include <string>
#include <vector>

namespace frontend {

struct Percentiles {
    double mean = 0, median = 0, p95 = 0, max = 0;  // milliseconds
    std::size_t count = 0;
};

Percentiles summarise(std::vector<double> samplesMs);

class FrameStats {
public:
    static constexpr std::size_t kWarmUpFrames = 10;

    void add(double frameMs, double drawMs);
    Percentiles frames() const { return summarise(frame_); }
    Percentiles drawing() const { return summarise(draw_); }
    std::size_t seen() const { return seen_; }
    // "frames N, frame ms mean A median B p95 C max D; drawing ms mean ... (W x H, RENDERER)"
    std::string report(int width, int height, const std::string& renderer) const;

private:
    std::size_t seen_ = 0;
    std::vector<double> frame_;
    std::vector<double> draw_;
};

}  // namespace frontend
