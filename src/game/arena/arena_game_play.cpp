#include "game/arena/arena_game_play.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/io/preference_store.h"
#include "engine/physics/physics.h"
#include "engine/scene/object.h"
#include "game/ads/admob_ads_manager.h"
#include "game/analytics/game_events.h"
#include "game/arena/arena_companions.h"
#include "game/arena/level_records.h"
#include "game/state/saved_range.h"
#include "game/sound/engine_sound.h"
#include "platform/vehicle_kit.h"

using namespace sc;

bool ArenaGamePlay::StopCo = false;
Handle<ArenaGamePlay> ArenaGamePlay::ins;

namespace {

PreferenceStore& prefs() { return PreferenceStore::current(); }
AdmobAdsManager* ads() { return AdmobAdsManager::instance.get(); }

void setActive(const Handle<Object>& h, bool on) {
    if (Object* o = h.get()) o->setActive(on);
}

template <class T>
const T* at(const std::vector<T>& v, int index) {
    return index >= 0 && index < static_cast<int>(v.size()) ? &v[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace

void ArenaGamePlay::Awake() { ins = this; }

// ---------------------------------------------------------------- start-up

void ArenaGamePlay::Start() {
    fail = true;
    engine().setTimeScale(1);
    engine().audio().setVolume(prefs().getFloat("Sound"));
    drawDayOrNight();
    StopCo = false;
    ArrowOn = true;

    // "Level" as the level starts; the whole level, its payout included, plays it.
    LevelCheck = saved::index("Level", saved::kArenaLevels, "ArenaGamePlay");
    for (int k = 0; k <= LevelCheck && k < static_cast<int>(Level.size()); ++k) setActive(Level[static_cast<std::size_t>(k)], false);
    if (const Handle<Object>* start = at(PlayerStartingPoint, LevelCheck); start && start->get()) {
        gameObject().setPosition((*start)->position());
        gameObject().setRotation((*start)->rotation());
    }
    if (const Handle<Object>* root = at(Level, LevelCheck)) setActive(*root, true);
    if (const int* t = at(SetLevelTime, LevelCheck)) LevelTime = *t;

    target = engine().world().find("P1");
    startedAt_ = engine().time();
    collectCheckPoints();
    refreshCheckText();
    startSequence(TimerCo(), "TimerCo");
    if (AdmobAdsManager* a = ads()) a->ShowTopAdaptiveBanner();
    game_events::levelStarted();
}

// The day branch does not turn the rain off, so a dry day depends on RainParticles being inactive
// in the scene.
void ArenaGamePlay::drawDayOrNight() {
    RenderSettings& look = engine().render();
    if (Random::range(1, 3) == 1) {
        look.skybox = Night1;
        look.ambientLight = NightColor;
        setActive(RainParticles, true);
    } else {
        look.skybox = Day;
        look.ambientLight = DayColor;
    }
}

// The order of the children is the order of the route, as OnTriggerEnter walks CheckPoint by
// index. With no CheckPoints object both totals are 0 and the list stays empty.
void ArenaGamePlay::collectCheckPoints() {
    CPs = engine().world().find("CheckPoints");
    Object* cps = CPs.get();
    TotalCheckPoints = count = cps ? cps->childCount() : 0;
    Log::info("chechpointCount " + std::to_string(TotalCheckPoints));
    CheckPoint.clear();
    for (int k = 0; k < TotalCheckPoints; ++k) CheckPoint.emplace_back(cps->child(k));
}

void ArenaGamePlay::refreshCheckText() {
    if (Text* t = CheckText.get()) t->text = std::to_string(counter) + " / " + std::to_string(count);
}

// ---------------------------------------------------------------- every frame

void ArenaGamePlay::Update() {
    if (ArrowOn) {
        Object* arrow = Arrow.get();
        Object* aim = target.get();
        if (arrow && aim) arrow->lookAt(aim->position());
    }
    if (StopCo) stopSequence("TimerCo");
}

// The text shows the value before the decrement, so LevelTime then runs one below the display.
// From 3 it shows 3, 2 and 1 at one second steps, and the level fails three seconds in with 1
// still on screen.
Sequence ArenaGamePlay::TimerCo() {
    while (LevelTime > 0) {
        co_await WaitForSeconds{1};
        if (Text* t = TimerText.get()) t->text = std::to_string(LevelTime);
        countdownBeep(LevelTime, gameObject());
        LevelTime = LevelTime - 1;
    }
    if (fail) {
        fail = false;
        failBecause("Time is up");
        startSequence(LevelFailCo(), "LevelFailCo");
    }
}

// ---------------------------------------------------------------- triggers

void ArenaGamePlay::OnTriggerEnter(Object& other) {
    if (other.tag == "CheckPoints") {
        if (i < static_cast<int>(CheckPoint.size())) {
            if (AudioSource* s = Source.get()) s->playOneShot(CpSound);
            other.destroy();
            counter = counter + 1;
            refreshCheckText();
            // The chain advances by i whichever checkpoint was touched, so the expected one is
            // removed too and does not stay behind. With three checkpoints and the finish, the
            // third hit shows 3 / 4 and switches the finish on.
            if (Object* expected = CheckPoint[static_cast<std::size_t>(i)].get()) expected->destroy();
            i = i + 1;
            if (i < TotalCheckPoints) {
                target = CheckPoint[static_cast<std::size_t>(i)];
                setActive(target, true);
            } else {
                Log::info("AllCollected");
            }
        }
    } else if (other.tag == "comleting" && x) {
        if (auto* finish = other.getComponent<OffGame>()) setActive(finish->FireObj, true);
        if (AudioSource* s = Source.get()) s->playOneShot(Complete_Sound);
        x = false;
        setActive(Arrow, false);
        ArrowOn = false;
        counter = counter + 1;
        refreshCheckText();
        // A finish reached after the level was already lost to time or water still raises the
        // counter but does not start the complete sequence.
        if (fail) {
            fail = false;
            startSequence(LevelCompleteCo(), "LevelCompleteCo");
        }
        other.destroy();
    }
    if (other.tag == "Water" && fail) {
        fail = false;
        failBecause("You drove into the water");
        startSequence(LevelFailCo(), "LevelFailCo");
    }
}

// ---------------------------------------------------------------- end of the level

void ArenaGamePlay::OnGameOver() {
    if (levelComplete) {
        Log::info("The level is already complete; the fail object changes nothing");
        return;
    }
    startSequence(LevelFailCo(), "LevelFailCo");
}

void ArenaGamePlay::failBecause(const std::string& why) {
    if (failReason_.empty()) failReason_ = why;
}

void ArenaGamePlay::OnLevelComplete() {
    stopSequence("TimerCo");
    startSequence(LevelCompleteCo(), "LevelCompleteCo");
}

void ArenaGamePlay::OnGameComplete() { OnLevelComplete(); }

void ArenaGamePlay::freezeVehicle() {
    if (auto* body = gameObject().getComponent<RigidBody>()) {
        body->setKinematic(true);
        body->freezeAll();
    }
}

void ArenaGamePlay::keepRecord(int level, float seconds) {
    const int* countdown = at(SetLevelTime, level);
    level_records::Win win = level_records::recordWin(level, seconds, countdown ? *countdown : 0);
    Text* t = RecordText.get();
    if (!t) return;
    t->text = "Time " + level_records::formatSeconds(win.seconds) + "    Best " + level_records::formatSeconds(win.best) +
              (win.newBest ? " (new best)" : "") + "    " + std::to_string(win.stars) + (win.stars == 1 ? " star" : " stars");
}

Sequence ArenaGamePlay::LevelCompleteCo() {
    levelComplete = true;
    const auto seconds = static_cast<float>(engine().time() - startedAt_);
    setActive(Arrow, false);
    if (Object* cam = ChaseCamera.get()) VehicleKit::instance().clearFollowedVehicle(*cam);
    StopCo = true;
    stopSequence("TimerCo");
    co_await WaitForSeconds{1.5f};

    engine().audio().setVolume(0);
    freezeVehicle();
    PreferenceStore& p = prefs();
    const int level = LevelCheck;
    const int payout = 200 * level + 200;  // level is 0 to 14
    p.setInt("TotalCoins", saturatingAdd(saved::amount("TotalCoins", "ArenaGamePlay"), payout));
    if (Text* t = CompleteText.get()) {
        // The time left as the countdown last showed it.
        int left = LevelTime;
        if (Text* shown = TimerText.get(); shown && !shown->text.empty() && std::isdigit(static_cast<unsigned char>(shown->text[0])))
            left = std::atoi(shown->text.c_str());
        t->text = "Coins earned: " + std::to_string(payout) + "    Time left: " + std::to_string(left) + " s";
    }
    keepRecord(level, seconds);
    if (level == saved::kArenaLevels - 1) setActive(NextBtn, false);
    if (p.getInt("MissionCheck") == level) p.setInt("MissionCheck", level + 1);
    co_await WaitForSeconds{2};

    setActive(AdLoad, true);
    if (AdmobAdsManager* a = ads()) a->ShowBottomRightLargeBanner();
    co_await WaitForSeconds{2};

    if (AdmobAdsManager* a = ads()) a->ShowInterstitial();
    co_await WaitForSeconds{1};

    setActive(AdLoad, false);
    setActive(LevelCompletePanel, true);
    game_events::levelCompleted(LevelCheck);
    engine().setTimeScale(0.0001f);
}

Sequence ArenaGamePlay::LevelFailCo() {
    engine().audio().setVolume(0);
    StopCo = true;
    co_await WaitForSeconds{0.5f};

    freezeVehicle();
    co_await WaitForSeconds{2};

    setActive(AdLoad, true);
    if (AdmobAdsManager* a = ads()) a->ShowBottomRightLargeBanner();
    co_await WaitForSeconds{2};

    if (AdmobAdsManager* a = ads()) a->ShowInterstitial();
    co_await WaitForSeconds{0.5f};

    setActive(AdLoad, false);
    if (Text* t = FailText.get()) t->text = failReason_.empty() ? std::string("The level is lost") : failReason_;
    setActive(LevelFailPanel, true);
    game_events::levelFailed(LevelCheck);
    engine().audio().setVolume(0);
    engine().setTimeScale(0.0001f);
}
