#include "cli/adlab/lab_player.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "cli/player_support.h"
#include "cli/sim/runner.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/preference_store.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/world.h"
#include "engine/ui/widgets.h"
#include "game/ads/admob_ads_manager.h"
#include "game/game.h"
#include "game/menu/main_menu.h"
#include "platform/sim/sim_analytics.h"
#include "platform/vehicle_kit.h"

namespace cli::adlab {

namespace {

using sc::SimAdFormat;

constexpr int kMenuScene = 1;
constexpr int kArenaScene = 2;
constexpr const char* kLoadingAdText = "Loading Ad...";
constexpr int kCars = 5;

bool isCargoLevel(const std::string& scene) { return scene.rfind("Gameplay", 0) == 0; }

std::string key(SimAdFormat f, const std::string& tier) { return std::string(sc::simAdFormatName(f)) + "/" + tier; }

bool isFullScreen(SimAdFormat f) {
    return f == SimAdFormat::Interstitial || f == SimAdFormat::Rewarded || f == SimAdFormat::RewardedInterstitial ||
           f == SimAdFormat::AppOpen;
}

bool isRewardedKind(SimAdFormat f) { return f == SimAdFormat::Rewarded || f == SimAdFormat::RewardedInterstitial; }

// The tier an ad unit field of the ad ids names: its name ends in HIGH, MEDIUM or LOW (any case, any underscores).
std::string tierOfField(std::string_view field) {
    std::string upper(field);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const char* t : {"HIGH", "MEDIUM", "LOW"})
        if (upper.find(std::string("_") + t + "_") != std::string::npos) {
            std::string name = t;
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            return name;
        }
    return "other";
}

// An "ad_impression" event's format as the runner names it ("rewarded_interstitial" -> "rewarded-interstitial").
std::string formatOfEvent(std::string f) {
    std::replace(f.begin(), f.end(), '_', '-');
    return f;
}

template <class T>
const T* parameter(const sc::SimAnalytics::Event& e, const char* name) {
    for (const auto& p : e.parameters)
        if (p.name == name) return std::get_if<T>(&p.value);
    return nullptr;
}

sc::Object* visibleObject(const char* name) { return sc::engine().world().find(name); }

int savedInt(const char* k) { return sc::PreferenceStore::current().getInt(k); }

bool ownsCar(int v) { return v == 0 || savedInt(("R" + std::to_string(v + 1) + "_Buy").c_str()) != 0; }

// What car v (1 to 4) costs, as the menu shows it.
int priceOf(const MainMenu& m, int v) {
    const int prices[kCars] = {0, m.Vehicle2_Price, m.Vehicle3_Price, m.Vehicle4_Price, m.Vehicle5_Price};
    return prices[std::clamp(v, 0, kCars - 1)];
}

// The first car the player does not own, or kCars when every one is owned.
int nextCar() {
    int v = 1;
    while (v < kCars && ownsCar(v)) ++v;
    return v;
}

}  // namespace

std::uint64_t sessionSeed(std::uint64_t studySeed, long index) {
    // splitmix64 of the pair: neighbouring indices give unrelated seeds.
    std::uint64_t z = studySeed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(index) + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

LabPlayer::LabPlayer(Runner& runner, const PlayerModel& model, const Market& market, std::uint64_t seed,
                     SessionRow& row)
    : runner_(runner), model_(model), market_(market), rng_(seed), row_(row) {
    const double minutes = model_.sessionMedianMinutes *
                           std::exp(model_.sessionSigma * std::normal_distribution<double>(0, 1)(rng_));
    length_ = 60 * std::clamp(minutes, model_.sessionMinutes.lo, model_.sessionMinutes.hi);
}

// ---------------------------------------------------------------- set-up

void LabPlayer::setUp() {
    game::GameSession& s = runner_.session();
    s.ads().setAutoClose(std::nullopt);
    s.ads().setAutoReward(false);
    s.ads().setMarket([this](SimAdFormat f, const std::string& unit) { return drawMarket(f, unit); });
    // The study is of the game's own ad units: the network's sample units share one id across tiers.
    const sc::TypeInfo* t = sc::TypeRegistry::instance().find("AdmobAdsManager");
    const sc::FieldInfo* f = t ? sc::TypeRegistry::field(*t, "enableTestAds") : nullptr;
    if (f && !model_.testAds) s.engine().world().addOverride({t, f, -1, sc::Value{false}});
    seedProgress();
}

void LabPlayer::seedProgress() {
    if (chance(model_.newInstallShare)) return;
    sc::PreferenceStore& p = sc::PreferenceStore::current();
    const int won = std::uniform_int_distribution<int>(1, kArenaLevels - 1)(rng_);
    p.setInt("First1", 1);
    p.setInt("MissionCheck", won);
    p.setInt("Level", won);
    // Coins and cars to match: each won level paid about 200 coins a level number.
    long earned = 0;
    for (int l = 1; l <= won; ++l) earned += 200L * l + 200;
    const int prices[kCars] = {0, 1000, 3000, 6000, 10000};
    for (int v = 1; v < kCars; ++v) {
        if (earned < prices[v] || chance(0.3)) continue;
        earned -= prices[v];
        p.setInt(("R" + std::to_string(v + 1) + "_Buy").c_str(), 1);
    }
    p.setInt("TotalCoins", static_cast<int>(std::min<long>(earned, 1'000'000)));
}

sc::SimMobileAds::MarketDraw LabPlayer::drawMarket(SimAdFormat f, const std::string& unitId) {
    const std::string tier = tierOf(f, unitId);
    const int t = std::max(0, tierIndex(tier));
    const TierMarket& m = market_.tiers[static_cast<std::size_t>(f)][static_cast<std::size_t>(t)];
    sc::SimMobileAds::MarketDraw d;
    d.fill = sc::Random::rangeFloat(0, 1) < m.fill;
    d.latency = m.latency * (0.5 + sc::Random::rangeFloat(0, 1));
    d.valueMicros = static_cast<std::int64_t>(std::llround(m.ecpm * 1000));
    const std::string k = key(f, tier);
    ++row_.requests[k];
    if (d.fill) ++row_.fills[k];
    if (d.fill && !isFullScreen(f)) {
        ++row_.impressions[k];
        row_.bannerValue += m.ecpm / 1000;
    }
    return d;
}

std::string LabPlayer::tierOf(SimAdFormat, const std::string& unitId) {
    auto known = tiers_.find(unitId);
    if (known != tiers_.end()) return known->second;
    std::string tier = "other";
    if (AdmobAdsManager* m = AdmobAdsManager::instance.get())
        for (const AdmobId::Field& field : AdmobId::Fields())
            if (m->ADMOB_ID.*field.member == unitId) {
                tier = tierOfField(field.name);
                break;
            }
    tiers_[unitId] = tier;
    return tier;
}

// ---------------------------------------------------------------- one slot

bool LabPlayer::step() {
    sc::Engine& e = runner_.session().engine();
    const double before = e.realtimeSinceStartup();
    followAd(before);
    if (adOnScreen_ < 0 && before >= nextAction_) act(before);
    runner_.runFrames(1);
    noticeScene();
    watchResults();
    account(e.realtimeSinceStartup() - before);
    return !e.quitRequested();
}

void LabPlayer::account(double slot) {
    if (runner_.session().ads().adOnScreen()) row_.adSeconds += slot;
    for (const auto& h : loadingOverlays_)
        if (sc::Object* o = h.get(); o && o->activeInHierarchy()) {
            row_.loadingAdSeconds += slot;
            break;
        }
}

// The full-screen ad on screen: closed after the model's seconds; a rewarded one
// watched to its reward first, or given up on.
void LabPlayer::followAd(double now) {
    sc::SimMobileAds& ads = runner_.session().ads();
    auto shown = ads.adOnScreen();
    const int onScreen = shown ? static_cast<int>(*shown) : -1;
    if (onScreen != adOnScreen_) {
        adOnScreen_ = onScreen;
        if (!shown) return;
        const bool rewarded = isRewardedKind(*shown);
        adRewardWatch_ = rewarded && chance(model_.watchToEnd);
        if (rewarded) coinsAtRewarded_ = savedInt("TotalCoins");
        const Span s = rewarded                         ? model_.rewardedSeconds
                       : *shown == SimAdFormat::AppOpen ? model_.appOpenSeconds
                                                        : model_.interstitialSeconds;
        // A rewarded video given up on is closed early, in the first part of its length.
        adCloseAt_ = now + uniform(rewarded && !adRewardWatch_ ? Span{s.lo * 0.2, s.lo * 0.6} : s);
    }
    if (adOnScreen_ < 0 || now < adCloseAt_) return;
    if (adRewardWatch_) ads.rewardAd();
    ads.closeAd();
    adCloseAt_ = 1e18;
}

void LabPlayer::noticeScene() {
    sc::Engine& e = runner_.session().engine();
    sc::Object* vehicle = sc::VehicleKit::instance().playerVehicle();
    // A retry or the next arena level loads the scene it is in again: only the
    // count of loads tells that load from the last one.
    const bool newScene = e.sceneLoads() != sceneLoads_;
    const bool newAttempt = vehicle && idOf(vehicle) != vehicleId_;
    if (newScene) {
        sceneLoads_ = e.sceneLoads();
        scene_ = e.activeSceneIndex();
        sceneName_ = e.activeSceneName();
        menuVisitDecided_ = false;
        loadingOverlays_.clear();
        e.world().forEachObject([this](sc::Object& o) {
            if (auto* t = o.getComponent<sc::Text>(); t && t->text == kLoadingAdText) loadingOverlays_.emplace_back(&o);
            return true;
        });
    }
    if (newAttempt) {
        vehicleId_ = idOf(vehicle);
        if (scene_ == kArenaScene || isCargoLevel(sceneName_)) startAttempt();
    }
}

void LabPlayer::startAttempt() {
    const bool cargo = isCargoLevel(sceneName_);
    resultSeen_ = false;
    pauseAt_ = resumeAt_ = -1;
    const double now = runner_.session().engine().realtimeSinceStartup();
    if (cargo) {
        ++row_.cargo.started;
        attemptLevel_ = -1;
        plan_ = Plan::Win;
        command("route", {"on"});
        command("drive", {"on"});
        return;
    }
    attemptLevel_ = std::clamp(savedInt("Level"), 0, kArenaLevels - 1);
    ++row_.arena.started;
    ++row_.levels[static_cast<std::size_t>(attemptLevel_)].started;
    const double win = std::max(model_.skillFloor, model_.firstLevelWin - model_.perLevelDrop * attemptLevel_);
    plan_ = chance(win) ? Plan::Win : chance(model_.failInWater) ? Plan::Water : Plan::Countdown;
    planAt_ = now + uniform(3, 10);
    if (chance(model_.pauseChance)) pauseAt_ = now + uniform(2, 12);
    command("route", {"off"});
    command("drive", {plan_ == Plan::Countdown ? "off" : "on"});
}

// A result panel that has come up counts the attempt once.
void LabPlayer::watchResults() {
    if (resultSeen_) return;
    if (scene_ == kArenaScene && attemptLevel_ >= 0) {
        sc::Component* arena = liveInstance("ArenaGamePlay");
        const bool won = objectFieldVisible(arena, "LevelCompletePanel");
        const bool lost = !won && objectFieldVisible(arena, "LevelFailPanel");
        if (!won && !lost) return;
        resultSeen_ = true;
        LevelCounts& level = row_.levels[static_cast<std::size_t>(attemptLevel_)];
        ++(won ? level.won : level.failed);
        ++(won ? row_.arena.won : row_.arena.failed);
        command("drive", {"off"});
    } else if (isCargoLevel(sceneName_)) {
        const bool won = visibleObject("LevelCompletePanel") != nullptr;
        const bool lost = !won && visibleObject("FailPanel") != nullptr;
        if (!won && !lost) return;
        resultSeen_ = true;
        ++(won ? row_.cargo.won : row_.cargo.failed);
        command("drive", {"off"});
        command("route", {"off"});
    }
}

// ---------------------------------------------------------------- actions

void LabPlayer::act(double now) {
    nextAction_ = now + uniform(model_.thinkSeconds);
    // A reward reaches the game in the frames after its video closes.
    if (coinsAtRewarded_ >= 0) {
        if (savedInt("TotalCoins") > coinsAtRewarded_) ++row_.rewardsPaid;
        coinsAtRewarded_ = -1;
    }
    if (scene_ == kMenuScene) {
        actInMenu();
    } else if (scene_ == kArenaScene) {
        actInArena(now);
    } else if (sceneName_ == "ui" || isCargoLevel(sceneName_)) {
        actInCargo();
    }
}

bool LabPlayer::press(const char* name) {
    sc::Object* o = visibleObject(name);
    sc::Button* b = o ? o->getComponent<sc::Button>() : nullptr;
    return b && b->clickable() && b->click();
}

void LabPlayer::actInMenu() {
    if (press("ProfileClose") || press("ExitNo")) return;
    if (visibleObject("LoadingAdPanel") || visibleObject("LoadingPanel")) return;
    if (visibleObject("GaragePanel")) return actInGarage();
    if (visibleObject("LevelPanel")) {
        const int next = std::clamp(savedInt("MissionCheck"), 0, kArenaLevels - 1);
        if (!press(("Level" + std::to_string(next + 1)).c_str())) press("Level1");
        return;
    }
    if (visibleObject("ModePanel")) {
        press(intent_ == Intent::Cargo ? "ModeCargo" : "ModeArena");
        return;
    }
    if (!visibleObject("MainPanel")) return;
    if (!menuVisitDecided_) {
        menuVisitDecided_ = true;
        intent_ = chance(model_.cargoChance) ? Intent::Cargo : Intent::Arena;
        const MainMenu* menu = MainMenu::ins.get();
        const int car = nextCar();
        if (menu && car < kCars && savedInt("TotalCoins") < priceOf(*menu, car) &&
            chance(model_.rewardedWhenShort) && press("MainReward")) {
            ++row_.rewardedAsked;
            return;
        }
    }
    press(intent_ == Intent::Cargo ? "MainModes" : "MainPlay");
}

// The garage: buys the next car the coins cover, then plays with the car on show
// once it is one of the player's.
void LabPlayer::actInGarage() {
    const MainMenu* menu = MainMenu::ins.get();
    if (!menu) return;
    const int car = nextCar();
    const bool buy = car < kCars && savedInt("TotalCoins") >= priceOf(*menu, car);
    const int shown = std::clamp(savedInt("Vehicle"), 0, kCars - 1);
    if (buy && shown != car) {
        press("GarageNextVehicle");
        return;
    }
    if (buy && press(("Buy" + std::to_string(car + 1)).c_str())) {
        ++row_.carsBought;
        return;
    }
    if (!press("PlayButton")) press("GarageBackVehicle");
}

void LabPlayer::actInArena(double now) {
    if (resultSeen_) {
        const bool won = visibleObject("NextButton") != nullptr;
        if (won) {
            if (!(chance(model_.nextAfterWin) && attemptLevel_ < kArenaLevels - 1 && press("NextButton"))) press("CompleteHome");
        } else if (!(chance(model_.retryAfterFail) && press("FailRetry"))) {
            press("FailHome");
        }
        return;
    }
    if (resumeAt_ >= 0) {
        if (now >= resumeAt_ && press("ResumeButton")) resumeAt_ = -1;
        return;
    }
    if (pauseAt_ >= 0 && now >= pauseAt_ && press("PauseButton")) {
        ++row_.pauses;
        pauseAt_ = -1;
        resumeAt_ = now + uniform(model_.pauseSeconds);
        return;
    }
    if (plan_ == Plan::Water && now >= planAt_ && runner_.session().engine().world().findWithTag("Water")) {
        command("move", {"@player", "to", "tag:Water"});
        plan_ = Plan::Countdown;
    }
}

void LabPlayer::actInCargo() {
    if (sceneName_ == "ui") {
        if (intent_ == Intent::Arena) {
            press("LevelsBack");
            press("HomeButton");
            return;
        }
        if (press("PlayGameButton")) return;
        const int next = std::clamp(savedInt("level_number"), 0, kArenaLevels - 1);
        if (press(("Level" + std::to_string(next + 1)).c_str()) || press("Level1")) return;
        press("PlayButton");
        return;
    }
    if (resultSeen_) {
        intent_ = Intent::Arena;  // one cargo level, then back to the campaign
        if (!press("FailHome")) press("MenuButton");
    }
}

void LabPlayer::command(const std::string& name, std::initializer_list<const char*> words) {
    runCommand(runner_, name, words);
}

// ---------------------------------------------------------------- the end

void LabPlayer::finish() {
    command("drive", {"off"});
    command("route", {"off"});
    row_.seconds = runner_.session().engine().realtimeSinceStartup();
    for (const auto& e : runner_.session().analytics().events()) {
        if (e.name != "ad_impression") continue;
        const double* value = parameter<double>(e, "value");
        const std::string* format = parameter<std::string>(e, "ad_format");
        const std::string* unit = parameter<std::string>(e, "ad_unit_name");
        const std::string* platform = parameter<std::string>(e, "ad_platform");
        if (value) row_.revenue += *value;
        if (!format) continue;
        const std::string f = formatOfEvent(*format);
        auto sim = sc::parseSimAdFormat(f);
        const bool admob = platform && *platform == "AdMob";
        const std::string tier = admob && sim && unit ? tierOf(*sim, *unit) : std::string("other");
        ++row_.impressions[(admob ? f : "video") + "/" + tier];
        if (f == "interstitial") ++row_.interstitials;
    }
}

SessionRow playSession(const SessionSetup& setup, long index) {
    SessionRow row;
    row.session = index;
    const std::uint64_t seed = sessionSeed(setup.studySeed, index);
    RunnerOptions ro;
    ro.contentDir = setup.contentDir;
    ro.seed = seed;
    ro.quiet = true;
    ro.summary = false;
    ro.fps = setup.model->fps;
    if (!setup.adPolicy.empty()) ro.adPolicy = setup.adPolicy;
    if (!setup.dataDir.empty()) ro.dataDir = setup.dataDir;
    {
        Runner runner(ro);
        runner.session();
        LabPlayer player(runner, *setup.model, *setup.market, seed, row);
        player.setUp();
        runner.runFrames(0);  // the launch
        sc::Engine& e = runner.session().engine();
        while (e.realtimeSinceStartup() < player.sessionSeconds() && player.step()) {
        }
        player.finish();
        runner.session().ads().setMarket({});
    }
    sc::Log::clear();  // a process-wide log: the next launch starts with none
    return row;
}

}  // namespace cli::adlab
