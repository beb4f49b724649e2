#include "frontend/debug/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace frontend {

Percentiles summarise(std::vector<double> s) {
    Percentiles p;
    p.count = s.size();
    if (s.empty()) return p;
    std::sort(s.begin(), s.end());
    p.mean = std::accumulate(s.begin(), s.end(), 0.0) / static_cast<double>(s.size());
    auto rank = [&](double q) {
        // nearest rank
        auto k = static_cast<std::size_t>(std::ceil(q * static_cast<double>(s.size())));
        return s[std::min(s.size() - 1, k == 0 ? 0 : k - 1)];
    };
    p.median = rank(0.5);
    p.p95 = rank(0.95);
    p.max = s.back();
    return p;
}

void FrameStats::add(double frameMs, double drawMs) {
    if (seen_++ < kWarmUpFrames) return;
    frame_.push_back(frameMs);
    draw_.push_back(drawMs);
}

std::string FrameStats::report(int width, int height, const std::string& renderer) const {
    Percentiles f = frames(), d = drawing();
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "frames %zu, frame ms mean %.2f median %.2f p95 %.2f max %.2f; "
                  "drawing ms mean %.2f median %.2f p95 %.2f max %.2f (%dx%d, %s)",
                  f.count, f.mean, f.median, f.p95, f.max, d.mean, d.median, d.p95, d.max, width, height,
                  renderer.c_str());
    return buf;
}

}  // namespace frontend
