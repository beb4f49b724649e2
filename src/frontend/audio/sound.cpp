#include "frontend/audio/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "frontend/audio/limiter.h"

namespace frontend {

namespace {

// The sound libraries below SDL print their own complaints about a missing
// device to stderr; the one line in the log says it all.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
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

// A channel's volume on the mixer's scale, times its share of the mix: the
// channels add up in 16 bits, so each is mixed low and the limiter brings the
// sum back up.
int channelVolume(float volume, float share) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * share * MIX_MAX_VOLUME));
}

void SDLCALL limitMix(void* limiter, Uint8* stream, int len) {
    auto* l = static_cast<Limiter*>(limiter);
    auto frames = static_cast<std::size_t>(len) / sizeof(std::int16_t) / static_cast<std::size_t>(l->channels());
    l->process(reinterpret_cast<std::int16_t*>(stream), frames);
}

}  // namespace

// Plays a looped chunk at another speed: the mixer hands the channel's buffer
// over before mixing it, and it is filled from the chunk's samples read at
// `rate` with linear interpolation. Runs on the audio thread; `rate` is the only
// thing the game thread changes while it sounds.
struct Sound::Resampler {
    const Sint16* data = nullptr;
    std::size_t frames = 0;
    int channels = 2;
    double pos = 0;
    std::atomic<float> rate{1};

    static void effect(int, void* stream, int len, void* self) { static_cast<Resampler*>(self)->fill(stream, len); }

    void fill(void* stream, int len) {
        if (!data || frames < 2) return;
        auto* out = static_cast<Sint16*>(stream);
        std::size_t n = static_cast<std::size_t>(len) / sizeof(Sint16) / static_cast<std::size_t>(channels);
        double step = std::clamp(static_cast<double>(rate.load(std::memory_order_relaxed)), 0.1, 4.0);
        double total = static_cast<double>(frames);
        for (std::size_t i = 0; i < n; ++i) {
            auto i0 = static_cast<std::size_t>(pos);
            std::size_t i1 = i0 + 1 < frames ? i0 + 1 : 0;
            double f = pos - static_cast<double>(i0);
            for (int c = 0; c < channels; ++c) {
                double a = data[i0 * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
                double b = data[i1 * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
                out[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = static_cast<Sint16>(a + (b - a) * f);
            }
            pos += step;
            while (pos >= total) pos -= total;
        }
    }
};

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
        Mix_AllocateChannels(kChannels);
        Mix_ReserveChannels(kLoops);  // the loops' own channels: 0 .. kLoops-1
        int freq = 0, channels = 0;
        Uint16 format = 0;
        canResample_ = Mix_QuerySpec(&freq, &format, &channels) != 0 && format == AUDIO_S16SYS && channels > 0;
        if (canResample_) startLimiter(freq, channels);
        const char* driver = SDL_GetCurrentAudioDriver();
        status_ = std::string("audio on ") + (driver ? driver : "?");
    }
    if (!open_) status_ = "no audio device (" + reason + ")";
    if (!open_) sc::Log::warning("No audio device: the game runs silent (" + reason + ")");
}

Sound::~Sound() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& l : loops_) l.resampler.reset();
    for (auto& [_, c] : files_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Sound::startLimiter(int rate, int channels) {
    LimiterSettings ls;
    ls.makeup = kMakeup;
    ls.rate = rate;
    ls.channels = channels;
    limiter_ = std::make_unique<Limiter>(ls);
    Mix_SetPostMix(&limitMix, limiter_.get());
    share_ = kHeadroom;
}

Mix_Chunk* Sound::load(const std::filesystem::path& file) {
    auto it = files_.find(file);
    if (it != files_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(file.string().c_str());
    if (!c) sc::Log::warning("Sound file " + file.filename().string() + " cannot be read: " + Mix_GetError());
    files_[file] = c;
    return c;
}

Mix_Chunk* Sound::findFile(const std::string& clip) {
    if (clip.empty()) return nullptr;
    std::filesystem::path rel(clip);
    std::filesystem::path sounds = content_ / "sounds";
    std::filesystem::path candidates[] = {content_ / rel,  content_ / (clip + ".wav"), sounds / rel,
                                          sounds / (clip + ".wav"), sounds / rel.filename(),
                                          sounds / (rel.stem().string() + ".wav")};
    std::error_code ec;
    for (const auto& p : candidates) {
        if (!std::filesystem::is_regular_file(p, ec)) continue;
        if (Mix_Chunk* chunk = load(p)) return chunk;
    }
    return nullptr;
}

Mix_Chunk* Sound::chunkFor(const std::string& clip) {
    auto it = chunks_.find(clip);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = findFile(clip);
    if (!chunk) {
        sc::Log::info("Sound clip \"" + clip + "\" has no file under content/sounds; playing the default beep");
        std::error_code ec;
        std::filesystem::path beep = content_ / "sounds" / "beep.wav";
        if (std::filesystem::is_regular_file(beep, ec)) chunk = load(beep);
    }
    chunks_[clip] = chunk;
    return chunk;
}

Mix_Chunk* Sound::loopChunkFor(const std::string& clip) {
    auto it = loopChunks_.find(clip);
    if (it != loopChunks_.end()) return it->second;
    Mix_Chunk* chunk = findFile(clip);
    if (!chunk) sc::Log::info("Sound loop \"" + clip + "\" has no file under content/sounds; it stays silent");
    loopChunks_[clip] = chunk;
    return chunk;
}

void Sound::play(const std::string& clip, float gain, float master) {
    if (!open_) return;
    Mix_Chunk* c = chunkFor(clip);
    if (!c) return;
    int channel = Mix_PlayChannel(-1, c, 0);
    if (channel < 0) return;  // every channel busy: this one is dropped, as a phone would
    SC_ASSERT(channel < kChannels, "the mixer played a one-shot on a channel it was not given");
    shotGain_[static_cast<std::size_t>(channel)] = gain;
    Mix_Volume(channel, channelVolume(gain * master, share_));
    ++played_;
}

void Sound::update(bool paused, float volume) {
    if (!open_) return;
    if (paused != paused_) {
        paused_ = paused;
        if (paused) {
            Mix_Pause(-1);
        } else {
            // Channel by channel, so a held loop is never let go, not even for
            // the one buffer the mixer could mix between a resume of all and a
            // pause of it again.
            for (int ch = 0; ch < kChannels; ++ch)
                if (ch >= kLoops || !loops_[static_cast<std::size_t>(ch)].held) Mix_Resume(ch);
        }
    }
    if (volume != volume_) {
        volume_ = volume;
        for (int ch = kLoops; ch < kChannels; ++ch)
            Mix_Volume(ch, channelVolume(shotGain_[static_cast<std::size_t>(ch)] * volume, share_));
        for (int k = 0; k < kLoops; ++k)
            Mix_Volume(k, channelVolume(loops_[static_cast<std::size_t>(k)].volume * volume, share_));
    }
    listener_ = volume;
}

void Sound::setLoop(Loop which, const std::string& clip, float pitch, float volume) {
    if (!open_) return;
    const int channel = static_cast<int>(which);
    LoopState& l = loops_[static_cast<std::size_t>(channel)];
    bool wanted = !clip.empty() && volume > 0;
    if (!wanted || clip != l.clip) {
        if (l.chunk) Mix_HaltChannel(channel);  // unregisters its resampler too
        l.chunk = nullptr;
        l.held = false;
        l.clip.clear();
        l.resampler.reset();
        if (!wanted) return;
    }
    if (!l.chunk) {
        Mix_Chunk* c = loopChunkFor(clip);
        if (!c) return;
        l.clip = clip;
        l.chunk = c;
        if (Mix_PlayChannel(channel, c, -1) < 0) {
            l.chunk = nullptr;
            return;
        }
        if (which == Loop::Engine && canResample_) {
            int freq = 0, channels = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&freq, &format, &channels);
            l.resampler = std::make_unique<Resampler>();
            l.resampler->data = reinterpret_cast<const Sint16*>(c->abuf);
            l.resampler->channels = channels;
            l.resampler->frames = c->alen / sizeof(Sint16) / static_cast<std::size_t>(channels);
            if (!Mix_RegisterEffect(channel, &Resampler::effect, nullptr, l.resampler.get())) l.resampler.reset();
        }
    }
    if (l.resampler) l.resampler->rate.store(pitch, std::memory_order_relaxed);
    l.volume = std::clamp(volume, 0.0f, 1.0f);
    Mix_Volume(channel, channelVolume(l.volume * listener_, share_));
}

void Sound::holdLoop(Loop which, bool held) {
    if (!open_) return;
    const int channel = static_cast<int>(which);
    LoopState& l = loops_[static_cast<std::size_t>(channel)];
    if (!l.chunk || l.held == held) return;
    l.held = held;
    if (held) Mix_Pause(channel);
    else if (!paused_) Mix_Resume(channel);
}

bool Sound::loopSounding(Loop which) const {
    return open_ && loops_[static_cast<std::size_t>(which)].chunk && Mix_Playing(static_cast<int>(which));
}

}  // namespace frontend
