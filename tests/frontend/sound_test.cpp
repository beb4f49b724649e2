// Sounds: the engine's clips are played from content/sounds, a missing clip
// plays the default beep and is reported once, and without an audio device the
// game runs silent and says so once.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "frontend/sound.h"

namespace {

// Only lines that begin with the prefix count: rfind with position 0 can match nowhere but at the
// start, so the same words later in a line add nothing.
int logged(const std::string& prefix) {
    int n = 0;
    for (auto& l : sc::Log::since(0)) n += l.text.rfind(prefix, 0) == 0;
    return n;
}

class Sounds : public ::testing::Test {
protected:
    // The counts below read the log from its beginning, so lines left by an earlier test would be
    // added to them.
    void SetUp() override { sc::Log::clear(); }
    // The environment belongs to the whole process, so a driver name left here would also reach
    // the tests that follow.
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
    // played() alone can't prove the clips were found, since a beep raises it as well; the absence
    // of a report does.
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
    EXPECT_EQ(s.played(), 0);
    EXPECT_EQ(logged("No audio device: the game runs silent"), 1);
    EXPECT_EQ(sc::Log::size(), 1u) << "nothing else is said";
}

TEST_F(Sounds, MutedIsSilentFromTheStart) {
    // A working device is chosen so that the silence can only come from the false passed to the
    // constructor.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    frontend::Sound s(SANDCREST_CONTENT_DIR, false);
    EXPECT_FALSE(s.available());
    s.play("audio/click.wav", 1.0f);
    EXPECT_EQ(s.played(), 0);
    EXPECT_EQ(logged("Sound is off"), 1);
}

}  // namespace
