// The runner's tables: the set-up commands run before the launch (every other
// command launches first), and a name the tables do not hold is a field check
// or an unknown command.
#include "cli/sim/runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/sim/script_run.h"
#include "engine/app/engine.h"
#include "game/game.h"

namespace {

// Runs scripts with a set-up command `probe` that notes the scene index at its line.
class RunnerTest : public clitest::ScriptRunTest {
protected:
    int probeRun(const std::string& script) {
        return run(script, [this](cli::Runner& runner) {
            runner.extensions().commands["probe"] = [this](cli::Runner& r, const cli::Args&) {
                seen.push_back(r.session().engine().activeSceneIndex());
            };
            runner.extensions().setupCommands["probe"] = true;
        });
    }
    std::vector<int> seen;
};

TEST_F(RunnerTest, SetUpCommandsRunBeforeTheLaunch) {
    ASSERT_EQ(probeRun("probe\n"
                  "pref set \"Coins\" int 5\n"
                  "probe\n"
                  "set Constantss.isGamePaused true\n"
                  "probe\n"
                  "override AdmobAdsManager.enableTestAds true\n"
                  "probe\n"
                  "net lan\n"
                  "probe\n"
                  "clock +1\n"
                  "probe\n"
                  "random 3\n"
                  "probe\n"
                  "frames 1\n"
                  "probe\n"),
              0);
    const int before = seen.front();
    ASSERT_EQ(seen.size(), 8u);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(seen[i], before) << "probe " << i << " came after a launch";
    EXPECT_EQ(seen[7], 0) << "frames launches the game";
    EXPECT_NE(before, 0);
}

TEST_F(RunnerTest, ANameNoTableHoldsIsAFieldCheckOrAnUnknownCommand) {
    EXPECT_EQ(run("expect Constantss.adsRemoteConfigStatus == \"1\"\n"), 0);
    EXPECT_EQ(run("expect Constantss.adsRemoteConfigStatus == \"0\"\n"), 1);
    EXPECT_EQ(run("expect nosuchcheck 1\n"), 2);
    EXPECT_EQ(run("nosuchcommand 1\n"), 2);
}

}  // namespace
