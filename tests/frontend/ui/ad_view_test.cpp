// The ads as the player sees them drawn: what a click on the full-screen ad,
// its close button or the consent form does, and where banners are drawn.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>

#include "frontend/imgui_text.h"
#include "frontend/ui/ad_surface.h"
#include "frontend/ui/ad_view.h"

namespace {

using frontend::AdBanner;
using frontend::AdConsentForm;
using frontend::AdFullScreen;

// A surface the test sets, counting what the player did.
class FakeSurface final : public frontend::AdSurface {
public:
    std::vector<AdBanner> shown;
    std::optional<AdFullScreen> ad;
    std::optional<AdConsentForm> form;
    int closes = 0, clicks = 0, rewards = 0, lastChoice = -1;

    std::vector<AdBanner> banners() override { return shown; }
    std::optional<AdFullScreen> fullScreenAd() override { return ad; }
    void closeAd() override { ++closes; }
    void clickAd() override { ++clicks; }
    void rewardAd() override { ++rewards; }
    void setAttended(bool) override {}
    std::optional<AdConsentForm> consentForm() override { return form; }
    void chooseConsent(int choice) override { lastChoice = choice; }
    void debugLines(std::vector<std::string>&) override {}
};

class AdDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        frontend_test::headlessImGui([this] { fonts.load(SANDCREST_CONTENT_DIR); });
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // A click released at screen point (x, y) (origin top left, 1280 x 720).
    void clickAt(float x, float y, bool interactive = true) {
        frontend::Pointer p;
        p.x = x;
        p.y = y;
        p.released = true;
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        view.frame(surface, frontend::CanvasMapping::forWindow(1280, 720), p, interactive, ImGui::GetBackgroundDrawList(),
                   ImGui::GetForegroundDrawList(), fonts);
        ImGui::Render();
    }

    FakeSurface surface;
    frontend::AdView view;
    frontend::UiFonts fonts;
};

TEST_F(AdDrawing, TheFullScreenAdClosesFromItsButtonAndClicksFromItsPanel) {
    clickAt(640, 360);
    EXPECT_FALSE(view.modal());
    surface.ad = AdFullScreen{"interstitial", 0.5};
    clickAt(1195, 52);  // where the close button comes, top right
    EXPECT_TRUE(view.modal());
    EXPECT_EQ(surface.closes, 0) << "the close button waits a moment";
    surface.ad->shownFor = frontend::AttendedAd::kCloseDelay;
    clickAt(1195, 52);
    EXPECT_EQ(surface.closes, 1);
    EXPECT_EQ(surface.clicks, 0);
    clickAt(640, 360);  // the ad itself
    EXPECT_EQ(surface.clicks, 1);
    clickAt(100, 700);  // outside both
    clickAt(1195, 52, /*interactive=*/false);  // a script drives: drawn, not clicked
    EXPECT_EQ(surface.closes, 1);
    EXPECT_EQ(surface.clicks, 1);
}

TEST_F(AdDrawing, ARewardedAdIsPaidWhenItsCountdownRunsOutInTheWindowOnly) {
    surface.ad = AdFullScreen{"rewarded", frontend::AttendedAd::kRewardSeconds - 1, true, false};
    clickAt(100, 700);
    EXPECT_EQ(surface.rewards, 0);
    surface.ad->shownFor = frontend::AttendedAd::kRewardSeconds;
    clickAt(100, 700, /*interactive=*/false);
    EXPECT_EQ(surface.rewards, 0) << "a script pays by its own rules";
    clickAt(100, 700);
    EXPECT_EQ(surface.rewards, 1);
}

TEST_F(AdDrawing, TheConsentFormPassesTheChoiceOn) {
    surface.form = AdConsentForm{"Your privacy", "text", {"Consent", "Do not consent"}};
    // Two buttons side by side along the bottom of the 600 x 400 dialog.
    clickAt(500, 525);
    EXPECT_TRUE(view.modal());
    EXPECT_EQ(surface.lastChoice, 0);
    clickAt(790, 525);
    EXPECT_EQ(surface.lastChoice, 1);
    clickAt(640, 300);  // the text: no choice
    EXPECT_EQ(surface.lastChoice, 1);
}

TEST_F(AdDrawing, BannersAreDrawnOnlyWhereTheyAre) {
    clickAt(0, 0);
    int before = ImGui::GetDrawData()->TotalVtxCount;
    surface.shown.push_back({"banner", 480, 670, 320, 50, true});
    clickAt(0, 0);
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, before);
    EXPECT_FALSE(view.modal()) << "banners take no pointer from the game";
}

// A banner says its real size: the pixels it takes in this window.
TEST(BannerCaption, GivesTheSizeInWindowPixels) {
    struct Case {
        float windowW, windowH;
        const char* want;
    };
    const Case cases[] = {
        {1280, 720, "Ad - adaptive-banner 1280x90"},
        {1024, 768, "Ad - adaptive-banner 1024x72"},
        {1920, 1080, "Ad - adaptive-banner 1920x135"},
        {2560, 1080, "Ad - adaptive-banner 2560x135"},
    };
    for (const Case& c : cases) {
        frontend::CanvasMapping m = frontend::CanvasMapping::forWindow(c.windowW, c.windowH);
        // The stand-in gives whole units: 1707 for a canvas 1706.67 wide.
        frontend::AdBanner b{"adaptive-banner", 0, 0, std::round(m.canvasW), 90, true};
        frontend::PixelRect r = frontend::bannerRect(b, m);
        EXPECT_EQ(frontend::bannerCaption(b, r), c.want);
        EXPECT_NEAR(r.y0, 0, 1e-3f) << "at the top edge of a " << c.windowW << "x" << c.windowH << " window";
    }
    frontend::AdBanner loading{"banner", 0, 0, 320, 50, false};
    EXPECT_EQ(frontend::bannerCaption(loading, {0, 0, 320, 50}), "Ad - banner 320x50 (loading)");
}

}  // namespace
