// Eight SDK threads raise load results and ad events while the game thread runs
// frames: every report is handled exactly once, on the game thread, and the
// reports of each thread in the order that thread raised them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "game/ads/admob_ads_manager.h"
#include "game/ads/ads_test_support.h"

namespace {

using adstest::ManagerTest;

// Both totals below follow from these two numbers: 8 times 2000 makes 16000 failed loads, and a
// click with every even report makes 8000 clicks.
constexpr int kThreads = 8;
constexpr int kReportsPerThread = 2000;
// A handled failure is recognised by this exact log text. What follows it is the tag the thread
// wrote, such as "t3#17".
const std::string kFailurePrefix = "Interstitial_High ad failed to load an ad with error : ";
const std::string kClickLine = "H_Interstitial ad was clicked.";

TEST_F(ManagerTest, ReportsFromManyThreadsAreHandledOnceInOrderOnTheGameThread) {
    makeManager();
    initialise();
    auto ad = fill(0);  // a loaded high-tier ad whose click events the threads raise too
    ASSERT_EQ(fake.interstitials.size(), 1u);
    // The callbacks are copied out, so the threads never touch the fake's list of requests, which
    // grows during the run when the medium request is added.
    const auto loadResult = fake.interstitials[0].done;
    const auto click = ad->Events().OnAdClicked;
    ASSERT_TRUE(loadResult && click);

    const std::thread::id gameThread = std::this_thread::get_id();
    // The threads spin on this flag until the last one has been created, so they raise their
    // reports at the same time and not one after the other.
    std::atomic<bool> go{false};
    std::atomic<int> finished{0};
    std::vector<std::thread> sdkThreads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes it; the two atomics are
        // captured by reference and outlive the threads, which are joined below.
        sdkThreads.emplace_back([&, t, loadResult, click] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kReportsPerThread; ++i) {
                loadResult(nullptr, sc::LoadAdError{3, "t" + std::to_string(t) + "#" + std::to_string(i)});
                if (i % 2 == 0) click();
            }
            ++finished;
        });
    }
    go = true;
    const int total = kThreads * kReportsPerThread;
    // Rescans the whole log on each call; rfind with position 0 tests for the prefix only at the
    // start of a line.
    auto handled = [&] {
        int n = 0;
        for (const auto& l : tap->lines())
            if (l.text.rfind(kFailurePrefix, 0) == 0) ++n;
        return n;
    };
    // A lost report ends the wait here, and the size checks below then fail, where the loop would
    // otherwise spin forever.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    long frames = 0;
    while ((finished.load() < kThreads || handled() < total) && std::chrono::steady_clock::now() < deadline) {
        engine().tick(1.0 / 60);
        ++frames;
    }
    // Joining comes before the assertions that can leave the test early, since destroying a
    // joinable std::thread terminates the program.
    for (auto& th : sdkThreads) th.join();
    // The wait counts failures only, so these frames let any click still queued be handled.
    runFrames(2);

    std::map<int, std::vector<int>> seen;
    int clicks = 0;
    for (const auto& l : tap->lines()) {
        if (l.text == kClickLine) {
            ++clicks;
            EXPECT_EQ(l.thread, gameThread);
        }
        if (l.text.rfind(kFailurePrefix, 0) != 0) continue;
        EXPECT_EQ(l.thread, gameThread) << l.text;
        std::string tag = l.text.substr(kFailurePrefix.size());
        // For "t3#17" the hash is at 2: the text between the "t" and the hash gives thread 3, the
        // rest gives report 17.
        auto hash = tag.find('#');
        ASSERT_NE(hash, std::string::npos) << tag;
        seen[std::stoi(tag.substr(1, hash - 1))].push_back(std::stoi(tag.substr(hash + 1)));
    }
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads));
    for (auto& [t, order] : seen) {
        ASSERT_EQ(order.size(), static_cast<std::size_t>(kReportsPerThread)) << "thread " << t;
        // Report i must stand at place i, which catches swaps, gaps and repeats alike. The loop
        // stops at the first mismatch, as one gap would shift all the later reports.
        for (int i = 0; i < kReportsPerThread; ++i) {
            if (order[static_cast<std::size_t>(i)] != i) {
                ADD_FAILURE() << "thread " << t << ": report " << order[static_cast<std::size_t>(i)] << " handled at place " << i;
                break;
            }
        }
    }
    EXPECT_EQ(clicks, kThreads * kReportsPerThread / 2);
    EXPECT_GT(frames, 1) << "the game thread ran frames while the reports came in";
    // The first failure moved the waterfall once; the later ones found the high flag cleared.
    EXPECT_EQ(tap->count("GG >> Admob:iad:NoInventory_H_Ecpm :: t0#0") +
                  tap->count("GG >> Admob:iad:NoInventory_H_Ecpm :: t1#0") +
                  tap->count("GG >> Admob:iad:NoInventory_H_Ecpm :: t2#0") +
                  tap->count("GG >> Admob:iad:NoInventory_H_Ecpm :: t3#0") +
                  tap->count("GG >> Admob:iad:NoInventory_H_Ecpm :: t4#0") +
                  tap->count("GG >> Admob:iad:NoInventory_H_Ecpm :: t5#0") +
                  tap->count("GG >> Admob:iad:NoInventory_H_Ecpm :: t6#0") +
                  tap->count("GG >> Admob:iad:NoInventory_H_Ecpm :: t7#0"),
              1);
    EXPECT_EQ(fake.interstitials.size(), 2u) << "one medium request, however many high failures";
}

}  // namespace
