// The keys' hint: over the first arena level only, for its first seconds, while it runs.
#include <gtest/gtest.h>

#include "frontend/ui/key_hint.h"
#include "game/arena/pause_game.h"
#include "support/game_fixture.h"

namespace {

TEST(KeyHint, ShowsOverTheFirstArenaLevelForItsFirstSeconds) {
    using frontend::KeyHint;
    struct Case {
        const char* scene;
        int level;
        double seconds;
        float timeScale;
        bool shows;
    };
    const Case cases[] = {
        {"Arena", 0, 0, 1, true},
        {"Arena", 0, KeyHint::kSeconds - 0.1, 1, true},
        {"Arena", 0, KeyHint::kSeconds, 1, false},
        {"Arena", 1, 1, 1, false},  // a later level: the player knows the keys
        {"Main", 0, 1, 1, false},
        {"Gameplay", 0, 1, 1, false},  // the cargo levels keep their own index
        {"Arena", 0, -1, 1, false},
        {"Arena", 0, 1, 0.0001f, false},  // paused or over: the hint would lie across the panel's title
        {"Arena", 0, 1, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyHint::shows(c.scene, c.level, c.seconds, c.timeScale), c.shows) << c.scene << " " << c.level << " " << c.seconds;
    EXPECT_NE(std::string(KeyHint::kText).find("W A S D"), std::string::npos);
}

// The first level played again from its pause or result panel is a fresh
// start: the hint comes back for its whole time, as on the way in from the menu.
class KeyHintInTheArena : public testing_support::GameFixture {
protected:
    void retry() {
        auto* pause = engine().world().findComponent<PauseGame>();
        ASSERT_NE(pause, nullptr);
        pause->RetryGame();
        runFrames(2);
        ASSERT_EQ(engine().activeSceneName(), "Arena");
    }
};

TEST_F(KeyHintInTheArena, ComesBackOnEveryRetryOfTheFirstLevel) {
    using frontend::KeyHint;
    launch();
    prefs().setInt("Level", 0);
    engine().loadScene("Arena");
    runFrames(2);
    ASSERT_EQ(engine().activeSceneName(), "Arena");
    EXPECT_TRUE(KeyHint::showsNow(engine())) << "on the way in";
    runSeconds(KeyHint::kSeconds + 0.5);
    EXPECT_FALSE(KeyHint::showsNow(engine())) << "its time is up";
    retry();
    EXPECT_TRUE(KeyHint::showsNow(engine())) << "a retry starts the level again";
    runSeconds(KeyHint::kSeconds / 2);
    engine().setTimeScale(0.0001f);  // from a result panel, which stops the clock
    EXPECT_FALSE(KeyHint::showsNow(engine()));
    retry();
    runSeconds(KeyHint::kSeconds - 1);
    EXPECT_TRUE(KeyHint::showsNow(engine())) << "its whole time again, not what the last try left";
    runSeconds(1.5);
    EXPECT_FALSE(KeyHint::showsNow(engine()));
}

}  // namespace
