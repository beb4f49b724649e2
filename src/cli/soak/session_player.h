#pragma once
// One soak session: a random player on a game launched by the scenario runner.
//
// Before the launch it draws the world the session runs in (ad fills and
// latency, show failures, what the unattended ad user does, consent and
// analytics outcomes, the network). Then, frame by frame, it acts now and then
// as a restless player would: presses a random visible button (the weights lean
// toward playing levels), types names, moves sliders, leaves the app and comes
// back (sometimes hours later on the device clock), drops and regains the
// network, queues ad fills and show failures, makes the promotion server flaky,
// and closes, clicks or sits out the full-screen ads. Each level it enters gets
// a plan: won by the autopilot (the cargo levels follow their route), lost in
// the water, lost on the countdown, or wandered about.
//
// After every frame `facts()` reads what the invariants need: saved keys
// through PreferenceStore::current(), the arena controller, the menu's prices
// and the ad tier flags through the reflection registry.
#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "cli/soak/invariants.h"

namespace sc {
class Object;
}

namespace cli {
class Runner;
}

namespace cli::soak {

class FlakyPromoServer;

struct PlayStats {
    std::map<std::string, long> actions;  // by kind
    long levels = 0;
    long cargoLevels = 0;
    long adsShown = 0;
    long rewardsGranted = 0;
    long quits = 0;
};

// The saved keys the invariants follow, read now.
SavedKeys readSavedKeys();

class SessionPlayer {
public:
    SessionPlayer(Runner& runner, std::mt19937_64& rng, FlakyPromoServer& promo, PlayStats& stats);

    // Draws the session's world; before the launch.
    void setUp();
    // Right after the launch, before the first frame: the launch scene's
    // promotion handler asks for its descriptor in that frame.
    void launched() { noticePromoUrls(); }
    // At most one action, then one frame slot. False once the game has quit.
    bool step();
    FrameFacts facts();
    // Leaves the process-wide kit state (autopilot, route) as a launch finds it.
    void tearDown();

private:
    void act(double now);
    void actInLevel(double now);
    void actInMenu(double now);
    void watchAd(double now);
    void actOnAd(double now);
    void startLevelPlan(sc::Object& vehicle);
    bool pressRandomButton(bool inLevel);
    bool typeRandomName();
    bool moveRandomSlider();
    void leaveApp(double now);
    void changeNetwork();
    void changeAds();
    void noticePromoUrls();
    void command(const std::string& name, std::initializer_list<const char*> words);
    void count(const std::string& action) { ++stats_.actions[action]; }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return uniform(0, 1) < p; }

    Runner& runner_;
    std::mt19937_64& rng_;
    FlakyPromoServer& promo_;
    PlayStats& stats_;

    bool leanToCargo_ = false;
    bool autoReward_ = true;
    bool autoClose_ = true;
    double nextAction_ = 0;
    double backUntil_ = -1;  // the soak sent the app to the background until then
    // The full-screen ad on screen when last looked (-1: none), and what the user did.
    int adOnScreen_ = -1;
    bool adRewardedByHand_ = false;
    double adActAt_ = 0;
    int rewardsGranted_ = 0;  // since the last facts()
    std::uint64_t vehicleId_ = 0;
    enum class Plan { Win, Water, Countdown, Wander } plan_ = Plan::Win;
    double planAt_ = 0;
    std::uint64_t sceneLoads_ = 0;  // the engine's count of scene loads when the promotion addresses were read
};

}  // namespace cli::soak
