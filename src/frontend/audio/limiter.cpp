#include "frontend/audio/limiter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

namespace frontend {

namespace {

constexpr float kFullScale = 32768.0f;

}  // namespace

Limiter::Limiter(const LimiterSettings& s) : s_(s) {
    assert(s.channels > 0 && s.rate > 0 && "a limiter needs channels and a rate");
    assert(s.ceiling > 0 && s.ceiling <= 1 && s.makeup > 0 && s.release > 0 && "limiter settings out of range");
    lookahead_ = std::max(0, static_cast<int>(std::lround(s.lookahead * static_cast<float>(s.rate))));
    releaseStep_ = 1.0f / (s.release * static_cast<float>(s.rate));
    auto slots = static_cast<std::size_t>(lookahead_) + 1;
    delay_.assign(slots * static_cast<std::size_t>(s.channels), 0);
    need_.assign(slots, 1.0f);
}

// The gain for the oldest frame: climbing back by no more than the release
// allows, and on a straight ramp to what each frame still in the window needs
// by the time that frame goes out (k frames after the oldest): down to a peak
// coming, or, while climbing, no higher than a peak still to go out.
float Limiter::nextGain() const {
    float g = std::min(1.0f, gain_ + releaseStep_);
    if (loud_ == 0) return g;  // nothing in the window needs the gain down
    const std::size_t slots = need_.size();
    // The window in the ring's order: from the oldest to the end, then round.
    std::size_t k = 0;
    auto ramp = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i, ++k) {
            float need = need_[i];
            if (need < g) g = std::min(g, gain_ + (need - gain_) / static_cast<float>(k + 1));
        }
    };
    ramp(head_, slots);
    ramp(0, head_);
    return g;
}

void Limiter::process(std::int16_t* samples, std::size_t frames) {
    const auto ch = static_cast<std::size_t>(s_.channels);
    const std::size_t slots = need_.size();
    const float ceiling = s_.ceiling * kFullScale;
    for (std::size_t f = 0; f < frames; ++f) {
        std::int16_t* frame = samples + f * ch;
        // The new frame takes the slot after the newest: the one just written out.
        std::size_t in = (head_ + slots - 1) % slots;
        float peak = 0;
        for (std::size_t c = 0; c < ch; ++c) {
            delay_[in * ch + c] = frame[c];
            peak = std::max(peak, std::abs(static_cast<float>(frame[c])) * s_.makeup);
        }
        loud_ -= need_[in] < 1.0f;
        need_[in] = peak > ceiling ? ceiling / peak : 1.0f;
        loud_ += need_[in] < 1.0f;
        gain_ = nextGain();
        const float g = gain_ * s_.makeup;
        for (std::size_t c = 0; c < ch; ++c) {
            float v = static_cast<float>(delay_[head_ * ch + c]) * g;
            frame[c] = static_cast<std::int16_t>(std::lround(std::clamp(v, -kFullScale, kFullScale - 1)));
        }
        head_ = (head_ + 1) % slots;
    }
}

}  // namespace frontend
