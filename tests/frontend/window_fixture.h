#pragma once
// Real frames read back from a hidden window on the display (Mesa's software
// renderer under xvfb-run): scenes built from JSON, one screenshot each. The
// window is opened once for each test suite and drawn through
// Frontend::screenshot, so a picture is exactly what the window shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/frontend.h"
#include "frontend/hidden_window.h"
#include "frontend/png_file.h"
#include "support/game_fixture.h"

namespace frontend_test {

inline constexpr int kW = 320, kH = 180;

struct Rgb {
    int r, g, b;
};

class Render : public testing_support::GameFixture {
protected:
    static void SetUpTestSuite() { window_ = openHiddenWindow(kW, kH, why_); }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(window_) << "no window: " << why_;
    }

    // Loads the scene, runs a frame and takes a picture of it.
    void show(const std::string& json) {
        loadSceneText(json);
        runFrames(1);
        shoot();
    }
    void shoot() {
        std::string path = (dataDir / "shot.png").string();
        window_->attach(engine());
        bool ok = window_->screenshot(path);
        window_->detach();
        ASSERT_TRUE(ok);
        auto img = frontend_test::readPng(path);
        ASSERT_TRUE(img);
        ASSERT_EQ(img->w, kW);
        ASSERT_EQ(img->h, kH);
        shot_ = std::move(*img);
    }
    Rgb at(int x, int y) const {
        const auto* p = &shot_.rgba[static_cast<std::size_t>((y * shot_.w + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    static bool reddish(Rgb c) { return c.r > 70 && c.r > 2 * c.g && c.r > 2 * c.b; }
    static bool bluish(Rgb c) { return c.b > 70 && c.b > 2 * c.r && c.b > 2 * c.g; }
    static int luma(Rgb c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

    inline static std::unique_ptr<frontend::Frontend> window_;
    inline static std::string why_;
    frontend_test::Picture shot_;
};

// A camera 5 m behind the origin looking along +Z at a 2 m red box.
inline std::string boxScene(const std::string& extra = "", const std::string& boxFields = "") {
    return R"({ "name": "Box", "objects": [
      { "name": "Eye", "position": [0, 1, -5], "components": [ { "type": "Camera" } ] },
      { "name": "Box", "position": [0, 1, 0], "components": [ { "type": "Shape", "fields": { "size": [2, 2, 2], "color": [0.9, 0.1, 0.1, 1])" +
           boxFields + R"( } } ] })" + extra + "] }";
}

}  // namespace frontend_test
