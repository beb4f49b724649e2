// The debug overlay (F1): nothing drawn or asked while it is closed; open, the
// status, each section's own lines, the saved keys and the last lines of the
// log, and the windows other parts add, placed side by side. The text is read
// as ImGui logs it: "### title ###" for a header, "| a | b |" for a table row.
#include "frontend/debug/debug_overlay.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "frontend/imgui_text.h"
#include "support/game_fixture.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
bool blank(const std::string& text) { return text.find_first_not_of('\n') == std::string::npos; }

class DebugOverlayTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        sc::Log::clear();
        overlay.addSection("Vehicle", [this](std::vector<std::string>& l) {
            ++fills;
            l.push_back("speed 42 km/h");
        });
        overlay.addSection("Ads", [this](std::vector<std::string>& l) {
            ++fills;
            l.push_back("ads SDK: none");
        });
    }
    std::string frames(int n) {
        return ui.frames(n, [&] { overlay.frame({"scene Arena", "frame 16.7 ms"}); });
    }

    frontend_test::ImGuiText ui;
    frontend::DebugOverlay overlay;
    int fills = 0;
};

TEST_F(DebugOverlayTest, ClosedItDrawsNothingAndAsksNothing) {
    int drawn = 0;
    overlay.addWindow("Mediation", [&] { ++drawn; });
    EXPECT_FALSE(overlay.visible());
    EXPECT_TRUE(blank(frames(2)));
    EXPECT_EQ(fills, 0);
    EXPECT_EQ(drawn, 0);
    overlay.toggle();
    EXPECT_TRUE(overlay.visible());
    EXPECT_FALSE(blank(frames(2)));
    EXPECT_EQ(fills, 4) << "each section filled once a frame";
    EXPECT_EQ(drawn, 2) << "each window drawn once a frame";
    overlay.toggle();
    EXPECT_TRUE(blank(frames(2)));
    EXPECT_EQ(fills, 4);
    EXPECT_EQ(drawn, 2);
}

TEST_F(DebugOverlayTest, OpenItShowsTheStatusEachSectionsOwnLinesAndTheSavedKeys) {
    overlay.toggle();
    std::string text = frames(2);
    EXPECT_TRUE(has(text, "\nscene Arena\nframe 16.7 ms\n")) << text;
    EXPECT_TRUE(has(text, "### Vehicle ###\nspeed 42 km/h\n### Ads ###\nads SDK: none\n")) << "each section its own lines, in order\n" << text;
    EXPECT_TRUE(has(text, "### Saved keys ###\nno saved keys")) << text;

    prefs().setInt("Coins", 1200);
    prefs().setFloat("EffectsVolume", 0.5f);
    prefs().setString("PlayerName", "Dune");
    text = frames(2);
    EXPECT_FALSE(has(text, "no saved keys")) << text;
    EXPECT_TRUE(has(text, "| Coins | int | 1200 |\n| EffectsVolume | float | 0.5 |\n| PlayerName | string | Dune |")) << text;
}

TEST_F(DebugOverlayTest, TheLogShowsItsLastLinesOnly) {
    const std::size_t extra = 30;
    for (std::size_t i = 0; i < frontend::DebugOverlay::kLogTail + extra; ++i) sc::Log::info("entry " + std::to_string(i) + ".");
    overlay.toggle();
    const std::string text = frames(2);
    EXPECT_TRUE(has(text, "\nentry " + std::to_string(frontend::DebugOverlay::kLogTail + extra - 1) + ".")) << "the newest";
    EXPECT_TRUE(has(text, "entry " + std::to_string(extra) + ".")) << "the oldest of the tail";
    EXPECT_FALSE(has(text, "entry " + std::to_string(extra - 1) + ".")) << "one before the tail";
    EXPECT_FALSE(has(text, "entry 0.")) << text.substr(0, 2000);
}

TEST_F(DebugOverlayTest, AddedWindowsOpenBesideTheOverlayEachALittleFurtherOn) {
    std::vector<float> x;
    std::vector<std::string> titles;
    for (const char* title : {"Mediation", "Second"}) {
        overlay.addWindow(title, [&, title] {
            x.push_back(ImGui::GetWindowPos().x);
            titles.push_back(title);
            ImGui::LogToClipboard();  // ImGui stopped logging at the overlay's End
            ImGui::TextUnformatted((std::string("inside ") + title).c_str());
        });
    }
    overlay.toggle();
    const std::string text = frames(1);
    ASSERT_EQ(titles, (std::vector<std::string>{"Mediation", "Second"}));
    EXPECT_FLOAT_EQ(x[0], 480) << "right of the overlay's 460 px";
    EXPECT_FLOAT_EQ(x[1], 520);
    EXPECT_TRUE(has(text, "inside Mediation")) << text;
    EXPECT_TRUE(has(text, "inside Second")) << text;
}

}  // namespace
