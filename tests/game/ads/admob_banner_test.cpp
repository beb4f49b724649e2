// The banners of the ad manager against a hand-driven ads SDK: views, the result
// handlers of every kind and tier, shows, the remembered corner and the hides.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/ads/ad_formats_support.h"
#include "game/ads/admob_ads_manager.h"

namespace {

using adstest::FakeBanner;
using adstest::FormatsTest;
using M = AdmobAdsManager;
using Kind = M::BannerKind;
using Tier = M::Tier;
using S = AdLoadingStatus;

// Returns a reference to the manager's static flag, so the helpers below can both read and write
// it. The flags are shared by the whole process and not tied to one manager object.
bool& flag(Kind k, Tier t) {
    switch (k) {
        case Kind::Small:
            return t == Tier::High ? M::SmallBanner_High_Ecpm : t == Tier::Medium ? M::SmallBanner_Medium_Ecpm : M::SmallBanner_LowEcpm;
        case Kind::Adaptive:
            return t == Tier::High     ? M::smallAdaptiveBanner_High_Ecpm
                   : t == Tier::Medium ? M::SmallAdaptiveBanner_Medium_Ecpm
                                       : M::SmallAdaptiveBanner_Low_Ecpm;
        // The medium kind leaves the switch and is answered by the return below it, which also
        // gives the function a result on every path.
        case Kind::Medium: break;
    }
    return t == Tier::High ? M::MediumBanner_High_Ecpm : t == Tier::Medium ? M::MediumBanner_Medium_Ecpm : M::MediumBanner_Low_Ecpm;
}

void setFlags(Kind k, Tier t) {
    // Writes all three flags, true for `t` and false for the others, so exactly one tier is
    // current afterwards whatever was set before.
    for (Tier x : {Tier::High, Tier::Medium, Tier::Low}) flag(k, x) = x == t;
}

// The one tier whose flag is set, or none when zero or several are.
std::optional<Tier> flags(Kind k) {
    std::optional<Tier> only;
    int n = 0;
    for (Tier x : {Tier::High, Tier::Medium, Tier::Low})
        if (flag(k, x)) {
            only = x;
            ++n;
        }
    // Two flags set at once give none, just as no flag does, so a handler that sets the next tier
    // but forgets to clear the old one fails a comparison with the expected tier.
    return n == 1 ? only : std::nullopt;
}

// Small and adaptive banners share the "B-" units, so a unit id alone does not tell which of the
// two a view belongs to. Tests that look a view up by "B-H" rely on knowing which kind was loaded.
std::string unit(Kind k, Tier t) {
    return std::string(k == Kind::Medium ? "MB-" : "B-") + (t == Tier::High ? "H" : t == Tier::Medium ? "M" : "L");
}

// Each kind has one status for all its tiers, in contrast to the flags, which exist per tier. It
// is returned by reference because one case below presets it.
S& status(Kind k) {
    return k == Kind::Small ? M::smallBannerStatus : k == Kind::Adaptive ? M::smallAdaptiveBannerStatus : M::mediumBannerStatus;
}

bool ready(M& m, Kind k) {
    return k == Kind::Small ? m.IsSmallBannerReady() : k == Kind::Adaptive ? m.IsSmallAdaptiveBannerReady() : m.IsMediumBannerReady();
}

void load(M& m, Kind k) {
    if (k == Kind::Small) m.LoadSmallBanner();
    else if (k == Kind::Adaptive) m.LoadSmallAdaptiveBanner();
    else m.LoadMediumBanner();
}

const char* name(Kind k) { return k == Kind::Small ? "small" : k == Kind::Adaptive ? "adaptive" : "medium"; }

class BannerTest : public FormatsTest {
protected:
    // A view of kind `k` at tier `t`, just requested.
    std::shared_ptr<FakeBanner> viewAt(Kind k, Tier t) {
        // The flags are set first because the load picks its unit id from the tier that is current
        // when it is called.
        setFlags(k, t);
        std::size_t before = fake.banners.size();
        load(manager(), k);
        // A refused load makes no view, and back() would then return an older one. This check
        // reports that case, while the null below only covers a list that is empty altogether.
        EXPECT_EQ(fake.banners.size(), before + 1) << "no view was made";
        return fake.banners.empty() ? nullptr : fake.banners.back();
    }
};

// ---------------------------------------------------------------- loads

TEST_F(BannerTest, ALoadMakesAHiddenViewOfTheCurrentTierWithItsSizeAndPlace) {
    struct Case {
        Kind kind;
        Tier tier;
        int width, height;
        sc::AdSize::Kind size;
        sc::AdPosition at;
        const char* line;
    };
    const Case cases[] = {
        {Kind::Small, Tier::Medium, 320, 50, sc::AdSize::Kind::Standard, sc::AdPosition::Top,
         "GG >> Admob:smallBanner:LoadRequest_M_Ecpm"},
        {Kind::Adaptive, Tier::High, 1280, 0, sc::AdSize::Kind::AnchoredAdaptive, sc::AdPosition::Top,
         "GG >> Admob:smallAdaptiveBanner:LoadRequest_H_Ecpm"},
        {Kind::Medium, Tier::Low, 300, 250, sc::AdSize::Kind::MediumRectangle, sc::AdPosition::BottomLeft,
         "GG >> Admob:mediumBanner:LoadRequest_L_Ecpm"},
    };
    makeManager();
    initialise();
    for (const Case& c : cases) {
        // The initialisation already asked for an adaptive and a medium view, but neither has been
        // answered. A further load therefore still makes a new view, and viewAt returns that one.
        SCOPED_TRACE(name(c.kind));
        auto view = viewAt(c.kind, c.tier);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->unit, unit(c.kind, c.tier));
        EXPECT_EQ(view->size.width, c.width);
        EXPECT_EQ(view->size.height, c.height);
        EXPECT_EQ(view->size.kind, c.size);
        EXPECT_EQ(view->position, c.at);
        EXPECT_EQ(view->loads, 1);
        // A new fake view starts out visible, so false here proves that the load itself hid it.
        EXPECT_FALSE(view->visible) << "a loaded view waits hidden for a show";
        EXPECT_NE(status(c.kind), S::Loading) << "banner loads never set Loading";
        EXPECT_TRUE(logged(c.line));
    }
}

TEST_F(BannerTest, GuardsOfTheThreeLoads) {
    // Before initialisation only the adaptive banner is asked for; with NoAd none is.
    makeManager();
    // The adaptive load is the only one of the three that does not wait for the initialisation, so
    // one view is made, at the high tier a plain manager starts with.
    for (Kind k : {Kind::Small, Kind::Adaptive, Kind::Medium}) load(manager(), k);
    ASSERT_EQ(fake.banners.size(), 1u);
    EXPECT_EQ(fake.banners[0]->unit, "B-H");

    fresh(R"("AdTypes": "NoAd")");
    initialise();
    for (Kind k : {Kind::Small, Kind::Adaptive, Kind::Medium}) load(manager(), k);
    EXPECT_TRUE(fake.banners.empty());

    // Offline at the time of the load: nothing either.
    fresh();
    initialise();
    std::size_t before = fake.banners.size();
    engine().setInternetReachability(0);
    for (Kind k : {Kind::Small, Kind::Adaptive, Kind::Medium}) {
        // With a tier current for each kind, the missing connection is left as the reason for the
        // refusal and not a kind without a tier.
        setFlags(k, Tier::High);
        load(manager(), k);
    }
    EXPECT_EQ(fake.banners.size(), before);
}

TEST_F(BannerTest, ALoadedKindIsNotAskedForAgain) {
    makeManager();
    initialise();
    ASSERT_TRUE(fake.banner("B-H"));
    // Until this answer arrives, another load would make another view. The loaded event, with the
    // frame after it, is what makes the kind ready and closes the load.
    fake.banner("B-H")->loaded();
    runFrames(1);
    ASSERT_TRUE(manager().IsSmallAdaptiveBannerReady());
    std::size_t before = fake.banners.size();
    manager().LoadSmallAdaptiveBanner();
    EXPECT_EQ(fake.banners.size(), before);
}

// ---------------------------------------------------------------- view events

enum class Ev { Loaded, Failed, Clicked, Closed };

// Each of the 3 * 3 * 4 = 36 rows gets its own session, raises one event on one view and compares
// the state after a frame. For the adaptive kind a failure at high moves to medium and one at
// medium moves to low, each with a new request. A failure at low goes back to the starting tier,
// medium here, and requests nothing.
TEST_F(BannerTest, ViewEventsOfEveryKindAndTier) {
    // The banner settings start the adaptive and medium banners at the medium tier,
    // so that "reset" and "exactly high" differ; the small banner always starts high.
    struct Case {
        Kind kind;
        Tier tier;
        Ev ev;
        // For a low-tier row this tells a reset from staying put: a click on a low adaptive view
        // ends at medium, while a click on a low small view leaves low current.
        Tier flagsAfter;
        const char* line;
        std::optional<S> statusAfter;  // none: unchanged
        int readyAfter;                // -1: unchanged
        // Becomes true only when the low tier fails, and applies to the small and medium kinds.
        // The value in adaptive rows is not compared.
        bool failedAfter;
        bool nextRequested;
        const char* alsoWritten;  // the small banner's unconditional line, if any
    };
    // An empty value stands for "as before the event" and is resolved with value_or(before) in the
    // comparison below.
    const std::optional<S> same;
    const Case cases[] = {
        {Kind::Adaptive, Tier::High, Ev::Loaded, Tier::High, "GG >> Admob:smallAdaptiveBanner:Loaded_H_Ecpm", S::Loaded, 1, false, false, nullptr},
        {Kind::Adaptive, Tier::High, Ev::Failed, Tier::Medium, "GG >> Admob:smallAdaptiveBanner:NoInventory_H_Ecpm :: No fill.", S::NoInventory, 0, false, true, nullptr},
        {Kind::Adaptive, Tier::High, Ev::Clicked, Tier::High, "GG >> Admob:smallAdaptiveBanner:Displayed_H_Ecpm", same, -1, false, false, nullptr},
        {Kind::Adaptive, Tier::High, Ev::Closed, Tier::High, "GG >> Admob:smallAdaptiveBanner:Closed", same, -1, false, false, nullptr},
        {Kind::Adaptive, Tier::Medium, Ev::Loaded, Tier::Medium, "GG >> Admob:smallAdaptiveBanner:Loaded_M_Ecpm", S::Loaded, 1, false, false, nullptr},
        {Kind::Adaptive, Tier::Medium, Ev::Failed, Tier::Low, "GG >> Admob:smallAdaptiveBanner:NoInventory_M_Ecpm :: No fill.", S::NoInventory, 0, false, true, nullptr},
        {Kind::Adaptive, Tier::Medium, Ev::Clicked, Tier::Medium, "GG >> Admob:smallAdaptiveBanner:Displayed_H_Ecpm", same, -1, false, false, nullptr},
        {Kind::Adaptive, Tier::Medium, Ev::Closed, Tier::Medium, "GG >> Admob:smallAdaptiveBanner:Closed", same, -1, false, false, nullptr},
        {Kind::Adaptive, Tier::Low, Ev::Loaded, Tier::Low, "GG >> Admob:smallAdaptiveBanner:Loaded_L_Ecpm", S::Loaded, 1, false, false, nullptr},
        {Kind::Adaptive, Tier::Low, Ev::Failed, Tier::Medium, "GG >> Admob:smallAdaptiveBanner:NoInventory_L_Ecpm :: No fill.", S::NoInventory, 0, false, false, nullptr},
        {Kind::Adaptive, Tier::Low, Ev::Clicked, Tier::Medium, "GG >> Admob:smallAdaptiveBanner:Displayed_L_Ecpm", same, -1, false, false, nullptr},
        {Kind::Adaptive, Tier::Low, Ev::Closed, Tier::Medium, "GG >> Admob:smallAdaptiveBanner:Closed", same, -1, false, false, nullptr},

        {Kind::Medium, Tier::High, Ev::Loaded, Tier::High, "GG >> Admob:mediumBanner:Loaded_H_Ecpm", S::Loaded, 1, false, false, nullptr},
        {Kind::Medium, Tier::High, Ev::Failed, Tier::Medium, "GG >> Admob:mediumBanner:NoInventory_H_Ecpm :: No fill.", S::NotLoaded, 0, false, true, nullptr},
        {Kind::Medium, Tier::High, Ev::Clicked, Tier::High, "GG >> Admob:mediumBanner:Displayed_H_Ecpm", same, -1, false, false, nullptr},
        {Kind::Medium, Tier::High, Ev::Closed, Tier::High, "GG >> Admob:mediumBanner:Closed", same, -1, false, false, nullptr},
        {Kind::Medium, Tier::Medium, Ev::Loaded, Tier::Medium, "GG >> Admob:mediumBanner:Loaded_M_Ecpm", S::Loaded, 1, false, false, nullptr},
        {Kind::Medium, Tier::Medium, Ev::Failed, Tier::Low, "GG >> Admob:mediumBanner:NoInventory_M_Ecpm :: No fill.", S::NotLoaded, 0, false, true, nullptr},
        {Kind::Medium, Tier::Medium, Ev::Clicked, Tier::Medium, "GG >> Admob:mediumBanner:Displayed_M_Ecpm", same, -1, false, false, nullptr},
        {Kind::Medium, Tier::Medium, Ev::Closed, Tier::Medium, "GG >> Admob:mediumBanner:Closed", same, -1, false, false, nullptr},
        {Kind::Medium, Tier::Low, Ev::Loaded, Tier::Low, "GG >> Admob:mediumBanner:Loaded_L_Ecpm", S::Loaded, 1, false, false, nullptr},
        {Kind::Medium, Tier::Low, Ev::Failed, Tier::Medium, "GG >> Admob:mediumBanner:NoInventory_L_Ecpm :: No fill.", S::NotLoaded, 0, true, false, nullptr},
        {Kind::Medium, Tier::Low, Ev::Clicked, Tier::Medium, "GG >> Admob:mediumBanner:Displayed_L_Ecpm", same, -1, false, false, nullptr},
        {Kind::Medium, Tier::Low, Ev::Closed, Tier::Medium, "GG >> Admob:mediumBanner:Closed", same, -1, false, false, nullptr},

        {Kind::Small, Tier::High, Ev::Loaded, Tier::High, "GG >> Admob:smallBanner:Loaded_H_Ecpm", S::Loaded, 1, false, false, "SmallBanner_High_ECPM view loaded an ad with response : banner-response"},
        {Kind::Small, Tier::High, Ev::Failed, Tier::Medium, "GG >> Admob:smallBanner:NoInventory_H_Ecpm :: No fill.", S::NoInventory, 0, false, true, nullptr},
        {Kind::Small, Tier::High, Ev::Clicked, Tier::High, "GG >> Admob:smallBanner:Displayed_H_Ecpm", same, -1, false, false, "SmallBanner_High_Ecpm view was clicked."},
        {Kind::Small, Tier::High, Ev::Closed, Tier::High, "GG >> Admob:smallBanner:Closed_H_Ecpm", same, -1, false, false, nullptr},
        {Kind::Small, Tier::Medium, Ev::Loaded, Tier::Medium, "GG >> Admob:smallBanner:Loaded_M_Ecpm", S::Loaded, 1, false, false, "Banner view loaded an ad with response : banner-response"},
        {Kind::Small, Tier::Medium, Ev::Failed, Tier::Low, "GG >> Admob:smallBanner:NoInventory_M_Ecpm :: No fill.", S::NoInventory, 0, false, true, "SmallBanner_Medium_Ecpm view failed to load an ad with error : No fill."},
        {Kind::Small, Tier::Medium, Ev::Clicked, Tier::Medium, "GG >> Admob:smallBanner:Displayed_M_Ecpm", same, -1, false, false, "SmallBanner_Medium_Ecpm view was clicked."},
        {Kind::Small, Tier::Medium, Ev::Closed, Tier::High, "GG >> Admob:smallBanner:Closed_M_Ecpm", same, -1, false, false, "SmallBanner_Medium_Ecpm view full screen content closed."},
        {Kind::Small, Tier::Low, Ev::Loaded, Tier::Low, "GG >> Admob:smallBanner:Loaded_L_Ecpm", S::Loaded, 1, false, false, nullptr},
        {Kind::Small, Tier::Low, Ev::Failed, Tier::High, "GG >> Admob:smallBanner:NoInventory_L_Ecpm :: No fill.", S::NoInventory, 0, true, false, nullptr},
        {Kind::Small, Tier::Low, Ev::Clicked, Tier::Low, "GG >> Admob:smallBanner:Displayed_L_Ecpm", same, -1, false, false, "SmallBanner_Low_ECPM view was clicked."},
        {Kind::Small, Tier::Low, Ev::Closed, Tier::High, "GG >> Admob:smallBanner:Closed_L_Ecpm", same, -1, false, false, nullptr},
    };
    // Indexed by the number of the event, so the order has to match the Ev enumeration.
    const char* evNames[] = {"loaded", "failed", "clicked", "closed"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name(c.kind)) + " tier " + std::to_string(int(c.tier)) + " " + evNames[int(c.ev)]);
        fresh(R"("TwoIdsBanner_Setting": true)");
        // Initialised without the first loads, so that the view below is the only one
        // and its load the only subscriber of the next-tier event.
        AdmobAdsManagerTestAccess::setInitialized(manager(), true);
        auto view = viewAt(c.kind, c.tier);
        ASSERT_TRUE(view);
        if (c.ev == Ev::Clicked || c.ev == Ev::Closed) {
            view->loaded();  // a click or close comes from a view that has its ad
            runFrames(1);
        }
        // The state is recorded after any preparatory loaded event. For a click or close,
        // "unchanged" therefore means still loaded and ready, not the state of a new session.
        const S before = status(c.kind);
        const bool readyBefore = ready(manager(), c.kind);
        const std::size_t views = fake.banners.size();
        // Drops the lines written by the set-up and the load, so that the lines read after the
        // event come from the event alone.
        newLines();
        switch (c.ev) {
            case Ev::Loaded: view->loaded(); break;
            case Ev::Failed: view->failed(); break;
            case Ev::Clicked: view->clicked(); break;
            case Ev::Closed: view->closed(); break;
        }
        // One frame has to be enough for the handler and for the next tier's request, since the
        // view count is compared right after it.
        runFrames(1);
        auto lines = newLines();
        auto has = [&](const char* l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
        EXPECT_EQ(flags(c.kind), c.flagsAfter);
        EXPECT_TRUE(has(c.line)) << "missing " << c.line;
        EXPECT_EQ(status(c.kind), c.statusAfter.value_or(before));
        EXPECT_EQ(ready(manager(), c.kind), c.readyAfter < 0 ? readyBefore : c.readyAfter == 1);
        // The adaptive kind also takes the medium banner's value here, which is why the comparison
        // below leaves that kind out.
        const bool failed = c.kind == Kind::Small ? manager().isSmallBannerFailed : manager().isMediumBannerFailed;
        if (c.kind != Kind::Adaptive) {
            EXPECT_EQ(failed, c.failedAfter);
        }
        if (c.nextRequested) {
            ASSERT_EQ(fake.banners.size(), views + 1) << "the next tier was not asked for at once";
            // The new view has to carry the unit of the tier the flags moved to, so the flags must
            // have changed before the request was made. After a failed high adaptive view that
            // unit is "B-M".
            EXPECT_EQ(fake.banners.back()->unit, unit(c.kind, c.flagsAfter));
        } else {
            EXPECT_EQ(fake.banners.size(), views) << "nothing is asked for";
        }
        if (c.alsoWritten) {
            EXPECT_TRUE(has(c.alsoWritten)) << "missing " << c.alsoWritten;
        }
    }
}

TEST_F(BannerTest, AResultForATierWhoseFlagMovedChangesNothing) {
    makeManager();
    initialise();
    auto high = fake.banner("MB-H");
    ASSERT_TRUE(high);
    // The view belongs to the high tier and stays alive, but low is now the current one. Its
    // results arrive late and are ignored, whichever order they come in.
    setFlags(Kind::Medium, Tier::Low);
    newLines();
    high->failed();
    high->loaded();
    high->clicked();
    runFrames(1);
    EXPECT_EQ(flags(Kind::Medium), Tier::Low);
    EXPECT_EQ(M::mediumBannerStatus, S::NotLoaded);
    EXPECT_FALSE(manager().IsMediumBannerReady());
    // rfind with position 0 only matches at the start of the line, so this means that no new line
    // begins with the medium banner's prefix.
    for (const auto& l : newLines()) EXPECT_EQ(l.rfind("GG >> Admob:mediumBanner:", 0), std::string::npos) << l;
    // The two are the adaptive and the medium view made by the initialisation. A failure that
    // still counted would have added "MB-M" as a third.
    EXPECT_EQ(fake.banners.size(), 2u) << "no further request";

    // The small banner's unconditional lines are written all the same.
    auto small = viewAt(Kind::Small, Tier::High);
    // Moved after the request and before the answer, so the high view's results no longer match
    // the current tier. Only the lines that do not depend on the flag may appear.
    setFlags(Kind::Small, Tier::Medium);
    small->loaded();
    small->clicked();
    runFrames(1);
    EXPECT_TRUE(logged("SmallBanner_High_ECPM view loaded an ad with response : banner-response"));
    EXPECT_TRUE(logged("SmallBanner_High_Ecpm view was clicked."));
    EXPECT_FALSE(logged("GG >> Admob:smallBanner:Loaded_H_Ecpm"));
    EXPECT_FALSE(manager().IsSmallBannerReady());
}

TEST_F(BannerTest, EveryMediumTierFailingStopsTheMediumBannerForGood) {
    makeManager();
    initialise();
    // The views come into being one after another: "MB-M" exists only once "MB-H" has failed, and
    // "MB-L" only after that. The look-up is therefore checked inside the loop and a frame follows
    // each failure.
    for (const char* u : {"MB-H", "MB-M", "MB-L"}) {
        ASSERT_TRUE(fake.banner(u)) << u;
        fake.banner(u)->failed();
        runFrames(1);
    }
    EXPECT_TRUE(manager().isMediumBannerFailed);
    // The flags return to the starting tier, so the current tier alone would allow a new request.
    // What holds the load back is the failed mark checked above.
    EXPECT_EQ(flags(Kind::Medium), Tier::High);
    std::size_t views = fake.banners.size();
    manager().LoadMediumBanner();
    manager().ShowBottomRightLargeBanner();
    EXPECT_EQ(fake.banners.size(), views);
    // No tier ever received an ad, so this also shows that a show needs a view for the current
    // tier but does not ask whether the view is loaded.
    EXPECT_TRUE(fake.banner("MB-H")->visible) << "the empty high view is what the show puts on screen";
    EXPECT_EQ(fake.banner("MB-H")->position, sc::AdPosition::BottomRight);
}

// ---------------------------------------------------------------- shows

TEST_F(BannerTest, MediumShowsMoveTheViewAndRememberOnlyTheBottomCorners) {
    struct Case {
        AdPosition pos;
        bool show, left, right;
    };
    // From a remembered bottom-left corner.
    const Case cases[] = {
        {AdPosition::BottomRight, true, false, true}, {AdPosition::Top, true, true, false},
        {AdPosition::Center, true, true, false},      {AdPosition::BottomLeft, true, true, false},
    };
    makeManager();
    initialise();
    auto view = fake.banner("MB-H");
    ASSERT_TRUE(view);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.pos));
        M& m = manager();
        // Puts the manager back into the same state for each case. The first case leaves the right
        // corner remembered, and the Top case after it can only expect left because this call
        // switches the corners back.
        m.ShowBottomLeftLargeBanner();
        // Hides the view directly and not through the manager, so the remembered corner is
        // untouched and the visibility checked below must come from the show.
        view->Hide();
        m.ShowMediumBanner(c.pos);
        EXPECT_TRUE(view->visible);
        // The game's and the SDK's position types are separate enumerations that share their
        // numbering, so they are compared as integers.
        EXPECT_EQ(int(view->position), int(c.pos));
        EXPECT_EQ(m.Show_MediumBanner, c.show);
        EXPECT_EQ(m.Medium_BottomLeft, c.left);
        EXPECT_EQ(m.Medium_BottomRight, c.right);
    }
}

TEST_F(BannerTest, AShowTakesOnlyTheCurrentTiersView) {
    makeManager();
    initialise();
    auto high = fake.banner("B-H");
    // This moves the adaptive kind to the medium tier but keeps the high view in the manager's
    // hands, which gives the two views the rest of the test needs.
    high->failed();  // the medium tier is asked for at once
    runFrames(1);
    auto medium = fake.banner("B-M");
    ASSERT_TRUE(medium);
    medium->loaded();
    runFrames(1);
    // Called on the view itself, so the manager's flags do not change and medium remains the
    // current tier.
    high->Show();  // some earlier show left the high view up
    manager().ShowTopAdaptiveBanner();
    EXPECT_TRUE(medium->visible);
    EXPECT_EQ(medium->position, sc::AdPosition::Top);
    EXPECT_TRUE(high->visible) << "other tiers keep their visibility";
    EXPECT_TRUE(logged("GG >> Admob:smallAdaptiveBanner:ShowCall_M_Ecpm"));
    EXPECT_TRUE(logged("GG >> Admob:smallAdaptiveBanner:WillDisplay_M_Ecpm"));
}

TEST_F(BannerTest, AShowWithoutAViewAsksForOneOnlyAtTheLowTier) {
    struct Case {
        Kind kind;
        Tier tier;
        const char* line;  // beside the show-call line; null: none
        bool requests;
    };
    const Case cases[] = {
        {Kind::Small, Tier::High, nullptr, false},
        {Kind::Small, Tier::Low, nullptr, true},
        {Kind::Adaptive, Tier::Medium, nullptr, false},
        {Kind::Adaptive, Tier::Low, "GG >> Admob:smallAdaptiveBanner:AdNotLoaded_L_Ecpm", true},
        {Kind::Medium, Tier::High, nullptr, false},
        {Kind::Medium, Tier::Low, "GG >> Admob:mediumBanner:AdNotLoaded", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name(c.kind)) + " tier " + std::to_string(int(c.tier)));
        fresh();
        M& m = manager();
        AdmobAdsManagerTestAccess::setInitialized(m, true);  // without the first loads: no view yet
        // A remembered corner is set by hand, so the medium rows can tell a show that keeps it
        // from one that clears it.
        m.Show_MediumBanner = m.Medium_BottomRight = true;
        // Starting from Loaded means that the NoInventory expected after the low show must have
        // been written by that show.
        if (c.kind == Kind::Adaptive) M::smallAdaptiveBannerStatus = S::Loaded;
        setFlags(c.kind, c.tier);
        newLines();
        if (c.kind == Kind::Small) m.ShowSmallBanner(AdPosition::Top);
        else if (c.kind == Kind::Adaptive) m.ShowSmallAdaptiveBanner(AdPosition::Top);
        else m.ShowMediumBanner(AdPosition::BottomRight);
        auto lines = newLines();
        ASSERT_FALSE(lines.empty());
        // The show-call line comes first even when there is nothing to show, so it records the
        // attempt. The "WillDisplay" line must then be missing, as no view reaches the screen.
        EXPECT_NE(lines[0].find(":ShowCall_"), std::string::npos) << lines[0];
        EXPECT_EQ(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("WillDisplay") != std::string::npos; }),
                  lines.end());
        if (c.line) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line;
        }
        // At the high and medium tiers a show without a view ends there. At low it makes one
        // request, and for that same low tier, without going back to the start.
        EXPECT_EQ(fake.banners.size(), c.requests ? 1u : 0u);
        if (c.requests) {
            EXPECT_EQ(fake.banners[0]->unit, unit(c.kind, Tier::Low));
        }
        if (c.kind == Kind::Adaptive && c.requests) {
            EXPECT_EQ(M::smallAdaptiveBannerStatus, S::NoInventory);
        }
        if (c.kind == Kind::Medium) {
            // In the low row the request is made and Show_MediumBanner turns false. In the high
            // row nothing is requested and it stays true.
            EXPECT_EQ(m.Show_MediumBanner, !c.requests) << "a low show without a view forgets the corner";
        }
    }
}

TEST_F(BannerTest, AnErrorInsideAShowIsWrittenAndGoesNoFurther) {
    makeManager();
    initialise();
    fake.banner("MB-H")->throwOnShow = true;
    fake.banner("B-H")->throwOnShow = true;
    // The exception comes out of the view's Show and has to be caught inside the manager, as game
    // code calling a show expects no error from it.
    EXPECT_NO_THROW(manager().ShowBottomRightLargeBanner());
    EXPECT_NO_THROW(manager().ShowTopAdaptiveBanner());
    EXPECT_TRUE(logged("Medium Banner Error: the view is gone"));
    EXPECT_TRUE(logged("Small Adaptive Banner Error: the view is gone"));
    // The fake throws before it marks itself visible, so the view keeps the hidden state its load
    // gave it.
    EXPECT_FALSE(fake.banner("MB-H")->visible);
}

TEST_F(BannerTest, ShowsNeedTheInitialisationAndAds) {
    makeManager();
    // This gives the show a view of the current tier to work with, so the refusal below comes from
    // the missing initialisation and not from a missing view.
    manager().LoadSmallAdaptiveBanner();  // asked for before the initialisation
    ASSERT_EQ(fake.banners.size(), 1u);
    manager().ShowTopAdaptiveBanner();
    EXPECT_FALSE(fake.banners[0]->visible);
    EXPECT_FALSE(logged("GG >> Admob:smallAdaptiveBanner:ShowCall_H_Ecpm"));
    initialise();
    // Changed on the running manager after the views exist, so the show has to read the setting at
    // each call. Setting it back to Ad is enough to make the same show work again.
    manager().AdTypes = AdType::NoAd;
    manager().ShowTopAdaptiveBanner();
    manager().ShowBottomRightLargeBanner();
    EXPECT_FALSE(fake.banners[0]->visible);
    EXPECT_FALSE(logged("GG >> Admob:mediumBanner:ShowCall_H_Ecpm"));
    manager().AdTypes = AdType::Ad;
    manager().ShowTopAdaptiveBanner();
    EXPECT_TRUE(fake.banner("B-H")->visible);
}

// ---------------------------------------------------------------- hides

TEST_F(BannerTest, HidesWriteTheirLinesAndChangeNoTierState) {
    makeManager();
    initialise();
    auto high = fake.banner("B-H");
    // The failed high view is kept beside the new medium one, and only the medium view is put up
    // by the show below. The hide still goes through both, which is why two lines are expected for
    // one visible banner.
    high->failed();  // two adaptive views now: H and M
    runFrames(1);
    M& m = manager();
    m.ShowTopAdaptiveBanner();
    m.ShowBottomRightLargeBanner();
    const auto adaptiveFlags = flags(Kind::Adaptive);
    // Drops the lines of the shows, so the counts below cover the two hides only.
    newLines();
    m.HideTopAdaptiveBanner();
    m.HideMediumBannerApOpen();
    auto lines = newLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GG >> Admob:smallAdaptiveBanner:Hide"), 2) << "one line per view";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GG >> Admob:mediumBanner:Hide"), 1);
    for (const auto& b : fake.banners) EXPECT_FALSE(b->visible) << b->unit;
    // With the corner still remembered, the medium banner can be put back where it was once the
    // app-open ad is over.
    EXPECT_TRUE(m.Show_MediumBanner && m.Medium_BottomRight) << "the app-open hide keeps the corner";
    m.HideBottomLeftLargeBanner();  // either corner's hide clears it
    // The remembered corner was bottom right, yet the bottom-left hide clears the show flag and
    // both corners.
    EXPECT_FALSE(m.Show_MediumBanner || m.Medium_BottomLeft || m.Medium_BottomRight);
    EXPECT_EQ(flags(Kind::Adaptive), adaptiveFlags);
    // This is still the status left by the failure of the high view, so neither the show nor the
    // hides have touched it.
    EXPECT_EQ(M::smallAdaptiveBannerStatus, S::NoInventory);

    newLines();
    m.HideSmallBannerEvent();  // no small views: the line all the same
    m.HideSmallSmartBannerEvent();  // no smart views: nothing
    // The whole list is compared, so the smart banner's hide must not add a line of its own.
    EXPECT_EQ(newLines(), std::vector<std::string>{"GG >> Admob:smallBanner:Hide"});
    EXPECT_FALSE(m.IsSmallSmartBannerReady());
}

}  // namespace
