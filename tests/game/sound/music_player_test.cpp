// The music volume setting as MusicPlayer reads it from the saved keys.
#include "game/sound/music_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/game_fixture.h"

namespace {

class MusicPlayerTest : public testing_support::GameFixture {};

TEST_F(MusicPlayerTest, TheMusicVolumeIsFullUntilSetAndABadValueReadsSafely) {
    EXPECT_EQ(MusicPlayer::volumeSetting(), 1.0f) << "never written";
    const struct {
        float stored, read;
    } cases[] = {{0, 0}, {0.25f, 0.25f}, {1, 1}, {1.5f, 1}, {-2, 0}, {std::numeric_limits<float>::quiet_NaN(), 1},
                 {INFINITY, 1}, {-INFINITY, 0}};
    for (const auto& c : cases) {
        prefs().setFloat(MusicPlayer::kVolumeKey, c.stored);
        EXPECT_EQ(MusicPlayer::volumeSetting(), c.read) << c.stored;
    }
}

TEST_F(MusicPlayerTest, LevelsTakeTheLoopsInTurnWhateverTheStoredLevel) {
    loadSceneText(R"({"name":"t","objects":[{"name":"M","components":[{"type":"MusicPlayer","fields":{
        "clip":"music/x.wav","levelClips":["a.wav","b.wav","c.wav"],"levelKey":"Level"}}]}]})");
    const struct {
        int level;
        const char* clip;
    } cases[] = {{0, "a.wav"}, {2, "c.wav"}, {4, "b.wav"}, {-1, "c.wav"}, {-4, "c.wav"}, {2147483647, "b.wav"}};
    auto* m = find("M")->getComponent<MusicPlayer>();
    for (const auto& c : cases) {
        prefs().setInt("Level", c.level);
        runFrames(1);
        EXPECT_EQ(m->playing.path, c.clip) << c.level;
    }
    m->levelClips.clear();
    runFrames(1);
    EXPECT_EQ(m->playing.path, "music/x.wav");
}

}  // namespace
