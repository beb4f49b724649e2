// The banner-safety script (tests/scenarios/layout_banner_safe_area.scn) on the
// window shapes a desktop player has: every widget it names stays clear of the
// banners, which sit at the screen's edges, on each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "support/sandcrest_binary.h"

namespace {

TEST(LayoutShapes, NoBannerCoversAWidgetInAnyWindowShape) {
    std::ifstream in(std::string(SANDCREST_TEST_DIR) + "/scenarios/layout_banner_safe_area.scn");
    ASSERT_TRUE(in);
    std::stringstream script;
    script << in.rdbuf();
    auto dir = std::filesystem::temp_directory_path() / ("sandcrest-shapes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* shape : {"1024 768", "1280 720", "1920 1080", "2560 1080", "1280 1024"}) {
        SCOPED_TRACE(shape);
        auto path = dir / "shape.scn";
        std::ofstream(path) << "ads screen " << shape << "\n" << script.str();
        testing_support::BinaryRun r = testing_support::runSandcrest("sim --quiet \"" + path.string() + "\"");
        EXPECT_EQ(r.code, 0) << r.out;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
