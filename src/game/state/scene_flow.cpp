/*
 * Runs timed scene changes as coroutines: Start or OnEnable launches a sequence, which suspends at
 * each co_await and then loads a scene or hides its object. The loaders set the time scale to 1
 * first, so a scale left by an earlier scene does not carry over.
 */
#include "game/state/scene_flow.h"

#include "engine/app/engine.h"
#include "engine/scene/object.h"
#include "game/ads/admob_ads_manager.h"
#include "game/state/scenes.h"

using namespace sc;

void ArenaLoadingGame::Start() {
    engine().setTimeScale(1);
    startSequence(LoadGame(), "LoadGame");
}

Sequence ArenaLoadingGame::LoadGame() {
    co_await WaitForSeconds{7};
    // With no ads manager the ad is skipped, and the menu still loads after the next wait.
    if (AdmobAdsManager* ads = AdmobAdsManager::instance.get()) ads->ShowAppOpenAd();
    co_await WaitForSeconds{0.5f};
    engine().loadScene(scenes::kMainMenu);
}

void lodrer::Start() {
    engine().setTimeScale(1);
    startSequence(LoadingScene(), "LoadingScene");
}

Sequence lodrer::LoadingScene() {
    co_await WaitForSeconds{2};
    engine().loadScene(std::string(scenes::kCargoMenu));
}

void OffLoading::OnEnable() { startSequence(OffPannel(), "OffPannel"); }

void OffLoading::Show() { gameObject().setActive(true); }

Sequence OffLoading::OffPannel() {
    // Real time, so a paused or slowed game does not keep the panel up.
    co_await WaitForSecondsRealtime{time};
    gameObject().setActive(false);
}

void DontDes::Awake() { gameObject().world().makePersistent(gameObject()); }

void SceneLink::LoadLinked() {
    // A name, when set, wins over the build index.
    if (!sceneName.empty()) engine().loadScene(sceneName);
    else engine().loadScene(buildIndex);
}

void registerSceneFlowTypes(TypeRegistry& r) {
    r.add<ArenaLoadingGame>("ArenaLoadingGame");
    r.add<lodrer>("lodrer");
    r.add<OffLoading>("OffLoading").field("time", &OffLoading::time).handler("Show", &OffLoading::Show);
    r.add<DontDes>("DontDes");
    r.add<SceneLink>("SceneLink")
        .field("sceneName", &SceneLink::sceneName)
        .field("buildIndex", &SceneLink::buildIndex)
        .handler("LoadLinked", &SceneLink::LoadLinked);
}
