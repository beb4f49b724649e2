#include "game/game.h"

#include "engine/scene/reflection.h"
#include "game/ads/admob_ads_manager.h"
#include "game/ads/constantss.h"
#include "game/state/debug_tools.h"
#include "game/state/scene_flow.h"

namespace game {

void registerGameTypes(sc::TypeRegistry& r) {
    sc::registerEngineTypes(r);
    registerSceneFlowTypes(r);
    registerDebugTypes(r);
    registerAdTypes(r);
}

void resetGameStatics() {
    sc::TypeRegistry::instance().resetStatics();
    Constantss::ResetStatics();
}

GameSession::GameSession(SessionConfig config) {
    registerGameTypes(sc::TypeRegistry::instance());
    resetGameStatics();
    prefs_ = std::make_unique<sc::PreferenceStore>(config.dataDir / sc::kPreferenceFileName);
    sc::PreferenceStore::setCurrent(prefs_.get());
    engine_ = std::make_unique<sc::Engine>(sc::EngineConfig{config.contentDir, config.dataDir});
}

GameSession::~GameSession() {
    engine_.reset();
    sc::PreferenceStore::setCurrent(nullptr);
    resetGameStatics();
}

bool GameSession::launch() {
    if (!engine_->loadBuildList()) return false;
    return engine_->launch();
}

}  // namespace game
