// The interstitial choosers of the second ad manager, against recording fakes of
// both ad SDKs: every load, show and destroy lands in one trace, in call order,
// so the order of the steps (not only their outcome) is what is checked.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/scene/reflection.h"
#include "game/ads/ads_script.h"
#include "support/game_fixture.h"

namespace {

using Trace = std::vector<std::string>;

// An interstitial that can be used once. Showing and destroying both write to the trace and both
// turn CanShowAd false, so the manager has to load another before it can show again.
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
    // A reference to the fixture's trace, not a copy, so steps of the ads and of both SDK fakes
    // fall into one sequence.
    Trace& trace_;
    std::string unit_;
    bool used_ = false;
};

// A silent view: it writes nothing to the trace, so AdMob banner work cannot disturb the expected
// sequences.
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

    // Completes inside the call with an empty status, so start-up does not wait for a later
    // answer.
    void Initialize(InitCompletion completion) override { completion({}); }
    void LoadInterstitial(const std::string& unit, const sc::AdRequest&,
                          LoadCompletion<sc::InterstitialAd> completion) override {
        // The entry is written before the completion runs, so a load stands in the trace ahead of
        // anything its result sets off.
        trace_.push_back("load " + unit);
        // A filled unit gives an ad and no error, an unfilled one a null ad and an error. The ad
        // gets the fixture's trace, so its later show lands in the same list.
        if (fill(unit)) completion(std::make_shared<FakeInterstitial>(trace_, unit), std::nullopt);
        else completion(nullptr, sc::LoadAdError{3, "No fill."});
    }
    // Rewarded, rewarded interstitial and app open requests are traced but never fill, whatever
    // the fills map says.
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
    // The action is queued on the engine's game thread and not run here. A result handed over this
    // way takes effect in a later frame, which is why the tests run frames after a load before
    // they rely on it.
    void RunOnGameThread(std::function<void()> action) override { sc::engine().gameThread().post(std::move(action)); }

private:
    // A unit that is missing from the map fills. With an empty map, as in the start-up test, both
    // interstitial units therefore load.
    bool fill(const std::string& unit) const {
        auto it = fills.find(unit);
        return it == fills.end() || it->second;
    }
    Trace& trace_;
};

// The video network's side of the trace. Its entries begin with "vidro", which tells them from the
// AdMob ones, and its reports are made inside the call that causes them.
class FakeVideo final : public sc::VideoAdsSdk {
public:
    explicit FakeVideo(Trace& t) : trace_(t) {}
    std::map<std::string, bool> fills;  // placement -> fill; absent: fill
    // How the next shows end; empty: a show reports nothing.
    std::optional<sc::VideoShowCompletionState> showEnds;

    void Initialize(const std::string& gameId, bool, sc::VideoInitializationListener l) override {
        trace_.push_back("vidro init " + gameId);
        // Listener callbacks may be left unset, and calling an empty std::function throws, so each
        // one is tested first.
        if (l.OnInitializationComplete) l.OnInitializationComplete();
    }
    void Load(const std::string& p, sc::VideoLoadListener l) override {
        trace_.push_back("vidro load " + p);
        auto it = fills.find(p);
        // The same rule as for the AdMob units: a placement that is not in the map fills.
        bool fill = it == fills.end() || it->second;
        if (fill && l.OnAdLoaded) l.OnAdLoaded(p);
        if (!fill && l.OnAdFailedToLoad) l.OnAdFailedToLoad(p, sc::VideoLoadError::NoFill, "No fill.");
    }
    void Show(const std::string& p, sc::VideoShowListener l) override {
        trace_.push_back("vidro show " + p);
        // When an ending is set, the completion is reported before Show returns, for the placement
        // that was shown.
        if (showEnds && l.OnShowComplete) l.OnShowComplete(p, *showEnds);
    }
    void BannerLoad(const std::string& p, sc::VideoBannerLoadOptions) override { trace_.push_back("vidro banner load " + p); }
    void BannerShow(const std::string& p, sc::VideoBannerShowOptions) override { trace_.push_back("vidro banner show " + p); }
    // The two entries differ, so a test can tell a hide that keeps the banner from one that
    // destroys it.
    void BannerHide(bool destroy) override { trace_.push_back(destroy ? "vidro banner destroy" : "vidro banner hide"); }

private:
    Trace& trace_;
};

// The short identifiers appear unchanged in the trace, as in "load high" or "vidro init game".
// EnableADs is on here so that start-up loads the ads; a case that needs it off switches it off
// afterwards.
const char* kScene = R"({ "name": "ChooserTest", "objects": [
  { "name": "Ads", "components": [ { "type": "AdsScript", "fields": {
      "EnableADs": true, "isTest": false, "Req_Vidro_Inter": true,
      "MainHighEcpmInterstitialID": "high", "MainInterstitialID": "normal", "MainVidroId": "game" } } ] } ] })";

// The placement name is not among the scene's fields; it comes from the manager.
const std::string kVidroShow = "vidro show Interstitial_Android";
const std::string kVidroLoad = "vidro load Interstitial_Android";

// Puts the two recording fakes in place of the session's SDKs, starts the manager with a chosen
// set of ready ads, and runs one operation at a time to see which steps it takes.
class AdsScriptChooserTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The fakes must be current before a scene loads, because the manager makes its first SDK
        // calls at start-up.
        sc::MobileAdsSdk::setCurrent(&ads);
        sc::VideoAdsSdk::setCurrent(&video);
    }
    void TearDown() override {
        // The session's SDKs are put back before the base tear-down. The fakes are members of this
        // fixture and die with it, so leaving them current would leave pointers to dead objects.
        sc::MobileAdsSdk::setCurrent(&session->ads());
        sc::VideoAdsSdk::setCurrent(&session->video());
        GameFixture::TearDown();
    }
    // Starts the manager with these units filling or not, and lets every report arrive.
    AdsScript& start(bool high, bool normal, bool vidro) {
        // The fills are set before the scene loads, since they decide what the start-up loads
        // bring.
        ads.fills = {{"high", high}, {"normal", normal}};
        video.fills = {{"Interstitial_Android", vidro}};
        loadSceneText(kScene);
        // Reports reach the manager through the game thread's queue, so it needs some frames
        // before its flags and ads reflect the fills.
        runFrames(4);
        AdsScript* s = AdsScript::instance.get();
        EXPECT_NE(s, nullptr);
        EXPECT_EQ(s->Vidro_Inter_Loaded, vidro);
        // Start-up has filled the trace by now; it is emptied so that a test sees only the steps
        // it causes itself.
        trace.clear();
        return *s;
    }
    // Runs an operation by its registered name and returns the steps taken during the call itself.
    // Work queued for a later frame is not in the result. An unknown name fails the test and gives
    // an empty trace.
    Trace call(AdsScript& s, const std::string& op) {
        const sc::HandlerInfo* h = sc::TypeRegistry::handler(s.type(), op);
        EXPECT_NE(h, nullptr) << op;
        if (!h) return {};
        trace.clear();
        h->call(s, {});
        return trace;
    }

    // Declared before the two fakes, which hold references to it: members are destroyed in reverse
    // order, so the trace outlives both.
    Trace trace;
    FakeAds ads{trace};
    FakeVideo video{trace};
};

// No fills are set, so all loads succeed. The placement is loaded only after the network's
// initialisation, and both AdMob units are asked before either.
TEST_F(AdsScriptChooserTest, StartUpAsksBothNetworksInOrder) {
    loadSceneText(kScene);
    runFrames(4);
    EXPECT_EQ(trace, (Trace{"load high", "load normal", "vidro init game", kVidroLoad}));
}

// One row of the chooser table: the settings, what is ready, and the exact steps expected. The two
// switches are applied after start-up, so a row with ads off still has its AdMob ads loaded, and
// their absence from the trace is the manager's choice.
struct ChooserCase {
    const char* name;
    const char* op;
    bool vidroFirst;
    bool enableAds;
    bool high, normal, vidro;  // what is ready when the operation runs
    std::optional<int> draw;   // the engine's next random draw (LevelPause)
    Trace want;
};
// Makes a failing case print its name in place of the raw bytes of the row.
void PrintTo(const ChooserCase& c, std::ostream* os) { *os << c.name; }

// A show uses the ad up, so an expected show is followed by a load of the same unit. Take
// admob_first_network_fallback: high and normal are empty, the network is ready, so the trace is
// the network's show and then its load. When nothing is ready, no show appears and the sources the
// operation may use are asked to load.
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
    // The ads are loaded with EnableADs on and VidroFirst as the scene leaves it; the row's own
    // values are set just below, when the ads are already there.
    AdsScript& s = start(c.high, c.normal, c.vidro);
    s.VidroFirst = c.vidroFirst;
    s.EnableADs = c.enableAds;
    // A draw forced earlier must not decide this case, so the forced draws are cleared before the
    // row's own one is set.
    sc::Random::clearForced();
    // A forced 1 makes LevelPause try AdMob first, and a 0 makes it try the network first.
    if (c.draw) sc::Random::force(*c.draw);
    EXPECT_EQ(call(s, c.op), c.want);
    // The forced draws are shared through the class and not held by the fixture, so one left
    // unused would reach the next test.
    sc::Random::clearForced();
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Orders, AdsScriptChooserCases, ::testing::ValuesIn(kChooserCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows the network's loaded flag through a show, an empty reload and a successful one, and
// checks that the chooser's next decision agrees with it each time.
TEST_F(AdsScriptChooserTest, TheNetworkStepFollowsWhatTheNetworkHolds) {
    AdsScript& s = start(false, false, true);
    // Set before the call because the fake decides the outcome of the reload while the show
    // operation is still running.
    video.fills["Interstitial_Android"] = false;  // the reload after the show comes back empty
    EXPECT_EQ(call(s, "LevelComplete"), (Trace{kVidroShow, kVidroLoad}));
    EXPECT_FALSE(s.Vidro_Inter_Loaded) << "the show used the load up";
    runFrames(2);
    EXPECT_FALSE(s.Vidro_Inter_Loaded) << "the reload came back empty";
    video.fills["Interstitial_Android"] = true;
    // Nothing is held now, so all three sources are asked. The network's load fills this time, but
    // its flag turns true only when the frames below deliver the report.
    EXPECT_EQ(call(s, "LevelComplete"), (Trace{"load high", "load normal", kVidroLoad})) << "AdMob is asked again";
    runFrames(2);
    EXPECT_TRUE(s.Vidro_Inter_Loaded);
    EXPECT_EQ(call(s, "LevelPlay"), (Trace{kVidroShow, kVidroLoad}));
}

TEST_F(AdsScriptChooserTest, APauseFollowsEachOrderAboutHalfTheTime) {
    AdsScript& s = start(true, true, true);
    sc::Random::clearForced();
    // A fixed seed gives the same draws on each run, so the split checked below cannot fail by
    // chance.
    sc::Random::seed(20240611);
    constexpr int kDraws = 1000;
    int admobFirst = 0, networkFirst = 0;
    for (int i = 0; i < kDraws; ++i) {
        Trace t = call(s, "LevelPause");
        ASSERT_FALSE(t.empty());
        // The first step alone tells the order: with all three sources ready, AdMob first begins
        // with the high unit and network first with the network's show.
        if (t.front() == "show high") ++admobFirst;
        else if (t.front() == kVidroShow) ++networkFirst;
        runFrames(1);  // the high-eCPM unit comes back
    }
    EXPECT_EQ(admobFirst + networkFirst, kDraws) << "every pause shows something";
    // The bound is 1000 times 45 / 100, or 450. Both counts must be above it, so each order gets
    // between 451 and 549 of the pauses.
    EXPECT_GT(admobFirst, kDraws * 45 / 100);
    EXPECT_GT(networkFirst, kDraws * 45 / 100);
}

// Destroying the ad makes it unusable but brings no new one. The next show therefore finds nothing
// it can show and asks for loads, and the frame after it delivers the normal ad, the only unit
// that fills here.
TEST_F(AdsScriptChooserTest, ADestroyedInterstitialStaysUntilTheNextOneArrives) {
    AdsScript& s = start(false, true, false);
    EXPECT_EQ(call(s, "DestroyInterstitial"), Trace{"destroy normal"});
    EXPECT_EQ(call(s, "ShowInterstitial"), (Trace{"load normal", "load high"})) << "a destroyed ad cannot be shown";
    runFrames(1);
    EXPECT_EQ(call(s, "ShowInterstitial"), (Trace{"show normal", "load normal"})) << "the next one replaces it";
}

// One way a network show can end, and whether the manager should load that placement again because
// of it.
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
    // Set after start-up and before the show, since the fake reads it while Show runs.
    video.showEnds = c.state;
    std::string op = std::string(c.placement) == "Rewarded_Android" ? "ShowAd_RewardedAds" : "ShowAd_Vidro_Inter";
    call(s, op);
    // The steps of the show operation itself are dropped here, so a load made directly by it does
    // not count. What the next frame adds comes from the completion report.
    trace.clear();
    runFrames(1);
    // Stays empty unless the row reloads; for rewarded_completed it holds just "vidro load
    // Rewarded_Android".
    Trace want;
    if (c.reloads) want.push_back(std::string("vidro load ") + c.placement);
    EXPECT_EQ(trace, want);
}

// The last row is the contrast: a completed show of the interstitial placement brings no load from
// its completion, so the ending alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    Completions, AdsScriptRewardedPlacement,
    ::testing::Values(RewardedCompletion{"rewarded_completed", "Rewarded_Android", sc::VideoShowCompletionState::Completed, true},
                      RewardedCompletion{"rewarded_skipped", "Rewarded_Android", sc::VideoShowCompletionState::Skipped, false},
                      RewardedCompletion{"rewarded_unknown", "Rewarded_Android", sc::VideoShowCompletionState::Unknown, false},
                      RewardedCompletion{"interstitial_completed", "Interstitial_Android", sc::VideoShowCompletionState::Completed, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The rewarded placement is not in the fills map, so it fills, while the interstitial one is set
// to fail. That lets the test see one flag rise while the other stays down.
TEST_F(AdsScriptChooserTest, LoadedReportsSetTheFlagOfTheirPlacement) {
    AdsScript& s = start(false, false, false);
    EXPECT_FALSE(s.Vidro_Reward_Loaded);
    call(s, "LoadAd_VidroRewardedAds");
    runFrames(1);
    EXPECT_TRUE(s.Vidro_Reward_Loaded);
    EXPECT_FALSE(s.Vidro_Inter_Loaded);
    // The fill changes before the load is asked for, as the fake picks the outcome at once.
    video.fills["Interstitial_Android"] = true;
    call(s, "LoadAd_VidroInterstitial");
    runFrames(1);
    EXPECT_TRUE(s.Vidro_Inter_Loaded);
}

// Each operation must make a single banner call. The hide has to arrive with destroy false, or the
// entry would read "vidro banner destroy".
TEST_F(AdsScriptChooserTest, TheNetworkBannerIsKeptWhenHidden) {
    AdsScript& s = start(false, false, false);
    EXPECT_EQ(call(s, "LoadAd_VidroBanner"), Trace{"vidro banner load Banner"});
    EXPECT_EQ(call(s, "ShowBannerAd"), Trace{"vidro banner show Banner"});
    EXPECT_EQ(call(s, "HideBannerAd"), Trace{"vidro banner hide"});
}

}  // namespace
