#pragma once
// Makes the engine's sounds real: every clip the engine records as played
// (Audio::onPlay) is played through SDL_mixer at the listener volume it was
// played at; the listener's pause pauses what is sounding.
//
// A clip is looked up under the content folder by its asset path, as given,
// with ".wav", and under sounds/ by its path and by its file name; a clip with
// no file plays sounds/beep.wav and is reported once. With no audio device
// (or --mute) the game runs silent: said once in the log, never an error.
#include <filesystem>
#include <map>
#include <string>

struct Mix_Chunk;

namespace frontend {

class Sound {
public:
    // `enabled` false: silent from the start (said in the log as well).
    Sound(std::filesystem::path contentDir, bool enabled);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    bool available() const { return open_; }
    const std::string& status() const { return status_; }
    void play(const std::string& clip, float volume);
    // Once a frame: pauses or resumes everything sounding and follows the volume.
    void update(bool paused, float volume);
    int played() const { return played_; }

private:
    Mix_Chunk* chunkFor(const std::string& clip);
    Mix_Chunk* load(const std::filesystem::path& file);

    std::filesystem::path content_;
    bool open_ = false;
    bool paused_ = false;
    float volume_ = -1;
    int played_ = 0;
    std::string status_;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: no file
    std::map<std::filesystem::path, Mix_Chunk*> files_;
};

}  // namespace frontend
