// The next-tier event lists: their add/remove rules, raising, and no entry lost
// under concurrent subscribers and unsubscribers.
#include "game/ads/next_tier_event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "game/ads/admob_ads_manager.h"

namespace {

// Entries are compared by value and carry no pointer to a recorder, so their calls are written
// through this global. While it is null, running an entry does nothing.
std::vector<int>* gCalls = nullptr;

struct Entry {
    int id = 0;
    int thread = 0;
    void operator()() const {
        if (gCalls) gCalls->push_back(id);
    }
    // Both fields count, so equal ids from different threads are different entries and one thread
    // cannot remove another's.
    bool operator==(const Entry& o) const { return id == o.id && thread == o.thread; }
};

std::vector<int> ids(const NextTierEvent<Entry>& e) {
    std::vector<int> out;
    for (const Entry& x : e.entries()) out.push_back(x.id);
    return out;
}

TEST(NextTierEvent, UnsubscribeRemovesTheLastEqualEntryOnly) {
    struct Case {
        const char* name;
        std::vector<int> subscribe;
        int unsubscribe;
        std::vector<int> want;
    };
    // In the second case the order tells which entry went: taking the last 1 out of 1, 2, 1, 3
    // leaves 1, 2, 3, while taking the first would leave 2, 1, 3.
    const Case cases[] = {
        {"no match changes nothing", {1, 2}, 3, {1, 2}},
        {"the last of two equal entries goes", {1, 2, 1, 3}, 1, {1, 2, 3}},
        {"the only entry goes", {4}, 4, {}},
        {"an empty list stays empty", {}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NextTierEvent<Entry> e;
        for (int id : c.subscribe) e.subscribe({id, 0});
        e.unsubscribe({c.unsubscribe, 0});
        EXPECT_EQ(ids(e), c.want);
        EXPECT_EQ(e.size(), c.want.size());
        EXPECT_EQ(e.empty(), c.want.empty());
    }
}

TEST(NextTierEvent, RaiseCallsEntriesInOrderFromASnapshot) {
    std::vector<int> calls;
    gCalls = &calls;
    NextTierEvent<Entry> empty;
    empty.raise();
    EXPECT_TRUE(calls.empty());
    NextTierEvent<Entry> e;
    e.subscribe({3, 0});
    e.subscribe({1, 0});
    e.subscribe({3, 0});
    e.raise();
    EXPECT_EQ(calls, (std::vector<int>{3, 1, 3}));
    // calls is a local vector, so the global must not keep pointing at it once the test ends.
    gCalls = nullptr;
}

// An entry that subscribes to the very list being raised: the new entry waits
// for the next raise, and nothing is invalidated under the running raise.
struct SelfAdder;
NextTierEvent<SelfAdder>* gSelf = nullptr;
int gSelfRuns = 0;
struct SelfAdder {
    // The struct has no members, so any two instances are equal; size() and the run counter are
    // what the test can observe.
    bool operator==(const SelfAdder&) const = default;
    void operator()() const;
};
void SelfAdder::operator()() const {
    ++gSelfRuns;
    gSelf->subscribe({});
}

TEST(NextTierEvent, EntriesAddedDuringARaiseRunNextTime) {
    NextTierEvent<SelfAdder> e;
    gSelf = &e;
    gSelfRuns = 0;
    e.subscribe({});
    // The first raise runs one entry, which adds one: 1 run, size 2. The second runs those two,
    // and each adds another: 3 runs in total, size 4.
    e.raise();
    EXPECT_EQ(gSelfRuns, 1);
    EXPECT_EQ(e.size(), 2u);
    e.raise();
    EXPECT_EQ(gSelfRuns, 3);
    EXPECT_EQ(e.size(), 4u);
    gSelf = nullptr;
}

TEST(NextTierEvent, ConcurrentSubscribersAndUnsubscribersLoseNoEntry) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 1000;
    NextTierEvent<Entry> e;
    // Holds the threads back until they have all been created, so that their work overlaps.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                e.subscribe({i, t});
                if (i % 3 == 2) e.unsubscribe({i, t});                         // taken back at once
                // For i = 6 this takes back id 1. For i = 13 it would be id 8, but 8 % 3 is 2, so
                // that one went at once and is skipped.
                if (i % 7 == 6 && (i - 5) % 3 != 2) e.unsubscribe({i - 5, t});  // taken back later
                e.unsubscribe({-1, t});                                        // never present
            }
        });
    }
    go = true;
    for (auto& th : threads) th.join();

    // Entries of different threads may interleave in any way, but each thread's own entries must
    // keep their order, so the list is split by thread before comparing.
    std::map<int, std::vector<int>> byThread;
    for (const Entry& x : e.entries()) byThread[x.thread].push_back(x.id);
    for (int t = 0; t < kThreads; ++t) {
        std::vector<int> want;
        for (int i = 0; i < kPerThread; ++i) {
            bool removedAtOnce = i % 3 == 2;
            // The removal rule above seen from the removed id: id i goes at step i + 5, provided
            // the loop gets that far. Id 1 goes at step 6.
            bool removedLater = !removedAtOnce && (i + 5) % 7 == 6 && i + 5 < kPerThread;
            if (!removedAtOnce && !removedLater) want.push_back(i);
        }
        EXPECT_EQ(byThread[t], want) << "thread " << t;
    }
}

TEST(BoundOperationTest, EqualMeansSameObjectAndSameOperation) {
    using Op = AdmobAdsManager::MediumECPM;
    sc::Handle<AdmobAdsManager> none;
    // Both the handle and the member pointer take part in equality; with the same empty handle
    // throughout, the operation alone decides.
    Op a{none, &AdmobAdsManager::LoadInterstitial};
    Op b{none, &AdmobAdsManager::LoadInterstitial};
    Op c{none, &AdmobAdsManager::LoadRewardedVideo};
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    a();  // no object: nothing happens
}

}  // namespace
