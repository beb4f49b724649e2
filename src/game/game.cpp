#include "game/game.h"

#include "engine/scene/reflection.h"
#include "game/ads/ad_policy.h"
#include "game/ads/ad_timeline.h"
#include "game/ads/admob_ads_manager.h"
#include "game/ads/ads_script.h"
#include "game/ads/constantss.h"
#include "game/cargo/cargo_types.h"
#include "game/arena/arena_types.h"
#include "game/crosspromo/cross_promo_handler.h"
#include "game/menu/menu_types.h"
#include "game/sound/engine_sound.h"
#include "game/sound/music_player.h"
#include "game/state/debug_tools.h"
#include "game/state/scene_flow.h"

namespace game {

void registerGameTypes(sc::TypeRegistry& r) {
    sc::registerEngineTypes(r);
    registerSceneFlowTypes(r);
    registerDebugTypes(r);
    registerAdTypes(r);
    registerAdsScriptTypes(r);
    registerMenuTypes(r);
    registerCrossPromoTypes(r);
    cargo::registerCargoTypes(r);
    registerArenaTypes(r);
    registerSoundTypes(r);
    registerMusicTypes(r);
}

// Covers statics registered through reflection, such as MainMenu::ins, plus two holders reset by
// their own calls.
void resetGameStatics() {
    sc::TypeRegistry::instance().resetStatics();
    Constantss::ResetStatics();
    AdTimeline::clear();
}

GameSession::GameSession(SessionConfig config) {
    // Registration comes first because the reset works through the registry.
    registerGameTypes(sc::TypeRegistry::instance());
    resetGameStatics();
    prefs_ = std::make_unique<sc::PreferenceStore>(config.dataDir / sc::kPreferenceFileName);
    sc::PreferenceStore::setCurrent(prefs_.get());
    AdPolicy::active() = config.adPolicy.empty() ? AdPolicy::load(config.contentDir / AdPolicy::kFileName)
                                                 : AdPolicy::load(config.adPolicy, /*named=*/true);
    analytics_ = std::make_unique<sc::SimAnalytics>(config.dataDir);
    sc::AnalyticsSdk::setCurrent(analytics_.get());
    engine_ = std::make_unique<sc::Engine>(sc::EngineConfig{config.contentDir, config.dataDir});
    physics_ = std::make_unique<sc::PhysicsWorld>();
    engine_->setPhysics(physics_.get());
    ads_ = std::make_unique<sc::SimMobileAds>(*engine_);
    consent_ = std::make_unique<sc::SimConsent>(*engine_);
    video_ = std::make_unique<sc::SimVideoAds>(*engine_);
}

GameSession::~GameSession() {
    // The engine goes while preferences, analytics and physics still exist. The current pointers
    // are then cleared before the members they point to are destroyed.
    engine_.reset();
    sc::AnalyticsSdk::setCurrent(nullptr);
    sc::PreferenceStore::setCurrent(nullptr);
    resetGameStatics();
}

bool GameSession::launch() {
    // Without a build list the engine's own launch is not attempted.
    if (!engine_->loadBuildList()) return false;
    return engine_->launch();
}

}  // namespace game
