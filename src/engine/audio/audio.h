#pragma once
// Global audio state (the listener's volume and pause) and a record of every
// clip played, so tests and the runner can see what sounded. The front-end
// subscribes to onPlay to make the sound real.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/reflection.h"

namespace sc {

class Audio {
public:
    float volume() const { return volume_; }
    void setVolume(float v);
    bool paused() const { return paused_; }
    void setPaused(bool p) { paused_ = p; }

    struct Played {
        std::string clip;
        std::string object;
        double realTime;
    };
    void recordPlay(const std::string& clip, const std::string& object, double realTime);
    const std::vector<Played>& played() const { return played_; }
    std::function<void(const std::string& clip, float volume)> onPlay;

private:
    float volume_ = 1.0f;
    bool paused_ = false;
    std::vector<Played> played_;
};

// A sound emitter on an object: plays its clip once (or another clip with playOneShot).
class AudioSource : public Component {
public:
    AssetRef clip;
    bool playOnAwake = false;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;

    void Awake() override;
    void Play();
    void Stop();
    void playOneShot(const AssetRef& other);
    bool isPlaying() const { return playing_; }

private:
    // Into the Audio the world was given (World::service), at the real time.
    void recordPlay(const std::string& path) const;
    bool playing_ = false;
};

void registerAudioTypes(TypeRegistry& r);

}  // namespace sc
