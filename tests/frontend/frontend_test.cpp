// The whole window at work: what the front-end adds over the drawn scene (the
// rain's streaks), read back from a real frame; no window without a display,
// and no screenshot without a game attached.
#include "frontend/frontend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/render/render.h"
#include "frontend/window_fixture.h"

namespace {

using frontend_test::boxScene;
using frontend_test::kH;
using frontend_test::kW;
using frontend_test::Render;

TEST_F(Render, RainStreaksTheView) {
    show(boxScene());
    frontend_test::Picture dry = shot_;
    engine().render().rain = true;
    shoot();
    int changed = 0;
    for (std::size_t i = 0; i < dry.rgba.size(); i += 4) changed += dry.rgba[i] != shot_.rgba[i];
    EXPECT_GT(changed, kW * kH / 4) << "the veil and the streaks";
}

TEST_F(Render, AScreenshotNeedsAnAttachedGame) {
    const std::filesystem::path png = dataDir / "detached.png";
    EXPECT_FALSE(window_->screenshot(png.string()));
    EXPECT_FALSE(std::filesystem::exists(png));
    window_->attach(engine());
    EXPECT_TRUE(window_->screenshot(png.string()));
    window_->detach();
    EXPECT_TRUE(std::filesystem::exists(png));
    std::filesystem::remove(png);
    EXPECT_FALSE(window_->screenshot(png.string())) << "detached again";
    EXPECT_FALSE(std::filesystem::exists(png));
}

// Sets (or, with no value, unsets) an environment variable for a scope.
class EnvValue {
public:
    EnvValue(const char* name, const char* value) : name_(name) {
        if (const char* was = std::getenv(name)) was_ = was;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvValue() {
        if (was_) setenv(name_, was_->c_str(), 1);
        else unsetenv(name_);
    }
    EnvValue(const EnvValue&) = delete;
    EnvValue& operator=(const EnvValue&) = delete;

private:
    const char* name_;
    std::optional<std::string> was_;
};

TEST(Frontend, WithoutADisplayNoWindowOpensAndItSaysWhy) {
    const std::optional<std::string> cases[][2] = {{std::nullopt, std::nullopt}, {"", std::nullopt}, {std::nullopt, ""}, {"", ""}};
    for (const auto& c : cases) {
        EnvValue x11("DISPLAY", c[0] ? c[0]->c_str() : nullptr), wayland("WAYLAND_DISPLAY", c[1] ? c[1]->c_str() : nullptr),
            asked("SDL_VIDEODRIVER", nullptr);
        frontend::Options o;
        o.contentDir = SANDCREST_CONTENT_DIR;
        o.hidden = true;
        o.mute = true;
        std::string why;
        EXPECT_EQ(frontend::Frontend::open(o, why), nullptr);
        EXPECT_EQ(why, "no display (DISPLAY and WAYLAND_DISPLAY are not set)");
    }
}

}  // namespace
