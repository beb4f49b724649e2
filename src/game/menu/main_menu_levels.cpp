// Level selection, the start of a level, the rewarded-coins button and the
// interstitial behind a panel.
#include "engine/app/engine.h"
#include "game/ads/mediation_types.h"
#include "game/arena/level_records.h"
#include "game/menu/main_menu.h"
#include "game/menu/menu_helpers.h"
#include "game/state/scenes.h"

using namespace sc;
using namespace menu;

namespace {
constexpr int kRewardCoins = 300;
constexpr Color kStarEarned{1.0f, 0.8f, 0.2f, 1};
constexpr Color kStarNotYet{0, 0, 0, 0.35f};

// The level's stars on its button: the "Stars" child shown, its images (one a
// star) lit up to the level's record. A button without them shows none.
void showStars(Object& button, int level) {
    Object* row = button.findChild("Stars");
    if (!row) return;
    row->setActive(true);
    const int earned = level_records::stars(level);
    for (int k = 0; k < row->childCount(); ++k)
        if (auto* star = row->child(k)->getComponent<Image>()) star->color = k < earned ? kStarEarned : kStarNotYet;
}
}  // namespace

// Levels 0 to "MissionCheck" are unlocked: button enabled, lock (child 1) hidden,
// mark (child 0) shown, except on the newest unlocked level once past the first.
// Locked buttons are left as the scene made them; this only ever unlocks. An
// unlocked button shows the stars of its level's best win.
void MainMenu::refreshLevelButtons() {
    const int count = static_cast<int>(Levels.size());
    for (int i = 0; i < count; ++i) {
        if (i > prefs().getInt("MissionCheck")) continue;
        Button* b = Levels[static_cast<std::size_t>(i)].get();
        if (!b) continue;
        showStars(b->gameObject(), i);
        b->setEnabled(true);
        setChildActive(b->gameObject(), 1, false);
        setChildActive(b->gameObject(), 0, true);
    }
    const int frontier = prefs().getInt("MissionCheck");
    if (frontier >= 1 && frontier < count) {
        if (Button* b = Levels[static_cast<std::size_t>(frontier)].get()) setChildActive(b->gameObject(), 0, false);
    }
}

void MainMenu::Select_Level(int no) {
    Play_Sound();
    prefs().setInt("Level", no);
    setActive(Garage_Pannel, true);
    setActive(LevelSelection_Pannel_Driving, false);
    prefs().setInt("Vehicle", 0);
    showStoredVehicle();  // the first vehicle alone, owned: no buy button, play enabled
    if (AdmobAdsManager* a = ads()) a->HideBottomRightLargeBanner();
}

void MainMenu::PlayGame() {
    Play_Sound();
    startSequence(Load_Game(), "Load_Game");
}

Sequence MainMenu::Load_Game() {
    setActive(Loading_Pannel, true);
    if (AdmobAdsManager* a = ads()) a->ShowBottomRightLargeBanner();
    co_await WaitForSeconds{2};
    if (AdmobAdsManager* a = ads()) a->ShowInterstitial();
    co_await WaitForSeconds{1};
    if (AdmobAdsManager* a = ads()) a->HideBottomRightLargeBanner();
    engine().loadScene(scenes::kArena);
}

void MainMenu::Watch_RewardedAD() { startSequence(RewardSet(), "RewardSet"); }

Sequence MainMenu::RewardSet() {
    setActive(LoadingAd_Pannel, true);
    if (AdmobAdsManager* a = ads()) a->LoadRewardedVideo();
    co_await WaitForSeconds{7};
    // The callback pays only if this menu still lives when the reward is earned.
    RewardUserDelegate pay = [self = Handle<MainMenu>(this)] {
        if (MainMenu* m = self.get()) m->Update150Coins();
    };
    if (AdmobAdsManager* a = ads()) a->ShowRewardedVideo(pay);
    co_await WaitForSeconds{0.5f};
    setActive(LoadingAd_Pannel, false);
}

void MainMenu::Update150Coins() { UpdtaeCoinsTex(kRewardCoins); }

void MainMenu::Show_Interstitial_Ad() { startSequence(Load_AD(), "Load_AD"); }

Sequence MainMenu::Load_AD() {
    setActive(LoadingAd_Pannel, true);
    co_await WaitForSeconds{2};
    if (AdmobAdsManager* a = ads()) a->ShowInterstitial();
    co_await WaitForSeconds{1};
    setActive(LoadingAd_Pannel, false);
}
