// The demo's level lines: the numbers as a player reads them, and what the watch
// makes of a level that is lost rather than won.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "cli/demo.h"
#include "cli/sim/runner.h"
#include "engine/app/engine.h"
#include "engine/io/data_dir.h"
#include "engine/scene/world.h"
#include "game/game.h"

namespace {

TEST(Demo, CoinsAreWrittenWithThousandsSeparators) {
    struct {
        long n;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1200, "1,200"}, {24000, "24,000"},
                 {1234567, "1,234,567"}, {-1500, "-1,500"}, {-999, "-999"}, {100000, "100,000"},
                 {std::numeric_limits<long>::max(), "9,223,372,036,854,775,807"},
                 {std::numeric_limits<long>::min(), "-9,223,372,036,854,775,808"}};
    for (auto& c : cases) EXPECT_EQ(cli::withThousands(c.n), c.text) << c.n;
}

TEST(Demo, ALevelLineSaysHowItEnded) {
    // The values follow the member order of DemoLevel, the last two being the coins of this level
    // and the total. The seconds are cut to one decimal, 31.44 to 31.4, and "won" reads "in" where
    // "lost" reads "after".
    cli::DemoLevel won{"arena", 2, "night, rain", "won", 31.44, 400, 1200};
    EXPECT_EQ(cli::describe(won), "Level 2 (arena, night, rain): won in 31.4 s, +400 coins (1,200 in all)");
    cli::DemoLevel lost{"cargo", 1, "box", "lost", 35.0, 0, 1200};
    EXPECT_EQ(cli::describe(lost), "Level 1 (cargo, box): lost after 35.0 s, +0 coins (1,200 in all)");
}

// Level 1 from the menu, left alone until its fail panel shows; `more` sees
// every frame after the watch. The runner's exit code.
constexpr const char* kIdleLevelOne =
    "pref set First1 int 1\nuntil scene \"Main\" 15\nframes 1\npress #MainPlay\npress #Level1\npress #PlayButton\n"
    "until scene \"Arena\" 5\nwait 2\nuntil visible tag:FailPanel true 60\n";

int runWatched(cli::DemoWatch& watch, const std::function<void(game::GameSession&)>& more = {}) {
    const auto dir = sc::makeTempDataDir();
    const auto script = dir / "idle.scn";
    std::ofstream(script) << kIdleLevelOne;
    cli::RunnerOptions o;
    o.contentDir = SANDCREST_CONTENT_DIR;
    o.quiet = true;
    o.summary = false;
    o.onFrame = [&](game::GameSession& s) {
        watch.frame(s);
        if (more) more(s);
    };
    int code = 0;
    {
        cli::Runner runner(o);
        code = runner.run({script.string()});
    }
    std::filesystem::remove_all(dir);
    return code;
}

// Level 1 entered from the menu and left alone: the countdown (30 s) runs out.
TEST(Demo, TheWatchSeesALevelLostWhenTheCountdownRunsOut) {
    cli::DemoWatch watch;
    ASSERT_EQ(runWatched(watch), 0);
    ASSERT_EQ(watch.levels().size(), 1u);
    const cli::DemoLevel& l = watch.levels()[0];
    EXPECT_EQ(l.mode, "arena");
    EXPECT_EQ(l.number, 1);
    EXPECT_EQ(l.outcome, "lost");
    EXPECT_FALSE(l.won());
    EXPECT_NEAR(l.seconds, 30.0, 1.5) << "the time is the countdown's, not the fail panel's (3 s later)";
    EXPECT_EQ(l.coins, 0);
    EXPECT_TRUE(l.look == "day" || l.look == "night, rain") << l.look;
}

// The level's first object going away is no new scene: the level goes on to its
// end, one level, not one left and another begun.
TEST(Demo, ALevelWhoseFirstObjectGoesIsStillOneLevel) {
    cli::DemoWatch watch;
    bool gone = false;
    ASSERT_EQ(runWatched(watch,
                         [&](game::GameSession& s) {
                             sc::World& w = s.engine().world();
                             if (gone || s.engine().activeSceneName() != "Arena" || w.sceneRoots().size() < 2) return;
                             if (s.engine().realtimeSinceStartup() - s.engine().sceneLoadedAt() < 1) return;
                             w.sceneRoots().front()->destroy();
                             gone = true;
                         }),
              0);
    ASSERT_TRUE(gone);
    ASSERT_EQ(watch.levels().size(), 1u);
    EXPECT_EQ(watch.levels()[0].outcome, "lost");
    EXPECT_GT(watch.levels()[0].seconds, 25) << "the level's time runs from its load";
}

}  // namespace
