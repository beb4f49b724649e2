#include "platform/sim/sim_video_ads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/engine.h"
#include "engine/io/data_dir.h"

namespace {

// Everything the stand-in reported, in order, with the thread it came from.
struct Reports {
    std::mutex mutex;
    std::vector<std::string> lines;
    // Gets one entry per added line, but take does not empty it, so a test can still look up the
    // thread after it has taken the lines.
    std::vector<std::thread::id> threads;

    void add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
        threads.push_back(std::this_thread::get_id());
    }
    // Hands over the lines and starts afresh, so each comparison sees just what came since the
    // previous take. The explicit clear is needed because a moved-from vector is valid but not
    // guaranteed to be empty.
    std::vector<std::string> take() {
        std::lock_guard lock(mutex);
        auto out = std::move(lines);
        lines.clear();
        return out;
    }
};

const char* stateName(sc::VideoShowCompletionState s) {
    switch (s) {
        case sc::VideoShowCompletionState::Skipped: return "skipped";
        case sc::VideoShowCompletionState::Completed: return "completed";
        case sc::VideoShowCompletionState::Unknown: return "unknown";
    }
    // Reached only by a value outside the enumerators above. With no default in the switch,
    // compilers that check enum switches can warn when an enumerator is added and not handled.
    return "?";
}

class SimVideoAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = sc::makeTempDataDir();
        engine = std::make_unique<sc::Engine>(sc::EngineConfig{dir, dir});
        sdk = std::make_unique<sc::SimVideoAds>(*engine);
    }
    void TearDown() override {
        engine.reset();
        sdk.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    sc::VideoInitializationListener initListener() {
        return {[this] { reports.add("init complete"); },
                [this](sc::VideoInitializationError, const std::string&) { reports.add("init failed"); }};
    }
    sc::VideoLoadListener loadListener() {
        return {[this](const std::string& id) { reports.add("loaded " + id); },
                [this](const std::string& id, sc::VideoLoadError e, const std::string&) {
                    reports.add("load failed " + id + " " + std::to_string(static_cast<int>(e)));
                }};
    }
    // The handlers are matched by position: failure, start, click, completion. Start and click
    // have the same signature, so swapping them would still compile and would report one as the
    // other.
    sc::VideoShowListener showListener() {
        return {[this](const std::string& id, sc::VideoShowError e, const std::string&) {
                    reports.add("show failed " + id + " " + std::to_string(static_cast<int>(e)));
                },
                [this](const std::string& id) { reports.add("started " + id); },
                [this](const std::string& id) { reports.add("clicked " + id); },
                [this](const std::string& id, sc::VideoShowCompletionState s) {
                    reports.add("completed " + id + " " + stateName(s));
                }};
    }
    // Initialises and loads `placement` with no latency.
    void ready(const std::string& placement) {
        // A latency of zero still needs a tick before the result is delivered, and it stays zero
        // for the rest of the test.
        sdk->setLatency(0);
        sdk->Initialize("1234", false, initListener());
        // This tick completes the initialisation; a load requested before that would be reported
        // as failed.
        engine->tick(0.01);
        sdk->Load(placement, loadListener());
        engine->tick(0.01);
        // Drops the setup's own reports so that the test starts with an empty record.
        reports.take();
    }

    std::filesystem::path dir;
    std::unique_ptr<sc::Engine> engine;
    std::unique_ptr<sc::SimVideoAds> sdk;
    // The listeners capture the fixture and write here. As the last member it is destroyed first,
    // but by then TearDown has already released the engine and the service.
    Reports reports;
};

TEST_F(SimVideoAdsTest, InitialisationReportsLaterFromAnotherThread) {
    sdk->Initialize("1234567", true, initListener());
    EXPECT_TRUE(reports.take().empty()) << "Initialize must return before its report";
    EXPECT_FALSE(sdk->initialized());
    // The first tick ends at 0.4 s and the second at 0.6 s, so the default latency has to lie
    // between them. Each tick is one large step rather than a run of frames.
    engine->tick(0.4);
    EXPECT_TRUE(reports.take().empty()) << "due only after the latency";
    engine->tick(0.2);
    EXPECT_EQ(reports.take(), std::vector<std::string>{"init complete"});
    ASSERT_EQ(reports.threads.size(), 1u);
    EXPECT_NE(reports.threads[0], std::this_thread::get_id());
    EXPECT_TRUE(sdk->initialized());
    ASSERT_TRUE(sdk->lastInit());
    EXPECT_EQ(sdk->lastInit()->gameId, "1234567");
    EXPECT_TRUE(sdk->lastInit()->testMode);
}

TEST_F(SimVideoAdsTest, BeforeASuccessfulInitialisationLoadsAndShowsFail) {
    sdk->setLatency(0);
    sdk->setInitOutcome(false);
    // Made before Initialize has been called at all. The refusal still comes as a report on the
    // next tick, and it carries the same error as the load made after the failed initialisation.
    sdk->Load("Interstitial_Android", loadListener());
    sdk->Initialize("1", false, initListener());
    engine->tick(0.01);
    sdk->Load("Interstitial_Android", loadListener());
    sdk->Show("Interstitial_Android", showListener());
    engine->tick(0.01);
    const std::string initFailed = std::to_string(static_cast<int>(sc::VideoLoadError::InitializeFailed));
    // Loads and shows refuse for the same reason but use separate error types, so both codes are
    // needed in the expected lines.
    const std::string notInit = std::to_string(static_cast<int>(sc::VideoShowError::NotInitialized));
    EXPECT_EQ(reports.take(), (std::vector<std::string>{
                                  "load failed Interstitial_Android " + initFailed,
                                  "init failed",
                                  "load failed Interstitial_Android " + initFailed,
                                  "show failed Interstitial_Android " + notInit,
                              }));
    EXPECT_FALSE(sdk->initialized());
    EXPECT_FALSE(engine->inBackground());
}

TEST_F(SimVideoAdsTest, LoadOutcomesAreQueuedPerPlacementThenTheDefault) {
    ready("warm-up");
    // A's three loads get false, true and then the default, which is success; B has no queue and
    // fails both times. The calls are interleaved to show that B's loads take nothing from A's
    // queue.
    sdk->queueLoads("A", {false, true});
    sdk->setDefaultLoad("B", false);
    for (const char* id : {"A", "B", "A", "A", "B"}) sdk->Load(id, loadListener());
    engine->tick(0.01);
    const std::string noFill = std::to_string(static_cast<int>(sc::VideoLoadError::NoFill));
    EXPECT_EQ(reports.take(), (std::vector<std::string>{
                                  "load failed A " + noFill,
                                  "load failed B " + noFill,
                                  "loaded A",
                                  "loaded A",
                                  "load failed B " + noFill,
                              }));
    EXPECT_TRUE(sdk->loaded("A"));
    EXPECT_FALSE(sdk->loaded("B"));
}

TEST_F(SimVideoAdsTest, AShowPutsTheAppInTheBackgroundUntilItCompletes) {
    ready("Interstitial_Android");
    sdk->Show("Interstitial_Android", showListener());
    EXPECT_EQ(sdk->showing(), "Interstitial_Android");
    EXPECT_EQ(engine->canvasLayout().screenCover(), "the full-screen video") << "nothing reaches the game behind it";
    EXPECT_TRUE(engine->canvasLayout().screenCoveredBy(sc::CanvasLayout::CoverKind::Ad)) << "the music dips under it";
    EXPECT_FALSE(sdk->loaded("Interstitial_Android")) << "a show uses its load up";
    EXPECT_FALSE(engine->tick(0.01)) << "no frame while the placement is on screen";
    EXPECT_TRUE(engine->inBackground());
    EXPECT_EQ(reports.take(), std::vector<std::string>{"started Interstitial_Android"});
    EXPECT_TRUE(sdk->clickShow());
    engine->tick(0.5);
    EXPECT_EQ(reports.take(), std::vector<std::string>{"clicked Interstitial_Android"});
    EXPECT_TRUE(engine->inBackground());
    EXPECT_TRUE(engine->tick(0.5)) << "the completion brings the app back at once";
    EXPECT_EQ(reports.take(), std::vector<std::string>{"completed Interstitial_Android completed"});
    EXPECT_FALSE(sdk->showing());
    EXPECT_EQ(engine->canvasLayout().screenCover(), "");
    EXPECT_FALSE(engine->inBackground());
}

TEST_F(SimVideoAdsTest, ShowOutcomesAreQueuedInOrder) {
    struct Case {
        sc::SimVideoShowOutcome outcome;
        std::string report;
    };
    const std::string playerError = std::to_string(static_cast<int>(sc::VideoShowError::VideoPlayerError));
    const Case cases[] = {
        {sc::SimVideoShowOutcome::Skipped, "completed R skipped"},
        {sc::SimVideoShowOutcome::Failed, "show failed R " + playerError},
        {sc::SimVideoShowOutcome::Unknown, "completed R unknown"},
        {sc::SimVideoShowOutcome::Completed, "completed R completed"},
    };
    ready("R");
    std::vector<sc::SimVideoShowOutcome> outcomes;
    for (const Case& c : cases) outcomes.push_back(c.outcome);
    // The four outcomes are queued together and each show takes the next, so the loop has to go
    // through the cases in the same order.
    sdk->queueShows(outcomes);
    sdk->setShowLength(0);
    for (const Case& c : cases) {
        // Loaded again for each case because the show before it used up the load, whatever its
        // outcome was.
        sdk->Load("R", loadListener());
        engine->tick(0.01);
        reports.take();
        sdk->Show("R", showListener());
        engine->tick(0.01);
        engine->tick(0.01);
        auto got = reports.take();
        ASSERT_FALSE(got.empty());
        // Only the last report is compared, since a show that starts reports that before its
        // outcome.
        EXPECT_EQ(got.back(), c.report);
        EXPECT_FALSE(engine->inBackground()) << c.report;
        EXPECT_FALSE(sdk->loaded("R")) << "every show that gets as far as the screen uses the load: " << c.report;
    }
}

TEST_F(SimVideoAdsTest, AShowNeedsItsPlacementLoadedAndTheScreenFree) {
    ready("A");
    sdk->Load("B", loadListener());
    engine->tick(0.01);
    reports.take();
    // Without a length the show does not end by itself, so A holds the screen while B is refused
    // and until finishShow is called.
    sdk->setShowLength(std::nullopt);
    // The order of the three calls matters: C is refused for want of a load while the screen is
    // free, and B, which is loaded, is refused only because A has taken the screen.
    sdk->Show("C", showListener());  // never loaded
    sdk->Show("A", showListener());
    sdk->Show("B", showListener());  // A is on screen
    engine->tick(0.01);
    const auto code = [](sc::VideoShowError e) { return std::to_string(static_cast<int>(e)); };
    EXPECT_EQ(reports.take(), (std::vector<std::string>{
                                  "show failed C " + code(sc::VideoShowError::NotReady),
                                  "started A",
                                  "show failed B " + code(sc::VideoShowError::AlreadyShowing),
                              }));
    EXPECT_TRUE(sdk->loaded("B")) << "a refused show keeps the load";
    engine->tick(10);
    EXPECT_EQ(sdk->showing(), "A") << "with the length off only finishShow ends it";
    // Ends the show as completed, since no other outcome was queued. It returns false once nothing
    // is on screen, as the second call shows.
    EXPECT_TRUE(sdk->finishShow());
    engine->tick(0.01);
    EXPECT_EQ(reports.take(), std::vector<std::string>{"completed A completed"});
    EXPECT_FALSE(sdk->finishShow());
    sdk->Show("A", showListener());
    engine->tick(0.01);
    EXPECT_EQ(reports.take(), std::vector<std::string>{"show failed A " + code(sc::VideoShowError::NotReady)})
        << "a shown placement must be loaded again";
}

TEST_F(SimVideoAdsTest, TheBannerShowsOnceLoadedAndAHideKeepsIt) {
    ready("warm-up");
    sc::VideoBannerLoadOptions load{[this] { reports.add("banner loaded"); },
                                    [this](const std::string& m) { reports.add("banner error " + m); }};
    // The handlers are clicked, hidden and shown, in that order. They share one signature, so a
    // wrong order would compile and mix up the reports.
    sc::VideoBannerShowOptions show{[this] { reports.add("banner clicked"); }, [this] { reports.add("banner hidden"); },
                                    [this] { reports.add("banner shown"); }};
    // Showing an unloaded banner is silent: neither the shown handler nor an error is reported,
    // and the request is not kept for a later load.
    sdk->BannerShow("Banner", show);
    engine->tick(0.01);
    EXPECT_TRUE(reports.take().empty()) << "nothing to show before a load";
    EXPECT_FALSE(sdk->banner().visible);

    // Banner loads draw on the same queues as other placements. The first load takes the queued
    // failure and the second the default success.
    sdk->queueLoads("Banner", {false});
    sdk->BannerLoad("Banner", load);
    sdk->BannerLoad("Banner", load);
    engine->tick(0.01);
    EXPECT_EQ(reports.take(), (std::vector<std::string>{"banner error No fill.", "banner loaded"}));

    sdk->BannerShow("Banner", show);
    engine->tick(0.01);
    auto b = sdk->banner();
    EXPECT_TRUE(b.loaded && b.visible);
    EXPECT_EQ(b.width, 320);
    EXPECT_EQ(b.height, 50);
    // Centred along the bottom of a 1280 by 720 screen: x = 480 and y = 670.
    EXPECT_EQ(b.x, (1280 - 320) / 2);
    EXPECT_EQ(b.y, 720 - 50);

    sdk->BannerHide(false);
    sdk->BannerShow("Banner", show);
    engine->tick(0.01);
    // The first "banner shown" belongs to the show before the rectangle checks, whose reports had
    // not been taken. The hide and the second show add the other two.
    EXPECT_EQ(reports.take(), (std::vector<std::string>{"banner shown", "banner hidden", "banner shown"}));
    EXPECT_TRUE(sdk->banner().visible) << "a kept banner shows again without a new load";

    // Passing true discards the loaded banner, so the show that follows does nothing and the hide
    // is the one report.
    sdk->BannerHide(true);
    sdk->BannerShow("Banner", show);
    engine->tick(0.01);
    EXPECT_EQ(reports.take(), std::vector<std::string>{"banner hidden"});
    EXPECT_FALSE(sdk->banner().visible) << "a destroyed banner needs a new load";
}

TEST_F(SimVideoAdsTest, CallsAreRecordedInOrder) {
    // The record is made when a call arrives, not when it succeeds: the load and the show are
    // listed although initialisation has not completed. Calls without a placement are recorded
    // with an empty id.
    sdk->Initialize("g", false, {});
    sdk->Load("A", {});
    sdk->Show("A", {});
    sdk->BannerLoad("Banner", {});
    sdk->BannerShow("Banner", {});
    sdk->BannerHide(false);
    using K = sc::SimVideoAds::CallKind;
    const std::vector<std::pair<K, std::string>> want = {
        {K::Initialize, ""}, {K::Load, "A"}, {K::Show, "A"}, {K::BannerLoad, "Banner"}, {K::BannerShow, "Banner"}, {K::BannerHide, ""},
    };
    auto calls = sdk->callsSince(0);
    ASSERT_EQ(calls.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(calls[i].kind, want[i].first) << i;
        EXPECT_EQ(calls[i].placementId, want[i].second) << i;
    }
    // The argument is an index into the six recorded calls, so 4 leaves the last two, and an index
    // past the end gives an empty list rather than an error.
    EXPECT_EQ(sdk->callsSince(4).size(), 2u);
    EXPECT_TRUE(sdk->callsSince(99).empty());
    engine->tick(1);  // empty listeners are simply not called
}

TEST_F(SimVideoAdsTest, PendingReportsOutliveTheStandIn) {
    sdk->Initialize("g", false, initListener());
    sdk->Load("A", loadListener());
    // Destroyed while both reports are still waiting for their latency. They must not depend on
    // the object any more, and the tick below delivers them to the fixture. With the object gone,
    // current() is null again.
    sdk.reset();
    engine->tick(1);
    EXPECT_EQ(reports.take().size(), 2u) << "reports already promised still arrive";
    EXPECT_EQ(sc::VideoAdsSdk::current(), nullptr);
}

TEST(SimVideoShowOutcomeNames, ParseTheRunnerWords) {
    EXPECT_EQ(sc::parseSimVideoShowOutcome("completed"), sc::SimVideoShowOutcome::Completed);
    EXPECT_EQ(sc::parseSimVideoShowOutcome("skipped"), sc::SimVideoShowOutcome::Skipped);
    EXPECT_EQ(sc::parseSimVideoShowOutcome("unknown"), sc::SimVideoShowOutcome::Unknown);
    EXPECT_EQ(sc::parseSimVideoShowOutcome("failed"), sc::SimVideoShowOutcome::Failed);
    // Words are matched with their case, so a capital letter is enough to give no outcome.
    EXPECT_FALSE(sc::parseSimVideoShowOutcome("Completed"));
}

}  // namespace
