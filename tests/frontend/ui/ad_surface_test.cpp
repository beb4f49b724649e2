// The ads SDK stand-ins as the player sees them: when a full-screen ad's close
// button and reward come, what the surface reads from the session's stand-ins,
// and the player's answer on the consent form passed on as given.
#include "frontend/ui/ad_surface.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/sim/sim_consent.h"
#include "platform/sim/sim_mobile_ads.h"
#include "support/game_fixture.h"

namespace {

using frontend::AdFullScreen;

TEST(AttendedAd, CloseComesAfterADelayAndARewardedAdCountsDownToItsReward) {
    using frontend::AttendedAd;
    struct Case {
        const char* name;
        AdFullScreen ad;
        bool closeShown;
        int secondsToReward;
        bool payNow;
    };
    const double d = AttendedAd::kCloseDelay, r = AttendedAd::kRewardSeconds;
    const Case cases[] = {
        {"interstitial, just up", {"interstitial", 0.0}, false, 0, false},
        {"interstitial, after the delay", {"interstitial", d}, true, 0, false},
        {"rewarded, just up", {"rewarded", 0.0, true, false}, false, static_cast<int>(r), false},
        {"rewarded, a part second left", {"rewarded", r - 0.2, true, false}, true, 1, false},
        {"rewarded, counted down", {"rewarded", r, true, false}, true, 0, true},
        {"rewarded, paid", {"rewarded", r + 3, true, true}, true, 0, false},
        {"rewarded interstitial, early", {"rewarded-interstitial", d + 0.1, true, false}, true,
         static_cast<int>(std::ceil(r - d - 0.1)), false},
    };
    for (const Case& c : cases) {
        AttendedAd a = frontend::attendedAd(c.ad);
        EXPECT_EQ(a.closeShown, c.closeShown) << c.name;
        EXPECT_EQ(a.secondsToReward, c.secondsToReward) << c.name;
        EXPECT_EQ(a.payNow, c.payNow) << c.name;
    }
}

class SimSurface : public testing_support::GameFixture {};

TEST_F(SimSurface, ReadsTheSessionsStandIns) {
    auto surface = frontend::makeAdSurface(engine());
    EXPECT_TRUE(surface->banners().empty());
    EXPECT_FALSE(surface->fullScreenAd());
    EXPECT_FALSE(surface->consentForm());
    auto* sdk = sc::MobileAdsSdk::current();
    ASSERT_NE(sdk, nullptr);
    auto view = sdk->CreateBannerView("unit-1", sc::AdSize::Banner(), sc::AdPosition::Bottom);
    view->LoadAd({});
    view->Show();
    auto banners = surface->banners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].label, "banner");
    EXPECT_FLOAT_EQ(banners[0].w, 320);
    EXPECT_FLOAT_EQ(banners[0].y + banners[0].h, 720) << "at the bottom of the stand-in's screen";
    EXPECT_FLOAT_EQ(banners[0].x + banners[0].w / 2, 640) << "centred";
    view->Hide();
    EXPECT_TRUE(surface->banners().empty());

    // A player in the window: the rewarded ad neither closes nor pays by itself.
    surface->setAttended(true);
    std::shared_ptr<sc::RewardedAd> ad;
    sdk->LoadRewarded("unit-r", {}, [&](std::shared_ptr<sc::RewardedAd> a, std::optional<sc::LoadAdError>) { ad = a; });
    runSeconds(1);
    ASSERT_TRUE(ad);
    int paid = 0;
    ad->Show([&](sc::Reward) { ++paid; });
    runSeconds(sc::SimMobileAds::kDefaultAutoClose + 1);
    auto shown = surface->fullScreenAd();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->rewardedKind);
    EXPECT_GE(shown->shownFor, sc::SimMobileAds::kDefaultAutoClose + 0.9);
    surface->closeAd();
    runFrames(2);
    EXPECT_FALSE(surface->fullScreenAd());
    EXPECT_EQ(paid, 0) << "closed before the reward: nothing is paid";
    std::vector<std::string> lines;
    surface->debugLines(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("ads SDK: ", 0), 0u) << lines[0];
}

// The form comes up as the consent SDK shows it; either answer takes it away
// and is the choice the device remembers.
TEST_F(SimSurface, TheConsentFormsAnswerIsTheChoiceMade) {
    auto surface = frontend::makeAdSurface(engine());
    auto* consent = dynamic_cast<sc::SimConsent*>(sc::ConsentSdk::current());
    ASSERT_NE(consent, nullptr);
    consent->setRequired(true);
    consent->setFormAvailable(true);
    struct Case {
        int choice;
        sc::SimConsent::Choice remembered;
        const char* inspected;
    };
    const Case cases[] = {{1, sc::SimConsent::Choice::Refused, ", consent refused"},
                          {0, sc::SimConsent::Choice::Given, ", consent given"}};
    for (const Case& c : cases) {
        consent->Update({}, [](std::optional<sc::FormError>) {});
        runSeconds(1);
        std::shared_ptr<sc::ConsentForm> form;
        consent->LoadConsentForm([&](std::shared_ptr<sc::ConsentForm> f, std::optional<sc::FormError>) { form = f; });
        runSeconds(1);
        ASSERT_TRUE(form);
        consent->ShowConsentForm(form, [](std::optional<sc::FormError>) {});
        auto shown = surface->consentForm();
        ASSERT_TRUE(shown) << "choice " << c.choice;
        EXPECT_EQ(shown->choices, (std::vector<std::string>{"Consent", "Do not consent"}));
        MediationSnapshot on;
        surface->inspect(on);
        EXPECT_NE(on.consent.find(", form on screen"), std::string::npos) << on.consent;
        surface->chooseConsent(c.choice);
        runFrames(2);
        EXPECT_FALSE(surface->consentForm()) << "choice " << c.choice;
        EXPECT_EQ(consent->choice(), c.remembered) << "choice " << c.choice;
        MediationSnapshot after;
        surface->inspect(after);
        EXPECT_EQ(after.consent, c.inspected);
    }
}

}  // namespace
