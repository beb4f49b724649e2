#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace sc {

void Audio::setVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

void Audio::recordPlay(const std::string& clip, const std::string& object, double realTime) {
    played_.push_back({clip, object, realTime});
    // Trims in bulk, not one by one: the 10001st entry drops the oldest 5000 and leaves 5001.
    if (played_.size() > 10000) played_.erase(played_.begin(), played_.begin() + 5000);
    if (onPlay && !paused_) onPlay(clip, volume_);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    playing_ = !clip.empty();
    if (!playing_ || mute) return;
    recordPlay(clip.path);
}

void AudioSource::recordPlay(const std::string& path) const {
    World& w = gameObject().world();
    w.service<Audio>().recordPlay(path, gameObject().name, w.service<FrameClock>().realtimeSinceStartup());
}

void AudioSource::Stop() { playing_ = false; }

void AudioSource::playOneShot(const AssetRef& other) {
    if (other.empty() || mute) return;
    recordPlay(other.path);
}

void registerAudioTypes(TypeRegistry& r) {
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("volume", &AudioSource::volume)
        .handler("Play", &AudioSource::Play)
        .handler("Stop", &AudioSource::Stop);
}

}  // namespace sc
