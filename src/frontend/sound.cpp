#include "frontend/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"

namespace frontend {

namespace {

// The sound libraries below SDL print their own complaints about a missing
// device to stderr; the one line in the log says it all.
class QuietStderr {
public:
    // Redirects the whole process's stderr, not just this thread's, while the object lives. The
    // flush first lets text already buffered reach the real stderr. If dup fails nothing is
    // redirected, as there would be no way back.
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        // Text buffered during the quiet spell is flushed into /dev/null before the real
        // descriptor returns.
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

Sound::Sound(std::filesystem::path contentDir, bool enabled) : content_(std::move(contentDir)) {
    if (!enabled) {
        status_ = "muted";
        sc::Log::info("Sound is off (--mute): the game runs silent");
        return;
    }
    QuietStderr quiet;
    std::string reason;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
    } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        open_ = true;
        Mix_AllocateChannels(16);
        const char* driver = SDL_GetCurrentAudioDriver();
        status_ = std::string("audio on ") + (driver ? driver : "?");
    }
    if (!open_) status_ = "no audio device (" + reason + ")";
    if (!open_) sc::Log::warning("No audio device: the game runs silent (" + reason + ")");
}

Sound::~Sound() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [_, c] : files_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Holds one chunk per path. A failed load is stored as null, so the file is neither retried nor
// warned about again.
Mix_Chunk* Sound::load(const std::filesystem::path& file) {
    auto it = files_.find(file);
    if (it != files_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(file.string().c_str());
    if (!c) sc::Log::warning("Sound file " + file.filename().string() + " cannot be read: " + Mix_GetError());
    files_[file] = c;
    return c;
}

Mix_Chunk* Sound::chunkFor(const std::string& clip) {
    auto it = chunks_.find(clip);
    if (it != chunks_.end()) return it->second;
    std::filesystem::path rel(clip);
    std::filesystem::path sounds = content_ / "sounds";
    std::filesystem::path candidates[] = {content_ / rel,  content_ / (clip + ".wav"), sounds / rel,
                                          sounds / (clip + ".wav"), sounds / rel.filename(),
                                          sounds / (rel.stem().string() + ".wav")};
    Mix_Chunk* chunk = nullptr;
    std::error_code ec;
    for (const auto& p : candidates) {
        if (!clip.empty() && std::filesystem::is_regular_file(p, ec)) {
            chunk = load(p);
            if (chunk) break;
        }
    }
    if (!chunk) {
        sc::Log::info("Sound clip \"" + clip + "\" has no file under content/sounds; playing the default beep");
        std::filesystem::path beep = sounds / "beep.wav";
        if (std::filesystem::is_regular_file(beep, ec)) chunk = load(beep);
    }
    chunks_[clip] = chunk;
    return chunk;
}

void Sound::play(const std::string& clip, float volume) {
    if (!open_) return;
    Mix_Chunk* c = chunkFor(clip);
    if (!c) return;
    // Channel -1 asks for a free unreserved channel, so a one-shot cannot take a loop's place. Its
    // number is known only now, which is why the volume is set afterwards.
    int channel = Mix_PlayChannel(-1, c, 0);
    if (channel < 0) return;  // every channel busy: this one is dropped, as a phone would
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    ++played_;
}

void Sound::update(bool paused, float volume) {
    if (!open_) return;
    if (paused != paused_) {
        paused_ = paused;
        if (paused) Mix_Pause(-1);
        else Mix_Resume(-1);
    }
    if (volume != volume_) {
        volume_ = volume;
        Mix_Volume(-1, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }
}

}  // namespace frontend
