// The runner's `expect uncovered`: a visible widget under a banner fails with
// where both are, and a hidden widget fails as not visible, banner or none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/sim/runner.h"
#include "engine/app/engine.h"
#include "engine/io/data_dir.h"
#include "engine/ui/canvas_layout.h"
#include "game/game.h"

namespace {

TEST(RunnerCoverCheck, AWidgetUnderABannerOrHiddenIsNotUncovered) {
    const auto dir = sc::makeTempDataDir();
    const auto script = dir / "s.scn";
    std::ofstream(script) << "until scene \"Main\" 15\n"
                             "frames 2\n"
                             "expect uncovered #ProfileClose\n"
                             "press #ProfileClose\n"
                             "expect visible #ProfileClose false\n"
                             "expect uncovered #ProfileClose\n";
    cli::RunnerOptions o;
    o.contentDir = SANDCREST_CONTENT_DIR;
    o.quiet = true;
    o.summary = false;
    // A banner over the whole screen, put back after every frame whatever the ads show.
    const sc::CanvasLayout::Cover everything{0.5f, 1, 0, sc::UiRect::kCanvasH};  // full width, full height
    o.onFrame = [&](game::GameSession& session) { session.engine().canvasLayout().setCovers({everything}); };
    int code = 0;
    testing::internal::CaptureStdout();
    {
        cli::Runner runner(o);
        code = runner.run({script.string()});
    }
    const std::string out = testing::internal::GetCapturedStdout();
    std::filesystem::remove_all(dir);
    EXPECT_EQ(code, 1) << out;
    const std::string s = script.string();
    EXPECT_NE(out.find(s + ":3: expected uncovered #ProfileClose got under a banner at 0 0 1280x720 (widget at "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(s + ":6: expected uncovered #ProfileClose got not visible\n"), std::string::npos) << out;
    EXPECT_EQ(out.find(s + ":5:"), std::string::npos) << out;
}

}  // namespace
