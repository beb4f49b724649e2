// `sandcrest play --script ... --screenshot`: the launch scene drawn in a real
// window and written to PNG, checked where its layout puts things; and `play`
// without a display falling back to the headless demo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/io/data_dir.h"
#include "engine/io/preference_store.h"
#include "frontend/png_file.h"
#include "frontend/ui/canvas.h"
#include "game/game.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string out;
};

Outcome run(const std::string& command) {
    Outcome r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

struct Rgb {
    int r, g, b;
};

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override { dir_ = sc::makeTempDataDir(); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Plays the launch script at a window size and reads the picture back.
    void shoot(const std::string& size) {
        std::string png = (dir_ / "launch.png").string();
        Outcome r = run(std::string("\"") + SANDCREST_BINARY + "\" play --mute --size " + size + " --script \"" +
                        SANDCREST_TEST_DIR + "/frontend/launch.scn\" --screenshot \"" + png + "\"");
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("2 passed, 0 failed"), std::string::npos) << r.out;
        auto img = frontend_test::readPng(png);
        ASSERT_TRUE(img) << "no readable picture written\n" << r.out;
        image_ = std::move(*img);
    }
    Rgb at(int x, int y) const {
        x = std::clamp(x, 0, image_.w - 1);
        y = std::clamp(y, 0, image_.h - 1);
        const auto* p = &image_.rgba[static_cast<std::size_t>((y * image_.w + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    static Rgb rgb(sc::Color c) {
        return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                static_cast<int>(std::lround(c.b * 255))};
    }
    static bool same(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3; }

    fs::path dir_;
    frontend_test::Picture image_;
};

// The launch scene's layout as the game has it a few frames in: what the
// script shows in the window, computed here headless.
struct LaunchLayout {
    std::vector<frontend::CanvasItem> items;
    std::unique_ptr<game::GameSession> session;
};

// A canvas point is covered by an item drawn after `index`.
bool coveredAfter(const std::vector<frontend::CanvasItem>& items, std::size_t index, float cx, float cy) {
    for (std::size_t k = index + 1; k < items.size(); ++k) {
        const auto& b = items[k].box;
        if (cx >= b.x - 4 && cx <= b.x + b.w + 4 && cy >= b.y - 4 && cy <= b.y + b.h + 4) return true;
    }
    return false;
}

TEST_F(Screenshot, TheLaunchSceneIsWhereItsLayoutPutsIt) {
    fs::path data = dir_ / "layout";
    fs::create_directories(data);
    sc::Random::seed(1);  // as the runner does
    game::GameSession session(game::SessionConfig{SANDCREST_CONTENT_DIR, data});
    ASSERT_TRUE(session.launch());
    for (int i = 0; i < 3; ++i) session.engine().tick(1.0 / 60);
    struct Case {
        const char* size;
        int w, h;
    };
    for (const Case& c : {Case{"1280x720", 1280, 720}, Case{"1000x700", 1000, 700}, Case{"1024x768", 1024, 768}, Case{"2560x1080", 2560, 1080}}) {
        SCOPED_TRACE(c.size);
        shoot(c.size);
        ASSERT_EQ(image_.w, c.w);
        ASSERT_EQ(image_.h, c.h);
        frontend::CanvasMapping map = frontend::CanvasMapping::forWindow(static_cast<float>(c.w), static_cast<float>(c.h));
        // The canvas has the window's shape, as the window sets it.
        session.engine().canvasLayout().setSize(map.canvasW, map.canvasH);
        auto items = frontend::collectCanvas(session.engine().world());
        ASSERT_FALSE(items.empty());
        // The launch scene sits on a full-canvas panel of one colour.
        const auto& back = items.front();
        auto* backRect = back.object->getComponent<sc::UiRect>();
        ASSERT_FLOAT_EQ(back.box.w, map.canvasW);
        ASSERT_FLOAT_EQ(back.box.h, map.canvasH);
        ASSERT_EQ(backRect->color.a, 1);
        Rgb background = rgb(backRect->color);

        // Not blank: many colours.
        std::set<int> colours;
        for (std::size_t i = 0; i < image_.rgba.size(); i += 4 * 7)
            colours.insert(image_.rgba[i] << 16 | image_.rgba[i + 1] << 8 | image_.rgba[i + 2]);
        EXPECT_GT(colours.size(), 20u);

        // The background colour wherever nothing else is laid over it.
        int checked = 0;
        for (float cy = 10; cy < map.canvasH; cy += 35) {
            for (float cx = 10; cx < map.canvasW; cx += 35) {
                if (coveredAfter(items, 0, cx, cy)) continue;
                frontend::PixelRect r = map.toWindow({cx, cy, 0, 0});
                Rgb got = at(static_cast<int>(r.x0), static_cast<int>(r.y0));
                EXPECT_TRUE(same(got, background)) << "canvas " << cx << "," << cy << ": " << got.r << " " << got.g << " " << got.b;
                ++checked;
            }
        }
        EXPECT_GT(checked, 200) << "most of the launch canvas is bare background";

        // Every text is drawn inside its own rect.
        for (const auto& item : items) {
            auto* t = item.object->getComponent<sc::Text>();
            if (!t || t->text.empty() || !t->enabled()) continue;
            frontend::PixelRect r = map.toWindow(item.box);
            int ink = 0;
            for (int y = static_cast<int>(r.y0); y < static_cast<int>(r.y1); ++y)
                for (int x = static_cast<int>(r.x0); x < static_cast<int>(r.x1); ++x) {
                    Rgb p = at(x, y);
                    ink += std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) > 150;
                }
            EXPECT_GT(ink, 20) << "the text \"" << t->text << "\" of " << item.object->path();
        }

        // Outside the canvas (above and below it here) the 3D view shows: the day sky at the top.
        frontend::PixelRect area = map.canvasArea();
        if (area.y0 >= 4) {
            Rgb sky = at(c.w / 2, 1);
            EXPECT_FALSE(same(sky, background));
            EXPECT_GT(sky.b, sky.r + 30) << sky.r << " " << sky.g << " " << sky.b;
        } else {
            EXPECT_TRUE(same(at(1, 1), background)) << "the canvas reaches the corner";
        }
    }
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

TEST_F(Screenshot, WithoutADisplayPlayRunsTheDemoHeadless) {
    const std::string play = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \"") + SANDCREST_BINARY +
                             "\" play --mute --data-dir \"" + dir_.string() + "\"";
    Outcome r = run(play);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), 6u) << r.out;
    EXPECT_EQ(got[0], "sandcrest: no display (DISPLAY and WAYLAND_DISPLAY are not set); playing the demo headless");
    // One line per level as it ends: arena 1 to 3 paying 200, 400 and 600, then the first cargo level.
    const char* levels[] = {
        R"(Level 1 \(arena, (day|night, rain)\): won in [1-9][0-9]?\.[0-9] s, \+200 coins \(200 in all\))",
        R"(Level 2 \(arena, (day|night, rain)\): won in [1-9][0-9]?\.[0-9] s, \+400 coins \(600 in all\))",
        R"(Level 3 \(arena, (day|night, rain)\): won in [1-9][0-9]?\.[0-9] s, \+600 coins \(1,200 in all\))",
        R"(Level 1 \(cargo, box\): delivered in [1-9][0-9]?\.[0-9] s, \+0 coins \(1,200 in all\))",
    };
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::regex_match(got[1 + i], std::regex(levels[i]))) << got[1 + i];
    EXPECT_EQ(got[5].rfind("Demo over: 4 of 4 levels won, 1,200 coins, ", 0), 0u) << got[5];
    // The drive the levels add up to, then the real time the demo took to play it
    // (never "0.0 s": a faster demo was played in "under 0.1 s").
    EXPECT_TRUE(std::regex_search(got[5], std::regex(R"(coins, ([1-9][0-9]* min )?[0-9]+ s of driving, )"
                                                     R"(played in (under 0\.1|[0-9]+\.[0-9]) s; the log is in )")))
        << got[5];
    EXPECT_EQ(got[5].find("played in 0.0 s"), std::string::npos) << got[5];
    EXPECT_NE(got[5].find("; the log is in " + (dir_ / "sandcrest.log").string()), std::string::npos) << got[5];

    // The debug log went to the file, not to the screen; the player's saved keys were not touched.
    std::ifstream log(dir_ / "sandcrest.log");
    std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("GG >> Admob:AttemptingInit"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / sc::kPreferenceFileName));

    // --verbose echoes the log as well, around the same level lines.
    Outcome verbose = run(play + " --verbose");
    EXPECT_EQ(verbose.code, 0) << verbose.out;
    EXPECT_NE(verbose.out.find("\nGG >> Admob:AttemptingInit\n"), std::string::npos) << verbose.out;
    for (int i = 1; i <= 5; ++i) EXPECT_NE(verbose.out.find(got[i].substr(0, 30)), std::string::npos) << got[i];
}

TEST_F(Screenshot, AScreenshotNeedsAWindow) {
    std::string png = (dir_ / "none.png").string();
    Outcome r = run(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \"") + SANDCREST_BINARY +
                "\" play --quiet --script \"" + SANDCREST_TEST_DIR + "/frontend/launch.scn\" --screenshot \"" + png + "\"");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("no screenshot without a window"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(png));
}

}  // namespace
