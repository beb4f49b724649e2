// Sounds: the engine's clips are played from content/sounds, a missing clip
// plays the default beep and is reported once, and without an audio device the
// game runs silent and says so once.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/log.h"
#include "frontend/audio/limiter.h"
#include "frontend/audio/sound.h"
#include "frontend/audio/sound_loops.h"

namespace {

int logged(const std::string& prefix) {
    int n = 0;
    for (auto& l : sc::Log::since(0)) n += l.text.rfind(prefix, 0) == 0;
    return n;
}

class Sounds : public ::testing::Test {
protected:
    void SetUp() override { sc::Log::clear(); }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(Sounds, ClipsAreFoundByTheirPathOrFileNameUnderContentSounds) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // SDL's silent device: everything but the speaker
    frontend::Sound s(SANDCREST_CONTENT_DIR, true);
    ASSERT_TRUE(s.available()) << s.status();
    s.play("audio/click.wav", 1.0f);  // found as sounds/click.wav
    s.play("sounds/coin", 0.5f);
    s.play("success", 0.5f);
    EXPECT_EQ(s.played(), 3);
    EXPECT_EQ(logged("Sound clip"), 0);
}

TEST_F(Sounds, AMissingClipPlaysTheBeepAndIsReportedOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    frontend::Sound s(SANDCREST_CONTENT_DIR, true);
    ASSERT_TRUE(s.available()) << s.status();
    s.play("audio/horn.wav", 1.0f);
    s.play("audio/horn.wav", 1.0f);
    EXPECT_EQ(s.played(), 2);
    EXPECT_EQ(logged("Sound clip \"audio/horn.wav\" has no file"), 1);
}

TEST_F(Sounds, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    frontend::Sound s(SANDCREST_CONTENT_DIR, true);
    EXPECT_FALSE(s.available());
    s.play("audio/click.wav", 1.0f);
    s.update(true, 0.3f);
    s.update(false, 0.6f);
    s.setLoop(frontend::Sound::Loop::Engine, "sounds/engine.wav", 1.5f, 0.8f);
    EXPECT_FALSE(s.loopSounding(frontend::Sound::Loop::Engine));
    EXPECT_EQ(s.played(), 0);
    EXPECT_EQ(logged("No audio device: the game runs silent"), 1);
    EXPECT_EQ(sc::Log::size(), 1u) << "nothing else is said";
}

TEST_F(Sounds, LoopsSoundUntilTheirClipGoes) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    frontend::Sound s(SANDCREST_CONTENT_DIR, true);
    ASSERT_TRUE(s.available()) << s.status();
    using L = frontend::Sound::Loop;
    s.setLoop(L::Engine, "sounds/engine.wav", 0.8f, 0.35f);
    s.setLoop(L::Rain, "sounds/rain.wav", 1, 0.45f);
    EXPECT_TRUE(s.loopSounding(L::Engine));
    EXPECT_TRUE(s.loopSounding(L::Rain));
    EXPECT_FALSE(s.loopSounding(L::Wind));
    for (int k = 0; k < 20; ++k) s.play("click", 1.0f);  // one-shots never take a loop's channel
    s.setLoop(L::Engine, "sounds/engine.wav", 2.0f, 0.9f);
    EXPECT_TRUE(s.loopSounding(L::Engine));
    s.setLoop(L::Rain, "", 1, 0.45f);
    s.setLoop(L::Engine, "sounds/engine.wav", 1.0f, 0);
    EXPECT_FALSE(s.loopSounding(L::Rain));
    EXPECT_FALSE(s.loopSounding(L::Engine)) << "volume 0 silences it";
    EXPECT_EQ(logged("Sound clip"), 0);
    s.setLoop(L::Wind, "sounds/gale.wav", 1, 0.5f);
    s.setLoop(L::Wind, "sounds/gale.wav", 1, 0.5f);
    EXPECT_FALSE(s.loopSounding(L::Wind)) << "no beep looping for a missing loop";
    EXPECT_EQ(logged("Sound loop \"sounds/gale.wav\" has no file"), 1);
}

// A one-shot plays at its own gain times the listener's volume, and a change of
// that volume while it sounds (the pause's 0, the resume's "Sound") reaches it
// with its own gain kept, not raised to the listener's.
TEST_F(Sounds, AOneShotKeepsItsOwnGainWhenTheListenersVolumeChanges) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    frontend::Sound s(SANDCREST_CONTENT_DIR, true);
    ASSERT_TRUE(s.available()) << s.status();
    s.update(false, 1.0f);
    const float full = frontend::Sound::kHeadroom * MIX_MAX_VOLUME;
    auto shotVolume = [&](int channel) { return static_cast<float>(Mix_Volume(channel, -1)) / full; };
    s.play("sounds/success.wav", 0.3f, 1.0f);
    s.update(false, 0.0f);
    s.play("sounds/success.wav", 0.4f, 0.0f);  // under the silent listener
    std::vector<int> shots;
    for (int ch = frontend::Sound::kLoops; ch < frontend::Sound::kChannels; ++ch)
        if (Mix_Playing(ch)) shots.push_back(ch);
    ASSERT_EQ(shots.size(), 2u);
    struct Step {
        float listener;
        float first, second;
    };
    for (const Step& st : {Step{0.0f, 0, 0}, Step{0.5f, 0.15f, 0.2f}, Step{1.0f, 0.3f, 0.4f}, Step{0.0f, 0, 0},
                          Step{1.0f, 0.3f, 0.4f}}) {
        s.update(false, st.listener);
        EXPECT_NEAR(shotVolume(shots[0]), st.first, 0.03f) << "listener " << st.listener;
        EXPECT_NEAR(shotVolume(shots[1]), st.second, 0.03f) << "listener " << st.listener;
    }
}

// What SDL's disk device records: the engine loop played at twice the pitch
// crosses zero twice as often.
TEST_F(Sounds, TheEngineLoopPlaysFasterForAHigherPitch) {
    std::string file = ::testing::TempDir() + "sandcrest-engine-" + std::to_string(::getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    std::vector<std::size_t> sizes;
    {
        frontend::Sound s(SANDCREST_CONTENT_DIR, true);
        ASSERT_TRUE(s.available()) << s.status();
        s.update(false, 1);
        for (float pitch : {1.0f, 2.0f}) {
            s.setLoop(frontend::Sound::Loop::Engine, "sounds/engine.wav", pitch, 1);
            SDL_Delay(600);
            sizes.push_back(static_cast<std::size_t>(std::filesystem::file_size(file)));
        }
    }
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    auto crossings = [&](std::size_t from, std::size_t to) {  // per second, left channel, 16-bit stereo
        from = from / 4 + 4410;  // past the change-over
        to = std::min(to, bytes.size()) / 4;
        int n = 0;
        std::int16_t last = 0;
        for (std::size_t i = from; i < to; ++i) {
            std::int16_t v = 0;
            std::memcpy(&v, bytes.data() + i * 4, 2);
            if ((v >= 0) != (last >= 0)) ++n;
            last = v;
        }
        return to > from ? n * 44100.0 / static_cast<double>(to - from) : 0.0;
    };
    ASSERT_EQ(sizes.size(), 2u);
    double low = crossings(0, sizes[0]), high = crossings(sizes[0], sizes[1]);
    ASSERT_GT(low, 50) << "the loop sounded";
    EXPECT_NEAR(high / low, 2.0, 0.35) << low << " and " << high << " crossings a second";
}

// The music loop as SDL's disk device records it: sounding, silent while held
// (also across the listener's pause and resume), going on once let go.
TEST_F(Sounds, AHeldMusicLoopIsSilentUntilLetGo) {
    std::string file = ::testing::TempDir() + "sandcrest-music-" + std::to_string(::getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    std::vector<std::size_t> marks;
    auto mark = [&] { marks.push_back(static_cast<std::size_t>(std::filesystem::file_size(file))); };
    {
        frontend::Sound s(SANDCREST_CONTENT_DIR, true);
        ASSERT_TRUE(s.available()) << s.status();
        using L = frontend::Sound::Loop;
        s.update(false, 1);
        s.setLoop(L::Music, "music/menu_theme.wav", 1, 1);
        SDL_Delay(700);
        mark();
        s.holdLoop(L::Music, true);
        SDL_Delay(150);
        mark();
        s.update(true, 1);
        s.update(false, 1);  // the listener's resume leaves it held
        SDL_Delay(500);
        mark();
        s.holdLoop(L::Music, false);
        SDL_Delay(600);
        mark();
    }
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    auto loudest = [&](std::size_t from, std::size_t to) {  // left channel, 16-bit stereo
        int peak = 0;
        for (std::size_t i = from / 4; i < std::min(to, bytes.size()) / 4; ++i) {
            std::int16_t v = 0;
            std::memcpy(&v, bytes.data() + i * 4, 2);
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        return peak;
    };
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_GT(loudest(0, marks[0]), 3000) << "the theme sounded";
    // The limiter's look-ahead lets out what it held back when the loop was
    // held; on a loaded machine that can come after the mark.
    const auto late = static_cast<std::size_t>(frontend::Limiter(frontend::LimiterSettings{}).latency() + 1) * 4;
    EXPECT_EQ(loudest(marks[1] + late, marks[2]), 0) << "held";
    EXPECT_GT(loudest(marks[2] + 4 * 4410, marks[3]), 3000) << "let go";
}

// What the mix sounds like, as SDL's disk device records it: the loops at
// their volumes, then the one-shots played together, `rounds` times, 0.3 s apart.
struct MixCase {
    const char* name;
    float engine, rain, wind, music;
    std::vector<const char*> shots;
    int rounds;
    int most, least;  // the peak, of 32768
    double rms;       // of full scale (0: not checked)
};

std::vector<std::int16_t> recordMix(const MixCase& c) {
    std::string file = ::testing::TempDir() + "sandcrest-mix-" + std::to_string(::getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    {
        frontend::Sound s(SANDCREST_CONTENT_DIR, true);
        EXPECT_TRUE(s.available()) << s.status();
        using L = frontend::Sound::Loop;
        s.update(false, 1);
        s.setLoop(L::Engine, "sounds/engine.wav", 1.6f, c.engine);
        s.setLoop(L::Rain, "sounds/rain.wav", 1, c.rain);
        s.setLoop(L::Wind, "sounds/wind.wav", 1, c.wind);
        s.setLoop(L::Music, "music/level_c.wav", 1, c.music);
        SDL_Delay(200);
        for (int round = 0; round < c.rounds; ++round) {
            for (const char* clip : c.shots) s.play(clip, 1);
            SDL_Delay(300);
        }
    }
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The everyday mix stays well under -1 dBFS by its headroom alone (the limiter never
// shows); the loudest pile-up the game can make, every loop at full and the
// loud one-shots on top, is brought to -1 dBFS. Neither reaches full scale (a
// clipped sample is a crackle), and neither is made quiet.
TEST_F(Sounds, TheMixHasHeadroomAndAPileUpNeverClips) {
    const MixCase cases[] = {
        // The loops' tops (engine 0.7, rain and wind 0.5, music 0.85 of full)
        // add up to 1.26 of full scale here, 27525 after the mix's gain of 2/3;
        // their RMS (0.267, 0.114, 0.091, 0.157) add up as powers to 0.175,
        // 0.117 after it.
        {"cruising in the rain, the music a little down", 0.5f, frontend::kRainVolume, frontend::kWindVolume, 0.6f, {},
         2, 28600, 9000, 0.117},
        {"everything at once, twice", 1, 1, 1, 1, {"thud", "splash", "skid", "success", "coin", "countdown", "click"}, 2,
         29205, 16384, 0},
    };
    for (const MixCase& c : cases) {
        std::vector<std::int16_t> samples = recordMix(c);
        ASSERT_GT(samples.size(), 2u * 44100 / 2) << c.name << ": half a second recorded at least";
        int peak = 0, clipped = 0;
        double power = 0;
        for (std::int16_t v : samples) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            clipped += v >= 32767 || v <= -32768;
            power += static_cast<double>(v) * v;
        }
        const double rms = std::sqrt(power / static_cast<double>(samples.size())) / 32768;
        if (c.rms > 0) {
            EXPECT_NEAR(rms, c.rms, c.rms * 0.15) << c.name << ": the mix's gain";
        }
        EXPECT_EQ(clipped, 0) << c.name;
        EXPECT_LE(peak, c.most) << c.name;
        EXPECT_GT(peak, c.least) << c.name << ": still loud";
    }
}

TEST_F(Sounds, MutedIsSilentFromTheStart) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    frontend::Sound s(SANDCREST_CONTENT_DIR, false);
    EXPECT_FALSE(s.available());
    s.play("audio/click.wav", 1.0f);
    EXPECT_EQ(s.played(), 0);
    EXPECT_EQ(logged("Sound is off"), 1);
}

}  // namespace
