// The second ad manager against the session's stand-ins: start-up, identifiers,
// banners and their gates, the consent flow, and the lab scene that drives it.
// Then its interstitial choosers against recording fakes of both ad SDKs.
#include "game/ads/ads_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/reflection.h"
#include "engine/ui/widgets.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameFixture;
using Format = sc::SimAdFormat;

// The units expected in requests while isTest is on. The three banner formats share the first one.
constexpr const char* kTestBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewarded = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kTestRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";
constexpr const char* kTestAppOpen = "ca-app-pub-3940256099942544/3419835294";

// A scene holding one AdsScript with these fields (JSON members, no braces).
std::string sceneWith(const std::string& fields) {
    // The production identifiers are fixed here so that the checks can name them; the "prod/"
    // prefix sets them apart from the test units. Extra fields are pasted in behind a comma: an
    // empty string adds nothing, while "EnableADs": true becomes one more member, so the argument
    // must not start or end with a comma.
    return R"({ "name": "AdsScriptTest", "objects": [ { "name": "Ads", "components": [ { "type": "AdsScript", "fields": {
        "MainAppId": "app~1", "MainBannerId": "prod/banner", "MainInterstitialID": "prod/normal",
        "MainHighEcpmInterstitialID": "prod/high", "MainVidroId": "7777", "MainRewardedId": "prod/rewarded",
        "MainRewardedInterstitialID": "prod/rewarded-inter", "MainAdOpen": "prod/app-open",
        "ConsentTestDeviceId": "0123456789ABCDEF0123456789ABCDEF")" +
           (fields.empty() ? "" : ", " + fields) + " } } ] } ] }";
}

// Fourteen request flags, joined with further fields by the tests. The interstitials are not among
// them, yet the start-up tests expect two interstitial requests with this list.
const char* kAllRequested = R"("Req_AppOpen": true, "Req_TopAdaptiveBanner": true, "Req_TopLeftBanner": true,
    "Req_TopRightBanner": true, "Req_TopCenterBanner": true, "Req_BottomLeftBanner": true,
    "Req_BottomRightBanner": true, "Req_BottomCenterBanner": true, "Req_TopLeftLargeBanner": true,
    "Req_TopRightLargeBanner": true, "Req_BottomLeftLargeBanner": true, "Req_BottomRightLargeBanner": true,
    "Req_RewardedVideo": true, "Req_RewardedInterstitial": true)";

class AdsScriptTest : public GameFixture {
protected:
    AdsScript& start(const std::string& fields, double seconds = 1.0) {
        loadSceneText(sceneWith(fields));
        runSeconds(seconds);
        AdsScript* s = AdsScript::instance.get();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // Calls an operation by its registered name, with an optional argument. A wrong name ends only
    // this helper, not the test that called it.
    void call(AdsScript& s, const std::string& op, sc::Value arg = {}) {
        const sc::HandlerInfo* h = sc::TypeRegistry::handler(s.type(), op);
        ASSERT_NE(h, nullptr) << "no handler " << op;
        h->call(s, arg);
    }
    // Reads a string field by name through the type registry, so the tests also reach fields they
    // do not access as members. The field must hold a string, as std::get throws on another type.
    static std::string text(AdsScript& s, const std::string& field) {
        const sc::FieldInfo* f = sc::TypeRegistry::field(s.type(), field);
        EXPECT_NE(f, nullptr) << field;
        return f ? std::get<std::string>(f->get(&s, 0)) : std::string();
    }
    // The AdMob banner view at a position, of a format (null when none was made).
    std::optional<sc::SimMobileAds::BannerState> banner(Format f, sc::AdPosition p) {
        // The result is a copy of the state at this moment. After a show or a hide the view has to
        // be looked up again, or the old visibility is read.
        std::optional<sc::SimMobileAds::BannerState> found;
        for (const auto& b : session->ads().banners())
            if (b.format == f && b.position == p) found = b;  // the latest one wins
        return found;
    }
    // Compares whole lines over the entire log since the start, so a line that merely contains the
    // text does not count.
    bool logged(const std::string& line) {
        for (const auto& l : sc::Log::since(0))
            if (l.text == line) return true;
        return false;
    }
    // Also requires the error level, so the same text logged as plain information does not satisfy
    // it.
    bool errorLogged(const std::string& line) {
        for (const auto& l : sc::Log::since(0))
            if (l.level == sc::LogLevel::Error && l.text == line) return true;
        return false;
    }
};

// ---------------------------------------------------------------- start-up

TEST_F(AdsScriptTest, WithAdsOffStartUpOnlyAsksForConsentAndFillsTheIdentifiers) {
    // The request flags are all on, so EnableADs is the only thing holding the requests back. Two
    // seconds leave time for a request that should not happen to show up.
    AdsScript& s = start(std::string(kAllRequested) + R"(, "EnableADs": false, "isTest": false)", 2.0);
    EXPECT_EQ(session->consent().updates(), 1);
    EXPECT_EQ(session->ads().initializeCount(), 0);
    EXPECT_EQ(session->ads().requestCount(), 0u);
    EXPECT_EQ(session->video().callCount(), 0u);
    // The identifiers are filled in even though no SDK is started.
    EXPECT_EQ(text(s, "InterstitialID"), "prod/normal");
    EXPECT_EQ(text(s, "VidroId"), "7777");
    EXPECT_EQ(text(s, "_adUnitId_RewardedAds"), "Rewarded_Android");
    EXPECT_TRUE(s.gameObject().persistent());

    call(s, "ShowRewardedVideo", 1);
    EXPECT_EQ(s.RewardNumer, 1) << "the reward kind is stored even with ads off";
    // None of these may make a request or put an ad on screen, even though the identifiers are
    // known.
    for (const char* op : {"ShowInterstitial", "ShowRewardedInterstitial", "ShowAppOpenAd", "ShowTopLeftBanner", "RemoveAllAds"})
        call(s, op);
    runSeconds(1);
    EXPECT_EQ(session->ads().requestCount(), 0u);
    EXPECT_FALSE(session->ads().adOnScreen());
    // The line's absence shows that ShowAppOpenAd stops at the ads switch and does not get as far
    // as reporting that no ad is ready.
    EXPECT_FALSE(logged("App open ad is not ready yet."));
}

// One mode of the manager, test or production, with the app identifier and the unit each format
// should use in it.
struct IdentifierCase {
    const char* name;
    bool isTest;
    std::string appId;
    std::map<Format, std::string> units;  // the unit every request of the format uses
};
void PrintTo(const IdentifierCase& c, std::ostream* os) { *os << c.name; }

class AdsScriptIdentifiers : public AdsScriptTest, public ::testing::WithParamInterface<IdentifierCase> {};

// Starts the manager with all the flags on and checks two things: which unit each request names,
// and how many requests each format makes.
TEST_P(AdsScriptIdentifiers, EveryRequestUsesTheUnitsInUse) {
    const IdentifierCase& c = GetParam();
    AdsScript& s = start(std::string(kAllRequested) + R"(, "EnableADs": true, "isTest": )" + (c.isTest ? "true" : "false"));
    EXPECT_EQ(text(s, "AppId"), c.appId);
    EXPECT_EQ(text(s, "VidroId"), "7777") << "the network's game id is the production one in both cases";
    auto requests = session->ads().requestsSince(0);
    std::map<Format, int> counts;
    for (const auto& r : requests) {
        ++counts[r.format];
        // A format missing from the table fails the test here, before units.at below could throw
        // for it.
        ASSERT_TRUE(c.units.count(r.format)) << sc::simAdFormatName(r.format);
        // In production the interstitials use two units, so either is accepted and the table's
        // combined "prod/high|prod/normal" text is never compared; it only marks the format as
        // expected. In test mode both requests name the same unit and take the plain comparison.
        if (r.format == Format::Interstitial && !c.isTest)
            EXPECT_TRUE(r.unitId == "prod/high" || r.unitId == "prod/normal") << r.unitId;
        else
            EXPECT_EQ(r.unitId, c.units.at(r.format)) << sc::simAdFormatName(r.format);
    }
    // Sixteen requests in all: six small banners (three at the top, three at the bottom), four
    // medium ones for the corners, two interstitials and one of each other format.
    const std::map<Format, int> want = {
        {Format::AppOpen, 1}, {Format::AdaptiveBanner, 1}, {Format::Banner, 6}, {Format::MediumBanner, 4},
        {Format::Rewarded, 1}, {Format::RewardedInterstitial, 1}, {Format::Interstitial, 2},
    };
    EXPECT_EQ(counts, want);
    auto init = session->video().lastInit();
    ASSERT_TRUE(init);
    EXPECT_EQ(init->gameId, "7777");
    // The mode reaches the network through this flag, since the game id is the same in both modes.
    EXPECT_EQ(init->testMode, c.isTest);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AdsScriptIdentifiers,
    ::testing::Values(
        IdentifierCase{"test_units", true, "",
                       {{Format::Interstitial, kTestInterstitial}, {Format::Banner, kTestBanner},
                        {Format::AdaptiveBanner, kTestBanner}, {Format::MediumBanner, kTestBanner},
                        {Format::Rewarded, kTestRewarded}, {Format::RewardedInterstitial, kTestRewardedInterstitial},
                        {Format::AppOpen, kTestAppOpen}}},
        IdentifierCase{"production_units", false, "app~1",
                       {{Format::Interstitial, "prod/high|prod/normal"}, {Format::Banner, "prod/banner"},
                        {Format::AdaptiveBanner, "prod/banner"}, {Format::MediumBanner, "prod/banner"},
                        {Format::Rewarded, "prod/rewarded"}, {Format::RewardedInterstitial, "prod/rewarded-inter"},
                        {Format::AppOpen, "prod/app-open"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The list gives format and unit only. The six small banners look alike in it, as do the four
// medium ones, so it fixes the order of the formats but not which position comes first within a
// group.
TEST_F(AdsScriptTest, StartUpRequestsInTheirOrder) {
    start(std::string(kAllRequested) + R"(, "EnableADs": true, "isTest": false)");
    std::vector<std::string> got;
    for (const auto& r : session->ads().requestsSince(0))
        got.push_back(std::string(sc::simAdFormatName(r.format)) + " " + r.unitId);
    const std::vector<std::string> want = {
        "app-open prod/app-open",   "adaptive-banner prod/banner", "banner prod/banner",
        "banner prod/banner",       "banner prod/banner",          "banner prod/banner",
        "banner prod/banner",       "banner prod/banner",          "medium-banner prod/banner",
        "medium-banner prod/banner", "medium-banner prod/banner",  "medium-banner prod/banner",
        "rewarded prod/rewarded",   "rewarded-interstitial prod/rewarded-inter",
        "interstitial prod/high",   "interstitial prod/normal",
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(session->ads().initializeCount(), 1);
    EXPECT_TRUE(logged("Vidro Ads initialization complete."));
}

// Destroys the manager while its start-up requests are still open, and then lets the answers
// arrive.
TEST_F(AdsScriptTest, ReportsThatArriveAfterTheManagerIsGoneAreDropped) {
    loadSceneText(sceneWith(R"("EnableADs": true)"));
    // A single frame is enough for the manager to start, but the default second of start() would
    // let the answers in before it is destroyed.
    runFrames(1);
    AdsScript* s = AdsScript::instance.get();
    ASSERT_NE(s, nullptr);
    engine().world().destroy(s->gameObject());
    runSeconds(2);
    EXPECT_EQ(AdsScript::instance.get(), nullptr);
    // The whole log is searched, so this also fails if a report got in before the manager was
    // destroyed.
    for (const auto& l : sc::Log::since(0)) {
        EXPECT_EQ(l.text.find("ad loaded with response"), std::string::npos) << l.text;
        EXPECT_NE(l.text, "Vidro Ads initialization complete.");
    }
}

// ---------------------------------------------------------------- banners

struct BannerRow {
    // Doubles as the middle of the operation names: "TopLeft" gives RequestTopLeftBanner,
    // ShowTopLeftBanner and HideTopLeftBanner.
    const char* name;
    Format format;
    sc::AdPosition position;
};
void PrintTo(const BannerRow& c, std::ostream* os) { *os << c.name; }

class AdsScriptBanners : public AdsScriptTest, public ::testing::WithParamInterface<BannerRow> {};

// Each family's Request makes the view of its row, loaded and hidden; its Show and
// Hide act on that view only.
TEST_P(AdsScriptBanners, EachFamilyActsOnItsOwnView) {
    const BannerRow& row = GetParam();
    // No request flag is set, so the view that appears later can only come from the Request call
    // of this row.
    AdsScript& s = start(R"("EnableADs": true)");
    const std::string n = row.name;
    // Four Show operations are registered with an extra t, as in ShowTopRighttBanner, while their
    // Request and Hide are not. Handlers are looked up by exact name, so the spelling has to
    // follow the registered one.
    const std::string show = n == "TopRight" || n == "TopCenter" || n == "BottomRight" || n == "BottomCenter"
                                 ? "Show" + n + "tBanner"
                                 : "Show" + n + "Banner";
    std::size_t before = session->ads().banners().size();
    call(s, "Request" + n + "Banner");
    runSeconds(1);
    ASSERT_EQ(session->ads().banners().size(), before + 1);
    // The newest view is the last in the list. This is a copy, so the visibility checks after the
    // show and the hide read the list again.
    auto b = session->ads().banners().back();
    EXPECT_EQ(b.format, row.format);
    EXPECT_EQ(b.position, row.position);
    EXPECT_EQ(b.unitId, "prod/banner");
    EXPECT_TRUE(b.loaded);
    EXPECT_FALSE(b.visible) << "a requested banner is hidden at once";
    call(s, show);
    EXPECT_TRUE(session->ads().banners().back().visible) << show;
    call(s, "Hide" + n + "Banner");
    EXPECT_FALSE(session->ads().banners().back().visible);
}

// The position alone does not identify a view: TopAdaptive and TopCenter both sit at Top, and
// TopLeft shares its corner with TopLeftLarge. The format tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Table, AdsScriptBanners,
    ::testing::Values(BannerRow{"TopAdaptive", Format::AdaptiveBanner, sc::AdPosition::Top},
                      BannerRow{"TopLeft", Format::Banner, sc::AdPosition::TopLeft},
                      BannerRow{"TopRight", Format::Banner, sc::AdPosition::TopRight},
                      BannerRow{"TopCenter", Format::Banner, sc::AdPosition::Top},
                      BannerRow{"BottomLeft", Format::Banner, sc::AdPosition::BottomLeft},
                      BannerRow{"BottomRight", Format::Banner, sc::AdPosition::BottomRight},
                      BannerRow{"BottomCenter", Format::Banner, sc::AdPosition::Bottom},
                      BannerRow{"TopLeftLarge", Format::MediumBanner, sc::AdPosition::TopLeft},
                      BannerRow{"TopRightLarge", Format::MediumBanner, sc::AdPosition::TopRight},
                      BannerRow{"BottomLeftLarge", Format::MediumBanner, sc::AdPosition::BottomLeft},
                      BannerRow{"BottomRightLarge", Format::MediumBanner, sc::AdPosition::BottomRight}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the extra switch at each of its points: the start-up request, the show, the hide and
// RemoveAllAds. The bottom left banner is requested alongside to show that the switch does not
// hold back its neighbour.
TEST_F(AdsScriptTest, TheBottomRightLargeBannerNeedsMainBigBanner) {
    AdsScript& s = start(R"("EnableADs": true, "MainBigBanner": false, "Req_BottomRightLargeBanner": true,
                            "Req_BottomLeftLargeBanner": true)");
    EXPECT_FALSE(banner(Format::MediumBanner, sc::AdPosition::BottomRight)) << "not requested at start";
    EXPECT_TRUE(banner(Format::MediumBanner, sc::AdPosition::BottomLeft));

    // A view made while the switch was on is neither shown nor hidden while it is off.
    s.MainBigBanner = true;
    call(s, "RequestBottomRightLargeBanner");
    ASSERT_TRUE(banner(Format::MediumBanner, sc::AdPosition::BottomRight));
    // The view exists and is hidden at this point, so the show below would make it visible if the
    // switch were ignored.
    s.MainBigBanner = false;
    call(s, "ShowBottomRightLargeBanner");
    EXPECT_FALSE(banner(Format::MediumBanner, sc::AdPosition::BottomRight)->visible);
    // With the switch on again the same call works, which proves that the earlier one was held
    // back by the switch and not by a missing view.
    s.MainBigBanner = true;
    call(s, "ShowBottomRightLargeBanner");
    EXPECT_TRUE(banner(Format::MediumBanner, sc::AdPosition::BottomRight)->visible);
    s.MainBigBanner = false;
    call(s, "HideBottomRightLargeBanner");
    // The banner's request flag is set and ads are on, so RemoveAllAds would hide it if the switch
    // did not stop it.
    call(s, "RemoveAllAds");
    EXPECT_TRUE(banner(Format::MediumBanner, sc::AdPosition::BottomRight)->visible);
}

// The request flag, and not the visibility, decides what RemoveAllAds hides. One banner has its
// flag set and one does not; both are visible before the call.
TEST_F(AdsScriptTest, RemoveAllAdsHidesTheBannersWhoseRequestFlagIsSet) {
    AdsScript& s = start(R"("EnableADs": true, "Req_TopRightBanner": true)");
    call(s, "RequestTopLeftBanner");  // by hand: its flag stays off
    call(s, "ShowTopLeftBanner");
    // This banner was made at start-up through its flag, so it needs no request here.
    call(s, "ShowTopRighttBanner");
    call(s, "RemoveAllAds");
    // Both views must exist before the lines below look inside them, since an empty optional must
    // not be dereferenced.
    ASSERT_TRUE(banner(Format::Banner, sc::AdPosition::TopLeft) && banner(Format::Banner, sc::AdPosition::TopRight));
    EXPECT_TRUE(banner(Format::Banner, sc::AdPosition::TopLeft)->visible);
    EXPECT_FALSE(banner(Format::Banner, sc::AdPosition::TopRight)->visible);

    call(s, "ShowTopRighttBanner");
    // Both banners are visible now. With ads off, RemoveAllAds and a single Hide must each leave
    // them that way.
    s.EnableADs = false;
    call(s, "RemoveAllAds");
    call(s, "HideTopLeftBanner");
    EXPECT_TRUE(banner(Format::Banner, sc::AdPosition::TopRight)->visible) << "hides need ads on";
    EXPECT_TRUE(banner(Format::Banner, sc::AdPosition::TopLeft)->visible);
    call(s, "ShowTopCentertBanner");  // never requested: nothing to show, nothing breaks
}

// ---------------------------------------------------------------- consent

TEST_F(AdsScriptTest, TheConsentFormShowsAgainWhileConsentIsStillRequired) {
    // Set before the manager starts, because it asks for consent during start-up.
    session->consent().setRequired(true);
    // Ads are off here, which shows that the consent flow runs without them.
    start(R"("EnableADs": false)", 2.0);
    auto p = session->consent().lastParameters();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->tagForUnderAgeOfConsent);
    EXPECT_EQ(p->debugSettings.geography, sc::DebugGeography::EEA);
    // The device id from the scene must arrive unchanged, as the one entry of the list.
    EXPECT_EQ(p->debugSettings.testDeviceHashedIds, std::vector<std::string>{"0123456789ABCDEF0123456789ABCDEF"});
    EXPECT_TRUE(session->consent().formShown());
    EXPECT_EQ(session->consent().shows(), 1);

    ASSERT_TRUE(session->consent().dismiss(true));
    runSeconds(2);
    EXPECT_EQ(session->consent().loads(), 2);
    EXPECT_TRUE(session->consent().formShown()) << "still required: the new form shows";

    // With false the third form is loaded but not shown, so loads reach 3 while shows stay at 2.
    ASSERT_TRUE(session->consent().dismiss(false));
    runSeconds(2);
    EXPECT_EQ(session->consent().loads(), 3) << "a dismissal always loads a form again";
    EXPECT_EQ(session->consent().shows(), 2) << "consent given: that form is kept, not shown";
    EXPECT_FALSE(session->consent().formShown());
}

// An error at one step of the consent flow. The counts are attempts and include the one that
// fails, so the load row expects one load and no show.
struct ConsentErrorCase {
    const char* name;
    sc::ConsentStep step;
    int loads, shows;  // what the flow reached
};
void PrintTo(const ConsentErrorCase& c, std::ostream* os) { *os << c.name; }

class AdsScriptConsentErrors : public AdsScriptTest, public ::testing::WithParamInterface<ConsentErrorCase> {};

TEST_P(AdsScriptConsentErrors, AnErrorIsLoggedAndEndsTheFlowButNotTheAds) {
    const ConsentErrorCase& c = GetParam();
    session->consent().setRequired(true);
    // Armed before the manager starts, as the first consent step already runs during start-up.
    session->consent().failNext(c.step, std::string("consent trouble at ") + c.name);
    start(R"("EnableADs": true)", 2.0);
    if (c.step == sc::ConsentStep::Show) {
        // A show error is the dismissal callback's error.
        runSeconds(1);
    }
    EXPECT_TRUE(errorLogged(std::string("consent trouble at ") + c.name));
    EXPECT_EQ(session->consent().loads(), c.loads);
    EXPECT_EQ(session->consent().shows(), c.shows);
    EXPECT_GT(session->ads().requestCount(), 0u) << "ads do not wait for consent";
}

// Each row stops one step later than the one before. In the show row the loads stay at 1: a
// dismissal without an error would load a form again, one with an error does not.
INSTANTIATE_TEST_SUITE_P(Steps, AdsScriptConsentErrors,
                         ::testing::Values(ConsentErrorCase{"update", sc::ConsentStep::Update, 0, 0},
                                           ConsentErrorCase{"load", sc::ConsentStep::Load, 1, 0},
                                           ConsentErrorCase{"show", sc::ConsentStep::Show, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the lab scene

TEST_F(AdsScriptTest, TheLabSceneHasAVisibleButtonForEveryOperation) {
    // The scene is loaded by name below, so the build list has to be there first.
    ASSERT_TRUE(engine().loadBuildList());
    engine().loadScene("AdsLab");
    runFrames(2);
    ASSERT_EQ(engine().activeSceneName(), "AdsLab");
    AdsScript* s = AdsScript::instance.get();
    ASSERT_NE(s, nullptr);

    // The names of the operations some button calls; they are compared with the manager's
    // registered handlers after the walk.
    std::set<std::string> bound;
    std::set<int> rewardArgs;
    std::vector<sc::UiRect::Box> boxes;
    // Checks each button as it passes and collects its box and bindings. Objects without a button
    // return true as well, so the walk goes on past them.
    engine().world().forEachObject([&](sc::Object& o) {
        auto* b = o.getComponent<sc::Button>();
        if (!b) return true;
        EXPECT_TRUE(b->clickable()) << o.name;
        auto* rect = o.getComponent<sc::UiRect>();
        EXPECT_NE(rect, nullptr) << o.name;
        if (rect) boxes.push_back(rect->box());
        EXPECT_NE(o.getComponentInChildren<sc::Text>(), nullptr) << o.name << " has no label";
        for (const auto& binding : b->onClick.bindings) {
            // The binding must point at the manager's own object, or the button would be bound and
            // still not reach it.
            EXPECT_EQ(binding.target.get(), &s->gameObject()) << o.name;
            bound.insert(binding.handler->name);
            // This operation takes an argument, so its name alone does not prove that both reward
            // kinds have a button; the arguments are collected too.
            if (binding.handler->name == "ShowRewardedVideo") rewardArgs.insert(std::get<int>(binding.arg));
        }
        return true;
    });
    // The list comes from the type registry and not from this test, so a newly registered
    // operation fails here until the scene has a button for it.
    for (const auto& h : s->type().handlers) EXPECT_TRUE(bound.count(h.name)) << "no button for " << h.name;
    EXPECT_EQ(rewardArgs, (std::set<int>{0, 1}));

    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const auto& a = boxes[i];
        // Touching the edge is allowed: a box whose x and width add up to exactly the canvas width
        // passes.
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= sc::UiRect::kCanvasW && a.y + a.h <= sc::UiRect::kCanvasH)
            << "button " << i << " leaves the canvas";
        // Starting at i + 1 compares each pair once and never a box with itself.
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const auto& b = boxes[j];
            // Two boxes are apart when one ends at or before the start of the other on either
            // axis. With one box at x 0 and width 100 and the next at x 100, the first test holds,
            // so buttons may touch without counting as an overlap.
            bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << "buttons " << i << " and " << j << " overlap";
        }
    }
}

// ---------------------------------------------------------------- interstitial choosers

// The interstitial choosers against recording fakes of both ad SDKs: every load,
// show and destroy lands in one trace, in call order, so the order of the steps
// (not only their outcome) is what is checked.
using Trace = std::vector<std::string>;

class FakeInterstitial final : public sc::InterstitialAd {
public:
    FakeInterstitial(Trace& t, std::string unit) : trace_(t), unit_(std::move(unit)) {}
    bool CanShowAd() const override { return !used_; }
    std::string GetResponseInfo() const override { return unit_; }
    void Show() override {
        trace_.push_back("show " + unit_);
        used_ = true;
    }
    void Destroy() override {
        trace_.push_back("destroy " + unit_);
        used_ = true;
    }

private:
    Trace& trace_;
    std::string unit_;
    bool used_ = false;
};

class FakeBanner final : public sc::BannerView {
public:
    void LoadAd(const sc::AdRequest&) override {}
    void Show() override {}
    void Hide() override {}
    void SetPosition(sc::AdPosition) override {}
    std::string GetResponseInfo() const override { return {}; }
};

// Loads complete at once (the manager hands them to the game thread itself).
class FakeAds final : public sc::MobileAdsSdk {
public:
    explicit FakeAds(Trace& t) : trace_(t) {}
    std::map<std::string, bool> fills;  // unit -> fill; absent: fill

    void Initialize(InitCompletion completion) override { completion({}); }
    void LoadInterstitial(const std::string& unit, const sc::AdRequest&,
                          LoadCompletion<sc::InterstitialAd> completion) override {
        trace_.push_back("load " + unit);
        if (fill(unit)) completion(std::make_shared<FakeInterstitial>(trace_, unit), std::nullopt);
        else completion(nullptr, sc::LoadAdError{3, "No fill."});
    }
    void LoadRewarded(const std::string& unit, const sc::AdRequest&, LoadCompletion<sc::RewardedAd> c) override {
        trace_.push_back("load " + unit);
        c(nullptr, sc::LoadAdError{3, "No fill."});
    }
    void LoadRewardedInterstitial(const std::string& unit, const sc::AdRequest&,
                                  LoadCompletion<sc::RewardedInterstitialAd> c) override {
        trace_.push_back("load " + unit);
        c(nullptr, sc::LoadAdError{3, "No fill."});
    }
    void LoadAppOpen(const std::string& unit, std::optional<sc::ScreenOrientation>, const sc::AdRequest&,
                     LoadCompletion<sc::AppOpenAd> c) override {
        trace_.push_back("load " + unit);
        c(nullptr, sc::LoadAdError{3, "No fill."});
    }
    std::shared_ptr<sc::BannerView> CreateBannerView(const std::string&, sc::AdSize, sc::AdPosition) override {
        return std::make_shared<FakeBanner>();
    }
    void RunOnGameThread(std::function<void()> action) override { sc::engine().gameThread().post(std::move(action)); }

private:
    bool fill(const std::string& unit) const {
        auto it = fills.find(unit);
        return it == fills.end() || it->second;
    }
    Trace& trace_;
};

class FakeVideo final : public sc::VideoAdsSdk {
public:
    explicit FakeVideo(Trace& t) : trace_(t) {}
    std::map<std::string, bool> fills;  // placement -> fill; absent: fill
    // How the next shows end; empty: a show reports nothing.
    std::optional<sc::VideoShowCompletionState> showEnds;

    void Initialize(const std::string& gameId, bool, sc::VideoInitializationListener l) override {
        trace_.push_back("vidro init " + gameId);
        if (l.OnInitializationComplete) l.OnInitializationComplete();
    }
    void Load(const std::string& p, sc::VideoLoadListener l) override {
        trace_.push_back("vidro load " + p);
        auto it = fills.find(p);
        bool fill = it == fills.end() || it->second;
        if (fill && l.OnAdLoaded) l.OnAdLoaded(p);
        if (!fill && l.OnAdFailedToLoad) l.OnAdFailedToLoad(p, sc::VideoLoadError::NoFill, "No fill.");
    }
    void Show(const std::string& p, sc::VideoShowListener l) override {
        trace_.push_back("vidro show " + p);
        if (showEnds && l.OnShowComplete) l.OnShowComplete(p, *showEnds);
    }
    void BannerLoad(const std::string& p, sc::VideoBannerLoadOptions) override { trace_.push_back("vidro banner load " + p); }
    void BannerShow(const std::string& p, sc::VideoBannerShowOptions) override { trace_.push_back("vidro banner show " + p); }
    void BannerHide(bool destroy) override { trace_.push_back(destroy ? "vidro banner destroy" : "vidro banner hide"); }

private:
    Trace& trace_;
};

const char* kScene = R"({ "name": "ChooserTest", "objects": [
  { "name": "Ads", "components": [ { "type": "AdsScript", "fields": {
      "EnableADs": true, "isTest": false, "Req_Vidro_Inter": true,
      "MainHighEcpmInterstitialID": "high", "MainInterstitialID": "normal", "MainVidroId": "game" } } ] } ] })";

const std::string kVidroShow = "vidro show Interstitial_Android";
const std::string kVidroLoad = "vidro load Interstitial_Android";

class AdsScriptChooserTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        sc::MobileAdsSdk::setCurrent(&ads);
        sc::VideoAdsSdk::setCurrent(&video);
    }
    void TearDown() override {
        sc::MobileAdsSdk::setCurrent(&session->ads());
        sc::VideoAdsSdk::setCurrent(&session->video());
        GameFixture::TearDown();
    }
    // Starts the manager with these units filling or not, and lets every report arrive.
    AdsScript& start(bool high, bool normal, bool vidro) {
        ads.fills = {{"high", high}, {"normal", normal}};
        video.fills = {{"Interstitial_Android", vidro}};
        loadSceneText(kScene);
        runFrames(4);
        AdsScript* s = AdsScript::instance.get();
        EXPECT_NE(s, nullptr);
        EXPECT_EQ(s->Vidro_Inter_Loaded, vidro);
        trace.clear();
        return *s;
    }
    Trace call(AdsScript& s, const std::string& op) {
        const sc::HandlerInfo* h = sc::TypeRegistry::handler(s.type(), op);
        EXPECT_NE(h, nullptr) << op;
        if (!h) return {};
        trace.clear();
        h->call(s, {});
        return trace;
    }

    Trace trace;
    FakeAds ads{trace};
    FakeVideo video{trace};
};

TEST_F(AdsScriptChooserTest, StartUpAsksBothNetworksInOrder) {
    loadSceneText(kScene);
    runFrames(4);
    EXPECT_EQ(trace, (Trace{"load high", "load normal", "vidro init game", kVidroLoad}));
}

struct ChooserCase {
    const char* name;
    const char* op;
    bool vidroFirst;
    bool enableAds;
    bool high, normal, vidro;  // what is ready when the operation runs
    std::optional<int> draw;   // the engine's next random draw (LevelPause)
    Trace want;
};
void PrintTo(const ChooserCase& c, std::ostream* os) { *os << c.name; }

const ChooserCase kChooserCases[] = {
    // AdMob first
    {"admob_first_high_before_normal", "LevelComplete", false, true, true, true, true, {}, {"show high", "load high"}},
    {"admob_first_normal_when_no_high", "LevelComplete", false, true, false, true, true, {}, {"show normal", "load normal"}},
    {"admob_first_network_fallback", "LevelFail", false, true, false, false, true, {}, {kVidroShow, kVidroLoad}},
    {"admob_first_nothing_asks_all", "LevelComplete", false, true, false, false, false, {}, {"load high", "load normal", kVidroLoad}},
    {"admob_first_ads_off_network_only", "LevelComplete", false, false, true, true, true, {}, {kVidroShow, kVidroLoad}},
    {"admob_first_ads_off_nothing", "LevelFail", false, false, true, true, false, {}, {kVidroLoad}},
    // network first
    {"network_first_prefers_network", "LevelComplete", true, true, true, true, true, {}, {kVidroShow, kVidroLoad}},
    {"network_first_falls_to_high", "LevelFail", true, true, true, true, false, {}, {"show high", "load high"}},
    {"network_first_falls_to_normal", "LevelComplete", true, true, false, true, false, {}, {"show normal", "load normal"}},
    {"network_first_nothing_asks_all", "LevelComplete", true, true, false, false, false, {}, {"load high", "load normal", kVidroLoad}},
    {"network_first_ads_off_never_admob", "LevelFail", true, false, true, true, false, {}, {kVidroLoad}},
    {"level_play_is_network_first", "LevelPlay", false, true, true, true, true, {}, {kVidroShow, kVidroLoad}},
    {"level_play_falls_to_admob", "LevelPlay", false, true, false, true, false, {}, {"show normal", "load normal"}},
    // the coin toss at a pause
    {"pause_draw_1_is_admob_first", "LevelPause", false, true, true, true, true, 1, {"show high", "load high"}},
    {"pause_draw_0_is_network_first", "LevelPause", false, true, true, true, true, 0, {kVidroShow, kVidroLoad}},
    {"pause_ignores_vidro_first", "LevelPause", true, true, true, true, true, 1, {"show high", "load high"}},
    {"pause_network_first_ads_off", "LevelPause", false, false, true, true, false, 0, {kVidroLoad}},
    // the plain interstitial
    {"show_without_vidro_first_skips_network", "ShowInterstitial", false, true, false, false, true, {}, {"load normal", "load high"}},
    {"show_without_vidro_first_high_first", "ShowInterstitial", false, true, true, true, true, {}, {"show high", "load high"}},
    {"show_without_vidro_first_normal", "ShowInterstitial", false, true, false, true, true, {}, {"show normal", "load normal"}},
    {"show_vidro_first_network_first", "ShowInterstitial", true, true, true, true, true, {}, {kVidroShow, kVidroLoad}},
    {"show_vidro_first_then_admob", "ShowInterstitial", true, true, true, false, false, {}, {"show high", "load high"}},
    {"show_vidro_first_normal_before_high", "ShowInterstitial", true, true, false, false, false, {}, {"load normal", "load high", kVidroLoad}},
    {"show_needs_ads_on", "ShowInterstitial", true, false, true, true, true, {}, {}},
};

class AdsScriptChooserCases : public AdsScriptChooserTest, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(AdsScriptChooserCases, FollowsItsOrder) {
    const ChooserCase& c = GetParam();
    AdsScript& s = start(c.high, c.normal, c.vidro);
    s.VidroFirst = c.vidroFirst;
    s.EnableADs = c.enableAds;
    sc::Random::clearForced();
    if (c.draw) sc::Random::force(*c.draw);
    EXPECT_EQ(call(s, c.op), c.want);
    sc::Random::clearForced();
}

INSTANTIATE_TEST_SUITE_P(Orders, AdsScriptChooserCases, ::testing::ValuesIn(kChooserCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsScriptChooserTest, TheNetworkStepFollowsWhatTheNetworkHolds) {
    AdsScript& s = start(false, false, true);
    video.fills["Interstitial_Android"] = false;  // the reload after the show comes back empty
    EXPECT_EQ(call(s, "LevelComplete"), (Trace{kVidroShow, kVidroLoad}));
    EXPECT_FALSE(s.Vidro_Inter_Loaded) << "the show used the load up";
    runFrames(2);
    EXPECT_FALSE(s.Vidro_Inter_Loaded) << "the reload came back empty";
    video.fills["Interstitial_Android"] = true;
    EXPECT_EQ(call(s, "LevelComplete"), (Trace{"load high", "load normal", kVidroLoad})) << "AdMob is asked again";
    runFrames(2);
    EXPECT_TRUE(s.Vidro_Inter_Loaded);
    EXPECT_EQ(call(s, "LevelPlay"), (Trace{kVidroShow, kVidroLoad}));
}

TEST_F(AdsScriptChooserTest, APauseFollowsEachOrderAboutHalfTheTime) {
    AdsScript& s = start(true, true, true);
    sc::Random::clearForced();
    sc::Random::seed(20240611);
    constexpr int kDraws = 1000;
    int admobFirst = 0, networkFirst = 0;
    for (int i = 0; i < kDraws; ++i) {
        Trace t = call(s, "LevelPause");
        ASSERT_FALSE(t.empty());
        if (t.front() == "show high") ++admobFirst;
        else if (t.front() == kVidroShow) ++networkFirst;
        runFrames(1);  // the high-eCPM unit comes back
    }
    EXPECT_EQ(admobFirst + networkFirst, kDraws) << "every pause shows something";
    EXPECT_GT(admobFirst, kDraws * 45 / 100);
    EXPECT_GT(networkFirst, kDraws * 45 / 100);
}

TEST_F(AdsScriptChooserTest, ADestroyedInterstitialStaysUntilTheNextOneArrives) {
    AdsScript& s = start(false, true, false);
    EXPECT_EQ(call(s, "DestroyInterstitial"), Trace{"destroy normal"});
    EXPECT_EQ(call(s, "ShowInterstitial"), (Trace{"load normal", "load high"})) << "a destroyed ad cannot be shown";
    runFrames(1);
    EXPECT_EQ(call(s, "ShowInterstitial"), (Trace{"show normal", "load normal"})) << "the next one replaces it";
}

struct RewardedCompletion {
    const char* name;
    const char* placement;
    sc::VideoShowCompletionState state;
    bool reloads;
};
void PrintTo(const RewardedCompletion& c, std::ostream* os) { *os << c.name; }

class AdsScriptRewardedPlacement : public AdsScriptChooserTest, public ::testing::WithParamInterface<RewardedCompletion> {};

TEST_P(AdsScriptRewardedPlacement, OnlyACompletedRewardedShowLoadsAgain) {
    const RewardedCompletion& c = GetParam();
    AdsScript& s = start(false, false, true);
    video.showEnds = c.state;
    std::string op = std::string(c.placement) == "Rewarded_Android" ? "ShowAd_RewardedAds" : "ShowAd_Vidro_Inter";
    call(s, op);
    trace.clear();
    runFrames(1);
    Trace want;
    if (c.reloads) want.push_back(std::string("vidro load ") + c.placement);
    EXPECT_EQ(trace, want);
}

INSTANTIATE_TEST_SUITE_P(
    Completions, AdsScriptRewardedPlacement,
    ::testing::Values(RewardedCompletion{"rewarded_completed", "Rewarded_Android", sc::VideoShowCompletionState::Completed, true},
                      RewardedCompletion{"rewarded_skipped", "Rewarded_Android", sc::VideoShowCompletionState::Skipped, false},
                      RewardedCompletion{"rewarded_unknown", "Rewarded_Android", sc::VideoShowCompletionState::Unknown, false},
                      RewardedCompletion{"interstitial_completed", "Interstitial_Android", sc::VideoShowCompletionState::Completed, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsScriptChooserTest, LoadedReportsSetTheFlagOfTheirPlacement) {
    AdsScript& s = start(false, false, false);
    EXPECT_FALSE(s.Vidro_Reward_Loaded);
    call(s, "LoadAd_VidroRewardedAds");
    runFrames(1);
    EXPECT_TRUE(s.Vidro_Reward_Loaded);
    EXPECT_FALSE(s.Vidro_Inter_Loaded);
    video.fills["Interstitial_Android"] = true;
    call(s, "LoadAd_VidroInterstitial");
    runFrames(1);
    EXPECT_TRUE(s.Vidro_Inter_Loaded);
}

TEST_F(AdsScriptChooserTest, TheNetworkBannerIsKeptWhenHidden) {
    AdsScript& s = start(false, false, false);
    EXPECT_EQ(call(s, "LoadAd_VidroBanner"), Trace{"vidro banner load Banner"});
    EXPECT_EQ(call(s, "ShowBannerAd"), Trace{"vidro banner show Banner"});
    EXPECT_EQ(call(s, "HideBannerAd"), Trace{"vidro banner hide"});
}

}  // namespace
