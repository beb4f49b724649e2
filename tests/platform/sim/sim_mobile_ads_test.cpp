#include "platform/sim/sim_mobile_ads.h"

#include <gtest/gtest.h>

#include <cmath>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/engine.h"
#include "engine/io/data_dir.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"

namespace {

// One ordered record of what the stand-in and the engine delivered, from any thread.
struct Journal {
    // Guards both vectors, because ad callbacks can come from a thread other than the one that
    // ticks the engine.
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::thread::id> threads;
    void add(std::string s) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(s));
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy and leaves the record as it is, so a later call sees the earlier lines too.
    std::vector<std::string> get() {
        std::lock_guard lock(mutex);
        return lines;
    }
};

// The engine creates PauseRecorder from its registered type, which leaves no place to hand it a
// journal, so it finds the current one here. Null outside a test's SetUp and TearDown, hence the
// check before use.
Journal* gJournal = nullptr;

// Records the app's trips to the background and back.
class PauseRecorder : public sc::Component {
public:
    void OnApplicationPause(bool paused) override {
        if (gJournal) gJournal->add(paused ? "app.pause" : "app.resume");
    }
};

class SimAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = sc::makeTempDataDir();
        engine = std::make_unique<sc::Engine>(sc::EngineConfig{dir, dir});
        ads = std::make_unique<sc::SimMobileAds>(*engine);
        gJournal = &journal;
        auto& r = sc::TypeRegistry::instance();
        // The registry is a single instance while SetUp runs for each test, so a run of several
        // tests adds this type under the same name repeatedly.
        r.add<PauseRecorder>("SimAdsTestPauseRecorder");
        sc::Object* o = engine->world().createObject("recorder");
        engine->world().createComponent(*o, r.get<PauseRecorder>());
    }
    // The ads object refers to the engine and is released before it. The journal pointer is
    // cleared after the engine is gone, so a pause or resume delivered during its shutdown still
    // has somewhere to go.
    void TearDown() override {
        ads.reset();
        engine.reset();
        gJournal = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void run(double seconds) {
        // Whole frames of 1/60 s: run(0.5) is 30 ticks. Ticks go on counting time while the app is
        // in the background, which is how an autoclose comes due during a show.
        long n = std::lround(seconds * 60);
        for (long i = 0; i < n; ++i) engine->tick(1.0 / 60);
    }
    // Loads an interstitial and runs until its result is in.
    std::shared_ptr<sc::InterstitialAd> loadInterstitial(const std::string& unit = "unit") {
        std::shared_ptr<sc::InterstitialAd> got;
        // Kept apart from the pointer because a failed load also leaves the pointer null. The loop
        // stops at the first result, good or bad, and gives up after 600 ticks, which is 10
        // simulated seconds.
        bool done = false;
        ads->LoadInterstitial(unit, {}, [&](std::shared_ptr<sc::InterstitialAd> ad, std::optional<sc::LoadAdError>) {
            got = std::move(ad);
            done = true;
        });
        for (int i = 0; i < 600 && !done; ++i) engine->tick(1.0 / 60);
        return got;
    }
    // A template so that interstitial and rewarded ads share it; the ad type just needs SetEvents.
    // The tag is copied into each handler, since the caller's string is often a temporary that is
    // gone before the first event.
    template <class Ad>
    void record(Ad& ad, const std::string& tag) {
        sc::FullScreenContentEvents e;
        e.OnAdFullScreenContentOpened = [this, tag] { journal.add(tag + ".opened"); };
        e.OnAdImpressionRecorded = [this, tag] { journal.add(tag + ".impression"); };
        e.OnAdPaid = [this, tag](sc::AdValue v) {
            journal.add(tag + ".paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
        };
        e.OnAdClicked = [this, tag] { journal.add(tag + ".clicked"); };
        e.OnAdFullScreenContentClosed = [this, tag] { journal.add(tag + ".closed"); };
        e.OnAdFullScreenContentFailed = [this, tag](sc::AdError err) { journal.add(tag + ".failed " + err.message); };
        ad.SetEvents(std::move(e));
    }

    // Declared first and therefore destroyed last among the members, so it outlives the engine and
    // the ads that write to it.
    Journal journal;
    std::filesystem::path dir;
    std::unique_ptr<sc::Engine> engine;
    std::unique_ptr<sc::SimMobileAds> ads;
};

TEST_F(SimAdsTest, LoadResultsComeLaterFromAnotherThreadInScriptedOrderThenDefault) {
    ads->setLatency(0.25);
    // The queue answers the first two loads and the default the third, giving no fill, fill, no
    // fill. The default is false so that the third result cannot be confused with the queued true
    // before it.
    ads->queueOutcomes(sc::SimAdFormat::Interstitial, {false, true});
    ads->setDefaultOutcome(sc::SimAdFormat::Interstitial, false);
    ads->queueOutcomes(sc::SimAdFormat::Rewarded, {false});  // another format's queue is its own

    struct Result {
        bool filled;
        std::string error;
        double at;
        std::thread::id thread;
    };
    // Guards results, which the load callbacks extend from another thread.
    std::mutex m;
    std::vector<Result> results;
    for (int i = 0; i < 3; ++i) {
        ads->LoadInterstitial("u" + std::to_string(i), {},
                              [&](std::shared_ptr<sc::InterstitialAd> ad, std::optional<sc::LoadAdError> err) {
                                  std::lock_guard lock(m);
                                  results.push_back({ad != nullptr, err ? err->message : "", engine->realtimeSinceStartup(),
                                                     std::this_thread::get_id()});
                              });
    }
    // 12 ticks make 0.2 s, short of the 0.25 s latency; the 6 ticks after the check bring the
    // total to 0.3 s.
    run(0.2);
    EXPECT_TRUE(results.empty()) << "a result arrived before the latency";
    run(0.1);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_FALSE(results[0].filled);
    EXPECT_EQ(results[0].error, "No fill.");
    EXPECT_TRUE(results[1].filled);
    EXPECT_EQ(results[1].error, "");
    EXPECT_FALSE(results[2].filled) << "the default applies once the queue is empty";
    for (const auto& r : results) {
        // The loads were requested before the first tick, so engine time can be compared with the
        // latency directly. The tolerance allows for rounding when fifteen steps of 1/60 are added
        // up.
        EXPECT_GE(r.at, 0.25 - 1e-9);
        EXPECT_NE(r.thread, std::this_thread::get_id());
    }
    auto reqs = ads->requestsSince(0);
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[2].unitId, "u2");
    EXPECT_EQ(reqs[2].format, sc::SimAdFormat::Interstitial);
}

TEST_F(SimAdsTest, ShownInterstitialGoesToBackgroundAndDeliversEventsInPhoneOrder) {
    auto ad = loadInterstitial();
    ASSERT_TRUE(ad);
    ASSERT_TRUE(ad->CanShowAd());
    record(*ad, "ad");
    ad->Show();
    EXPECT_FALSE(ad->CanShowAd()) << "an ad shows once";
    // Checked before any tick: the ad takes the screen within Show itself, while its events and
    // the move to the background follow as the engine runs.
    EXPECT_EQ(ads->adOnScreen(), sc::SimAdFormat::Interstitial);
    run(0.5);
    EXPECT_TRUE(engine->inBackground());
    EXPECT_TRUE(ads->clickAd());
    run(0.6);  // autoclose at 1 s
    EXPECT_FALSE(engine->inBackground());
    EXPECT_EQ(ads->adOnScreen(), std::nullopt);
    // The first three events come before the app is paused, and the close comes before it resumes.
    // The click falls between them because it was made at 0.5 s, ahead of the autoclose at 1 s.
    std::vector<std::string> want = {"ad.opened", "ad.impression", "ad.paid 21000 USD", "app.pause",
                                     "ad.clicked", "ad.closed",     "app.resume"};
    EXPECT_EQ(journal.get(), want);
    EXPECT_FALSE(ads->closeAd()) << "nothing is left on screen to close";
}

TEST_F(SimAdsTest, RewardOrderDependsOnTheUnattendedUser) {
    struct Case {
        const char* name;
        bool autoReward;
        bool rewardByHand;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"autoreward pays before the close", true, false,
         {"r.opened", "r.impression", "r.paid 35000 USD", "app.pause", "r.reward", "r.closed", "app.resume"}},
        {"no autoreward: closing pays nothing", false, false,
         {"r.opened", "r.impression", "r.paid 35000 USD", "app.pause", "r.closed", "app.resume"}},
        {"a reward by hand is paid once", true, true,
         {"r.opened", "r.impression", "r.paid 35000 USD", "app.pause", "r.reward", "r.closed", "app.resume"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.lines.clear();
        // The settings live on the shared ads object, so each case sets them anew. Autoclose is
        // off, which leaves closeAd as the one way the ad ends and makes the order of reward and
        // close the test's own doing.
        ads->setAutoReward(c.autoReward);
        ads->setAutoClose(std::nullopt);
        std::shared_ptr<sc::RewardedAd> ad;
        ads->LoadRewarded("r", {}, [&](std::shared_ptr<sc::RewardedAd> a, std::optional<sc::LoadAdError>) { ad = a; });
        run(0.6);
        ASSERT_TRUE(ad);
        record(*ad, "r");
        ad->Show([this](sc::Reward) { journal.add("r.reward"); });
        run(0.2);
        if (c.rewardByHand) {
            EXPECT_TRUE(ads->rewardAd());
            run(0.1);
            // The second call still returns true but adds no line. Autoreward is on in this case
            // as well, so the single r.reward also shows that closing does not pay again.
            EXPECT_TRUE(ads->rewardAd());
            run(0.1);
        }
        EXPECT_TRUE(ads->closeAd());
        run(0.1);
        EXPECT_EQ(journal.get(), c.want);
    }
}

TEST_F(SimAdsTest, ShowFailuresReportWithoutLeavingTheForeground) {
    auto first = loadInterstitial();
    auto second = loadInterstitial();
    auto third = loadInterstitial();
    ASSERT_TRUE(first && second && third);
    record(*first, "a");
    record(*second, "b");
    record(*third, "c");

    // The scripted failure is used up by the first show below. That show also spends the ad, so
    // showing it again fails with a different message instead of succeeding.
    ads->failNextShow(sc::SimAdFormat::Interstitial);
    first->Show();  // scripted failure
    run(0.1);
    EXPECT_FALSE(engine->inBackground());
    EXPECT_FALSE(first->CanShowAd());
    first->Show();  // already used
    second->Show();
    third->Show();  // while the second is on screen
    run(0.1);
    // Only failures are compared, because the second ad's successful show puts its own events and
    // the app's pause into the same journal.
    std::vector<std::string> failures;
    for (const auto& l : journal.get())
        if (l.find(".failed") != std::string::npos) failures.push_back(l);
    std::vector<std::string> want = {"a.failed The ad failed to present full screen.",
                                     "a.failed The ad has already been shown or was destroyed.",
                                     "c.failed Another full-screen ad is already showing."};
    EXPECT_EQ(failures, want);
    EXPECT_EQ(ads->adOnScreen(), sc::SimAdFormat::Interstitial) << "the second ad is the one on screen";
    EXPECT_TRUE(engine->inBackground());
}

TEST_F(SimAdsTest, DestroyedAdCannotShow) {
    auto ad = loadInterstitial();
    ASSERT_TRUE(ad);
    // The ad has not been shown, so Destroy alone accounts for the change.
    ad->Destroy();
    EXPECT_FALSE(ad->CanShowAd());
}

TEST_F(SimAdsTest, StaleAutoCloseLeavesALaterAdOnScreen) {
    auto a = loadInterstitial();
    auto b = loadInterstitial();
    ASSERT_TRUE(a && b);
    record(*a, "a");
    record(*b, "b");
    // Counting from this show, a is closed by hand at 0.2 s and b goes up at 0.4 s. The check at
    // 1.2 s lies past a's autoclose at 1.0 s and before b's at 1.4 s; by 1.6 s b must be gone too.
    a->Show();  // its autoclose is due 1 s from now
    run(0.2);
    EXPECT_TRUE(ads->closeAd());
    run(0.2);
    b->Show();
    run(0.8);  // past a's autoclose, before b's
    EXPECT_EQ(ads->adOnScreen(), sc::SimAdFormat::Interstitial) << "a's autoclose closed b";
    run(0.4);
    EXPECT_EQ(ads->adOnScreen(), std::nullopt);
}

TEST_F(SimAdsTest, InitialisationReportsBothAdaptersInOrder) {
    ads->setAdapter(sc::SimMobileAds::kSecondNetworkAdapter, 0, "Timeout");
    ads->setAdapter("extra.Adapter", 1, "Ready");
    std::vector<std::pair<std::string, sc::AdapterStatus>> got;
    ads->Initialize([&](const sc::InitializationStatus& s) { got = s.adapterStatusMap; });
    run(0.6);
    // Two entries were set by the test and the first was not, which makes three. The size is
    // asserted first because the checks below index into the vector.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NE(got[0].first.find("MobileAds"), std::string::npos);
    EXPECT_EQ(got[0].second.initializationState, 1);
    EXPECT_NE(got[1].first.find("Vidro"), std::string::npos);
    EXPECT_EQ(got[1].second.initializationState, 0);
    EXPECT_EQ(got[1].second.description, "Timeout");
    EXPECT_EQ(got[2].first, "extra.Adapter");
    EXPECT_EQ(ads->initializeCount(), 1);
}

TEST_F(SimAdsTest, BannerViewsAreRectanglesWithPositionAndVisibility) {
    struct Case {
        sc::AdSize size;
        sc::AdPosition pos;
        sc::SimAdFormat format;
        int x, y, w, h;
    };
    // The expected rectangles assume a 1280 by 720 screen with y growing downwards. A centred 320
    // by 50 banner sits at x = (1280 - 320) / 2 = 480 and y = (720 - 50) / 2 = 335, and a bottom
    // right 300 by 250 one at x = 980 and y = 470.
    const Case cases[] = {
        {sc::AdSize::Banner(), sc::AdPosition::Top, sc::SimAdFormat::Banner, 480, 0, 320, 50},
        {sc::AdSize::MediumRectangle(), sc::AdPosition::BottomRight, sc::SimAdFormat::MediumBanner, 980, 470, 300, 250},
        {sc::AdSize::MediumRectangle(), sc::AdPosition::BottomLeft, sc::SimAdFormat::MediumBanner, 0, 470, 300, 250},
        {sc::AdSize::AnchoredAdaptive(1280), sc::AdPosition::Top, sc::SimAdFormat::AdaptiveBanner, 0, 0, 1280, 90},
        {sc::AdSize::Banner(), sc::AdPosition::Center, sc::SimAdFormat::Banner, 480, 335, 320, 50},
    };
    // Used up by the first medium rectangle, b1, so b1 fails while b2, of the same format, falls
    // back to the default and loads.
    ads->queueOutcomes(sc::SimAdFormat::MediumBanner, {false});
    std::vector<std::shared_ptr<sc::BannerView>> views;
    // Sized up front because the handlers write to their own element through a reference; growing
    // the vector later could move the elements. The index is captured by value since it changes
    // with the loop.
    std::vector<std::string> results(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto v = ads->CreateBannerView("b" + std::to_string(i), cases[i].size, cases[i].pos);
        sc::BannerEvents e;
        e.OnBannerAdLoaded = [&results, i] { results[i] = "loaded"; };
        e.OnBannerAdLoadFailed = [&results, i](sc::LoadAdError err) { results[i] = "failed " + err.message; };
        v->SetEvents(e);
        v->LoadAd({});
        views.push_back(v);
    }
    // Hidden before its load has finished, to check that the arriving ad does not make the view
    // visible again.
    views[0]->Hide();
    run(0.6);
    auto states = ads->banners();
    ASSERT_EQ(states.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(states[i].format, cases[i].format);
        EXPECT_EQ(states[i].x, cases[i].x);
        EXPECT_EQ(states[i].y, cases[i].y);
        EXPECT_EQ(states[i].width, cases[i].w);
        EXPECT_EQ(states[i].height, cases[i].h);
    }
    EXPECT_FALSE(states[0].visible);
    EXPECT_TRUE(states[3].visible);
    EXPECT_EQ(results[1], "failed No fill.");
    // The failed view is still listed with its rectangle; what it lacks is an ad.
    EXPECT_FALSE(states[1].loaded);
    EXPECT_EQ(results[2], "loaded");
    EXPECT_TRUE(states[2].loaded);
    // The move and the show take effect without a tick. The earlier states are a snapshot, so the
    // list is fetched again, and the 300 wide view now starts at (1280 - 300) / 2 = 490.
    views[2]->SetPosition(sc::AdPosition::Top);
    views[0]->Show();
    states = ads->banners();
    EXPECT_EQ(states[2].x, 490);
    EXPECT_EQ(states[2].y, 0);
    EXPECT_TRUE(states[0].visible);
    EXPECT_EQ(views[1]->GetResponseInfo(), "null");
    EXPECT_NE(views[2]->GetResponseInfo().find("\"adUnitId\": \"b2\""), std::string::npos);
}

// The screen has the window's shape (the canvas's size): a top banner stays at
// the top edge, an adaptive one spans the width, corners stay corners, and the
// canvas is told where they are.
TEST_F(SimAdsTest, BannerViewsSitAtTheEdgesOfAnyScreenShape) {
    auto top = ads->CreateBannerView("t", sc::AdSize::AnchoredAdaptive(1280), sc::AdPosition::Top);
    auto corner = ads->CreateBannerView("m", sc::AdSize::MediumRectangle(), sc::AdPosition::BottomRight);
    struct Case {
        float w, h;  // the canvas
    };
    for (Case c : {Case{1280, 720}, Case{1280, 960}, Case{1706.667f, 720}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine->canvasLayout().setSize(c.w, c.h);
        corner->Show();  // any change of a view tells the canvas
        auto states = ads->banners();
        ASSERT_EQ(states.size(), 2u);
        EXPECT_EQ(states[0].y, 0) << "the top banner at the top edge";
        EXPECT_EQ(states[0].x, 0);
        EXPECT_EQ(states[0].width, std::lround(c.w));
        EXPECT_EQ(states[0].height, 90);
        EXPECT_EQ(states[1].x + states[1].width, std::lround(c.w));
        EXPECT_EQ(states[1].y + states[1].height, std::lround(c.h));
        EXPECT_EQ(states[1].width, 300) << "a medium banner keeps its size";
        auto covers = engine->canvasLayout().covers();
        ASSERT_EQ(covers.size(), 2u);
        EXPECT_FLOAT_EQ(covers[0].y + covers[0].h, c.h);
        EXPECT_FLOAT_EQ(covers[1].x + covers[1].w, c.w);
    }
}

// The banners in sight are the covers of the engine's canvas layout; they go
// when the SDK goes, though the engine stays.
TEST_F(SimAdsTest, ShownBannersCoverTheEnginesCanvasUntilTheSdkGoes) {
    auto v = ads->CreateBannerView("top", sc::AdSize::AnchoredAdaptive(1280), sc::AdPosition::Top);
    v->LoadAd({});
    run(0.6);
    std::vector<sc::UiRect::Box> covers = engine->canvasLayout().covers();
    ASSERT_EQ(covers.size(), 1u);
    EXPECT_EQ(covers[0].y, 630) << "canvas units, from the bottom";
    EXPECT_EQ(covers[0].h, 90);
    v->Hide();
    EXPECT_TRUE(engine->canvasLayout().covers().empty());
    v->Show();
    EXPECT_EQ(engine->canvasLayout().covers().size(), 1u);
    ads.reset();
    EXPECT_TRUE(engine->canvasLayout().covers().empty());
}

TEST_F(SimAdsTest, RunOnGameThreadRunsDuringTheNextFrame) {
    std::thread::id ranOn;
    std::uint64_t frame = 0;
    std::thread other([&] {
        ads->RunOnGameThread([&] {
            ranOn = std::this_thread::get_id();
            frame = engine->frameCount();
        });
    });
    // Joining first ensures the work is queued before the tick and that the frame count is read
    // while nothing else runs. The work then executes inside tick, on this thread, with the
    // counter already advanced by one.
    other.join();
    std::uint64_t before = engine->frameCount();
    engine->tick(1.0 / 60);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(frame, before + 1);
}

TEST(SimAdFormatNames, RoundTrip) {
    // Relies on the formats being numbered from 0 up to the count without gaps, so a new format is
    // covered once the count includes it.
    for (int i = 0; i < sc::kSimAdFormatCount; ++i) {
        auto f = static_cast<sc::SimAdFormat>(i);
        EXPECT_EQ(sc::parseSimAdFormat(sc::simAdFormatName(f)), f);
    }
    EXPECT_EQ(sc::parseSimAdFormat("video"), std::nullopt);
}

}  // namespace
