// What the loops play each frame, read from the mixer's channels: the player's
// engine at its sound's pitch and volume, rain and wind while it rains, and the
// scene's music at its own volume, held while the game is paused. The effects
// gain scales every loop but the music.
#include "frontend/audio/sound_loops.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "frontend/audio/sound.h"
#include "game/sound/engine_sound.h"
#include "game/sound/music_player.h"
#include "support/game_fixture.h"

namespace {

using Loop = frontend::Sound::Loop;

class SoundLoops : public testing_support::GameFixture {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // SDL's silent device
        GameFixture::SetUp();
        sound.emplace(SANDCREST_CONTENT_DIR, true);
        ASSERT_TRUE(sound->available()) << sound->status();
        sound->update(false, 1);
        loadSceneText(R"({ "name": "Loops", "objects": [
          { "name": "Car", "components": [ { "type": "VehicleController" }, { "type": "EngineSound" } ] },
          { "name": "Radio", "components": [ { "type": "MusicPlayer" } ] } ] })");
        car = find("Car")->getComponent<EngineSound>();
        music = find("Radio")->getComponent<MusicPlayer>();
        ASSERT_TRUE(car && music);
    }
    void TearDown() override {
        sound.reset();
        GameFixture::TearDown();
        unsetenv("SDL_AUDIODRIVER");
    }
    // A loop's channel volume as a share of a channel's full (the mix's
    // headroom taken out), or -1 when it is silent.
    static constexpr float kFull = frontend::Sound::kHeadroom * MIX_MAX_VOLUME;
    static constexpr float kStep = 1.0f / kFull;
    float heard(Loop which) const {
        if (!sound->loopSounding(which)) return -1;
        return static_cast<float>(Mix_Volume(static_cast<int>(which), -1)) / kFull;
    }
    bool held(Loop which) const { return Mix_Paused(static_cast<int>(which)) != 0; }

    std::optional<frontend::Sound> sound;
    EngineSound* car = nullptr;
    MusicPlayer* music = nullptr;
};

TEST_F(SoundLoops, EachLoopFollowsWhatTheSceneSays) {
    struct Case {
        const char* name;
        bool rain;
        bool engineOn;
        const char* musicClip;
        float gain;
        float engine, rainLoop, wind, musicLoop;  // -1: silent
    };
    const float r = frontend::kRainVolume, w = frontend::kWindVolume;
    const Case cases[] = {
        {"a dry day, no music", false, true, "", 1, 0.5f, -1, -1, -1},
        {"rain brings rain and wind", true, true, "", 1, 0.5f, r, w, -1},
        {"the effects gain scales the engine, rain and wind", true, true, "", 0.5f, 0.25f, r / 2, w / 2, -1},
        {"the music keeps its own volume", true, true, "music/menu_theme.wav", 0.5f, 0.25f, r / 2, w / 2, 0.6f},
        {"an engine sound switched off is silent", false, false, "music/menu_theme.wav", 1, -1, -1, -1, 0.6f},
        {"the music stops when nothing plays", false, true, "", 1, 0.5f, -1, -1, -1},
    };
    for (const Case& c : cases) {
        engine().render().rain = c.rain;
        car->setEnabled(c.engineOn);
        car->volume = 0.5f;
        car->pitch = 1.3f;
        music->playing.path = c.musicClip;
        music->volume = 0.6f;
        frontend::feedLoops(*sound, engine(), c.gain);
        const float want[] = {c.engine, c.rainLoop, c.wind, c.musicLoop};
        const Loop loops[] = {Loop::Engine, Loop::Rain, Loop::Wind, Loop::Music};
        for (int k = 0; k < 4; ++k) {
            if (want[k] < 0) EXPECT_EQ(heard(loops[k]), -1) << c.name << ": loop " << k << " silent";
            else EXPECT_NEAR(heard(loops[k]), want[k], kStep) << c.name << ": loop " << k;
        }
    }
}

TEST_F(SoundLoops, TheMusicIsHeldWhileTheGameIsPausedAndGoesOnAfter) {
    music->playing.path = "music/menu_theme.wav";
    music->volume = 1;
    frontend::feedLoops(*sound, engine());
    ASSERT_TRUE(sound->loopSounding(Loop::Music));
    EXPECT_FALSE(held(Loop::Music));
    music->paused = true;
    frontend::feedLoops(*sound, engine());
    EXPECT_TRUE(held(Loop::Music));
    EXPECT_FALSE(held(Loop::Engine)) << "only the music is held";
    music->paused = false;
    frontend::feedLoops(*sound, engine());
    EXPECT_FALSE(held(Loop::Music));
}

TEST_F(SoundLoops, WithoutAPlayersVehicleTheEngineIsSilent) {
    car->volume = 0.5f;
    music->playing.path = "music/menu_theme.wav";
    music->volume = 1;
    frontend::feedLoops(*sound, engine());
    ASSERT_GT(heard(Loop::Engine), 0);
    ASSERT_GT(heard(Loop::Music), 0);
    loadSceneText(R"({ "name": "NoCar", "objects": [
      { "name": "Crate", "components": [ { "type": "EngineSound" } ] } ] })");
    frontend::feedLoops(*sound, engine());
    EXPECT_EQ(heard(Loop::Engine), -1) << "an engine sound on something that is no vehicle is not the player's";
    EXPECT_EQ(heard(Loop::Music), -1) << "and no music player: no music";
}

}  // namespace
