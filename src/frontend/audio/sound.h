#pragma once
// Makes the engine's sounds real: every clip the engine records as played
// (Audio::onPlay) is played through SDL_mixer at the listener volume it was
// played at; the listener's pause pauses what is sounding.
//
// Loops sound on channels of their own until told otherwise: the engine (played
// faster or slower for its pitch, by resampling as it mixes), the rain, the
// wind and the music (which can be held where it stands, and go on from there). Their volume is their own times the listener's. A loop with no file
// stays silent (said once in the log).
//
// The mix keeps headroom: every channel is mixed at kHeadroom of its volume
// (the channels add up in 16 bits), and the final mix goes through a Limiter
// that lifts it by kMakeup and keeps it under -1 dBFS with a smooth gain, so
// a pile-up of loud sounds never clips. Music, effects and loops keep their
// balance: all share the one mix gain, kHeadroom x kMakeup.
//
// A clip is looked up under the content folder by its asset path, as given,
// with ".wav", and under sounds/ by its path and by its file name; a clip with
// no file plays sounds/beep.wav and is reported once. With no audio device
// (or --mute) the game runs silent: said once in the log, never an error.
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace frontend {

class Limiter;

class Sound {
public:
    // `enabled` false: silent from the start (said in the log as well).
    Sound(std::filesystem::path contentDir, bool enabled);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    bool available() const { return open_; }
    const std::string& status() const { return status_; }
    // A one-shot at its own `gain` under the listener's volume `master`. A
    // change of the listener's volume (update) reaches it while it sounds, as
    // it reaches the loops, and keeps its own gain.
    void play(const std::string& clip, float gain, float master = 1.0f);
    // Once a frame: pauses or resumes everything sounding and follows the volume.
    void update(bool paused, float volume);
    int played() const { return played_; }

    enum class Loop { Engine, Rain, Wind, Music };
    static constexpr int kLoops = 4;
    static constexpr int kChannels = kLoops + 16;  // the loops' own, then the one-shots'
    // Once a frame per loop: an empty clip (or volume 0) silences it; pitch 1
    // plays the clip as recorded, 2 an octave up.
    void setLoop(Loop which, const std::string& clip, float pitch, float volume);
    bool loopSounding(Loop which) const;
    // Holds a sounding loop where it is (or lets it go on), apart from the listener's pause.
    void holdLoop(Loop which, bool held);

    struct Resampler;

    // The channels' share of their volume, and the final mix's lift.
    static constexpr float kHeadroom = 1.0f / 3.0f;
    static constexpr float kMakeup = 2.0f;

private:
    Mix_Chunk* findFile(const std::string& clip);
    Mix_Chunk* chunkFor(const std::string& clip);      // a clip with no file: the beep
    Mix_Chunk* loopChunkFor(const std::string& clip);  // a loop with no file: silence
    Mix_Chunk* load(const std::filesystem::path& file);
    void startLimiter(int rate, int channels);

    std::filesystem::path content_;
    bool open_ = false;
    bool paused_ = false;
    float volume_ = -1;
    int played_ = 0;
    std::string status_;
    bool canResample_ = false;
    struct LoopState {
        std::string clip;
        Mix_Chunk* chunk = nullptr;
        std::unique_ptr<Resampler> resampler;
        float volume = 0;
        bool held = false;
    };
    std::array<LoopState, kLoops> loops_;
    std::array<float, kChannels> shotGain_{};  // each one-shot channel's own gain, of its last clip
    std::unique_ptr<Limiter> limiter_;  // on a 16-bit mix (with none, no headroom either)
    float share_ = 1;                   // of a channel's volume in the mix
    float listener_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: no file
    std::map<std::string, Mix_Chunk*> loopChunks_;
    std::map<std::filesystem::path, Mix_Chunk*> files_;
};

}  // namespace frontend
