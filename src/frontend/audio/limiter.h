#pragma once
// Limiter: the safety on the final mix. It lifts the mix by its make-up gain
// and keeps every sample at or under the ceiling with a gain that follows the
// peak smoothly, never a hard clip:
// - it looks a short way ahead (the output is that many frames late), so the
//   gain has already glided down when a peak arrives, along a straight ramp;
// - once the peak has passed, the gain climbs back by at most 1 / (release
//   seconds x rate) a frame, never above 1;
// - every channel of a frame gets the same gain, so the stereo image stays put.
// Below the ceiling it only applies the make-up gain. Pure: no device, no
// allocation while it runs (the audio thread calls process()).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace frontend {

struct LimiterSettings {
    float makeup = 1;           // the mix's gain before limiting
    float ceiling = 0.891f;     // of full scale: -1 dBFS
    int rate = 44100;           // frames a second
    int channels = 2;
    float lookahead = 0.0015f;  // seconds
    float release = 0.25f;      // seconds for the gain to climb all the way from 0 to 1
};

class Limiter {
public:
    explicit Limiter(const LimiterSettings& s);

    // Limits `frames` interleaved frames in place (16-bit, `channels` each).
    void process(std::int16_t* samples, std::size_t frames);
    // The gain applied to the last frame written, beside the make-up (1: untouched).
    float gain() const { return gain_; }
    int channels() const { return s_.channels; }
    // The frames of delay the look-ahead adds.
    int latency() const { return lookahead_; }
    // The most the gain may climb from one frame to the next.
    float releaseStep() const { return releaseStep_; }

private:
    float nextGain() const;

    LimiterSettings s_;
    int lookahead_;
    float releaseStep_;
    float gain_ = 1;
    std::vector<std::int16_t> delay_;  // lookahead_ + 1 frames, a ring
    std::vector<float> need_;          // the gain each delayed frame needs
    std::size_t loud_ = 0;             // how many of them need it below 1
    std::size_t head_ = 0;             // the oldest frame: the one written out next
};

}  // namespace frontend
