#pragma once
// One session of the ad lab: the real game, launched headless by the scenario
// runner, played by a model player (lab_model.h) and served by a model market.
//
// The player reads the screen and presses what a person would: it plays the
// arena campaign in order (the autopilot drives an attempt it is to win; one it
// is to lose goes into the water or runs out the countdown), pauses now and
// then, retries or goes home after a loss, goes on after a win, buys the next
// car once the coins cover it, asks for the rewarded video when they do not,
// sometimes plays a cargo level, closes each full-screen ad after a while and
// watches rewarded videos to their reward. The session ends after its drawn
// length. Every draw comes from the session's seed, so a session is the same
// whichever process plays it.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cli/adlab/lab_model.h"
#include "cli/adlab/session_row.h"
#include "engine/core/handle.h"

namespace sc {
class Object;
}

namespace cli {
class Runner;
}

namespace cli::adlab {

struct SessionSetup {
    const PlayerModel* model = nullptr;
    const Market* market = nullptr;
    std::string contentDir;
    std::string adPolicy;  // empty: the content's
    std::uint64_t studySeed = 1;
    std::string dataDir;   // empty: a fresh temporary folder, removed after the session
};

// The seed of session `index` of a study: the same whatever the number of jobs.
std::uint64_t sessionSeed(std::uint64_t studySeed, long index);

// Plays session `index` and returns its row.
SessionRow playSession(const SessionSetup& setup, long index);

class LabPlayer {
public:
    LabPlayer(Runner& runner, const PlayerModel& model, const Market& market, std::uint64_t seed, SessionRow& row);

    // Before the launch: the market, the unattended ad user switched off, the saved progress.
    void setUp();
    // One frame slot, after the player's action if one is due. False once the game has quit.
    bool step();
    // After the last slot: the revenue and impressions of the analytics events.
    void finish();
    double sessionSeconds() const { return length_; }

private:
    enum class Plan { Win, Water, Countdown };
    enum class Intent { Arena, Cargo };

    sc::SimMobileAds::MarketDraw drawMarket(sc::SimAdFormat format, const std::string& unitId);
    std::string tierOf(sc::SimAdFormat format, const std::string& unitId);
    void seedProgress();
    void account(double slot);
    void followAd(double now);
    void noticeScene();
    void startAttempt();
    void watchResults();
    void act(double now);
    void actInMenu();
    void actInGarage();
    void actInArena(double now);
    void actInCargo();
    bool press(const char* name);
    void command(const std::string& name, std::initializer_list<const char*> words);
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    double uniform(Span s) { return uniform(s.lo, s.hi); }
    bool chance(double p) { return uniform(0, 1) < p; }

    Runner& runner_;
    const PlayerModel& model_;
    const Market& market_;
    std::mt19937_64 rng_;
    SessionRow& row_;
    double length_ = 0;
    double nextAction_ = 0;
    std::map<std::string, std::string> tiers_;  // unit id to tier name
    std::vector<sc::Handle<sc::Object>> loadingOverlays_;
    std::uint64_t sceneLoads_ = 0;  // the engine's count of scene loads when last looked
    int scene_ = -1;
    std::string sceneName_;
    std::uint64_t vehicleId_ = 0;
    Plan plan_ = Plan::Win;
    Intent intent_ = Intent::Arena;
    bool menuVisitDecided_ = false;
    double planAt_ = 0;      // when the water plan drives in
    double pauseAt_ = -1;    // when this attempt pauses, or -1
    double resumeAt_ = -1;   // when the pause ends, or -1
    int attemptLevel_ = -1;  // the arena level of the attempt under way, or -1
    bool resultSeen_ = false;
    int adOnScreen_ = -1;
    double adCloseAt_ = 0;
    bool adRewardWatch_ = false;
    int coinsAtRewarded_ = -1;  // the coins when a rewarded video came up, until its reward is looked for
};

}  // namespace cli::adlab
