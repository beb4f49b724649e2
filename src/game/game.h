#pragma once
// The game as the programs see it: every component type registered, the
// process-wide statics reset, and a session that owns the engine and the
// services a run needs (saved keys, the SDK stand-ins).
#include <filesystem>
#include <memory>

#include "engine/app/engine.h"
#include "engine/io/preference_store.h"
#include "engine/physics/physics_world.h"
#include "platform/sim/sim_analytics.h"
#include "platform/sim/sim_consent.h"
#include "platform/sim/sim_mobile_ads.h"
#include "platform/sim/sim_video_ads.h"

namespace game {

void registerGameTypes(sc::TypeRegistry& r);
// Puts every process-wide static back to its launch value (between tests and runs).
void resetGameStatics();

struct SessionConfig {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
    std::filesystem::path adPolicy;  // the ad policy file; empty: ad_policy.json of the content
};

class GameSession {
public:
    explicit GameSession(SessionConfig config);
    ~GameSession();
    // Loads the build list and build index 0. False when the content cannot be read.
    bool launch();
    sc::Engine& engine() { return *engine_; }
    sc::PreferenceStore& prefs() { return *prefs_; }
    sc::PhysicsWorld& physics() { return *physics_; }
    sc::SimAnalytics& analytics() { return *analytics_; }
    sc::SimMobileAds& ads() { return *ads_; }
    sc::SimConsent& consent() { return *consent_; }
    sc::SimVideoAds& video() { return *video_; }

private:
    std::unique_ptr<sc::PreferenceStore> prefs_;
    std::unique_ptr<sc::SimAnalytics> analytics_;
    std::unique_ptr<sc::Engine> engine_;
    std::unique_ptr<sc::PhysicsWorld> physics_;  // stepped by the engine; outlives its scene
    std::unique_ptr<sc::SimMobileAds> ads_;  // need the engine; each is its SDK's current() while it lives
    std::unique_ptr<sc::SimConsent> consent_;
    std::unique_ptr<sc::SimVideoAds> video_;  // the second ad network
};

}  // namespace game
