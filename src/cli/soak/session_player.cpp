#include "cli/soak/session_player.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "cli/player_support.h"
#include "cli/sim/runner.h"
#include "cli/soak/flaky_promo_server.h"
#include "engine/app/engine.h"
#include "engine/io/preference_store.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/world.h"
#include "engine/ui/widgets.h"
#include "game/game.h"
#include "platform/sim/sim_consent.h"
#include "platform/sim/sim_mobile_ads.h"
#include "platform/vehicle_kit.h"

namespace cli::soak {

namespace {

using sc::SimAdFormat;

constexpr int kArenaScene = 2;

bool isCargoScene(const std::string& name) { return name.rfind("Gameplay", 0) == 0; }

// Matches without regard to case, so "Play" also finds "btn_play". The unsigned char parameter
// matters because std::tolower is undefined for the negative values that bytes of UTF-8 names can
// have as plain char.
bool contains(const std::string& name, const char* part) {
    std::string a = name, b = part;
    std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return std::tolower(c); });
    std::transform(b.begin(), b.end(), b.begin(), [](unsigned char c) { return std::tolower(c); });
    return a.find(b) != std::string::npos;
}

// How much more (or less) often than others a player presses a button of this
// name: the way into a level most, leaving the game least. A session that leans
// to the cargo mode presses its way there more.
double buttonWeight(const std::string& name, bool inLevel, bool cargo) {
    // The first match decides, so the order counts: "PlayMore" gets 0.3, not 5. Weights are
    // relative: beside one "Play" button of 5, an "Exit" of 0.1 is pressed in about 2 of 100
    // draws.
    if (contains(name, "Exit") || contains(name, "Quit")) return 0.1;
    if (contains(name, "Promo") || contains(name, "More") || contains(name, "Url")) return 0.3;
    if (inLevel && contains(name, "Pause")) return 0.3;
    if (cargo && (contains(name, "Mode") || contains(name, "Cargo"))) return 5;
    for (const char* p : {"Play", "Level", "Next", "Select"})
        if (contains(name, p)) return 5;
    for (const char* p : {"Garage", "Buy", "Reward", "Retry", "Home", "Mode"})
        if (contains(name, p)) return 2;
    return 1;
}

const char* const kNames[] = {
    "", "Ann", "Zoë", "a \"quoted\" name", "tab\there", "new\nline", "back\\slash", "🙂🚙",
    "DROP TABLE prefs;--", "0", "-1",
    "a very long name that goes on and on and on and on and on and on and on and on and on and on and on and on",
};

bool isRewardedKind(int f) {
    return f == static_cast<int>(SimAdFormat::Rewarded) || f == static_cast<int>(SimAdFormat::RewardedInterstitial);
}

}  // namespace

SessionPlayer::SessionPlayer(Runner& runner, std::mt19937_64& rng, FlakyPromoServer& promo, PlayStats& stats)
    : runner_(runner), rng_(rng), promo_(promo), stats_(stats) {}

void SessionPlayer::command(const std::string& name, std::initializer_list<const char*> words) {
    runCommand(runner_, name, words);
}

// ---------------------------------------------------------------- set-up

void SessionPlayer::setUp() {
    game::GameSession& s = runner_.session();
    sc::SimMobileAds& ads = s.ads();
    for (int f = 0; f < sc::kSimAdFormatCount; ++f) {
        const auto format = static_cast<SimAdFormat>(f);
        ads.setDefaultOutcome(format, !chance(0.3));
        std::vector<bool> fills;
        for (int i = pick(6); i > 0; --i) fills.push_back(chance(0.6));
        ads.queueOutcomes(format, fills);
        if (chance(0.1)) ads.failNextShow(format);
    }
    ads.setLatency(uniform(0.02, 2.5));
    autoClose_ = chance(0.7);
    ads.setAutoClose(autoClose_ ? std::optional<double>(uniform(0.2, 4)) : std::nullopt);
    autoReward_ = chance(0.8);
    ads.setAutoReward(autoReward_);
    if (chance(0.1)) ads.setAdapter(sc::SimMobileAds::kMobileAdsAdapter, 0, "Adapter not started");

    sc::SimConsent& consent = s.consent();
    consent.setRequired(chance(0.3));
    consent.setFormAvailable(chance(0.8));
    consent.setLatency(uniform(0.05, 1.5));
    if (chance(0.15)) consent.failNext(static_cast<sc::ConsentStep>(pick(3)), "Consent step failed.");
    s.analytics().setDependencyOutcome(chance(0.85) ? "available" : "UnavailableUpdaterequired");
    // 2 is the local network, as changeNetwork() names it. The other quarter of the sessions
    // starts on 0 (offline) or 1 (carrier data).
    s.engine().setInternetReachability(chance(0.75) ? 2 : pick(2));
    leanToCargo_ = chance(0.35);
    nextAction_ = uniform(0, 3);
}

void SessionPlayer::tearDown() {
    // startLevelPlan() may have left both on, and the runner is only borrowed, so they would carry
    // over into whatever it plays next.
    command("drive", {"off"});
    command("route", {"off"});
}

// ---------------------------------------------------------------- one step

bool SessionPlayer::step() {
    sc::Engine& e = runner_.session().engine();
    const double now = e.realtimeSinceStartup();
    // backUntil_ is -1 while no return is planned. The return comes before anything else, so the
    // user can act again in this same step.
    if (backUntil_ >= 0 && now >= backUntil_) {
        e.requestBackground(false);
        backUntil_ = -1;
    }
    actOnAd(now);
    // An action that falls due in the background or under an ad is not lost: nextAction_ stays in
    // the past and the action runs in the first free step.
    if (now >= nextAction_ && backUntil_ < 0 && adOnScreen_ < 0) act(now);
    runner_.runFrames(1);
    watchAd(e.realtimeSinceStartup());
    noticePromoUrls();
    return !e.quitRequested();
}

// After a frame slot: what the ads stand-in has on screen now. A reward reaches
// the game in the slot its ad closes, so it is noted before the frame's facts.
void SessionPlayer::watchAd(double now) {
    auto shown = runner_.session().ads().adOnScreen();
    const int onScreen = shown ? static_cast<int>(*shown) : -1;
    if (onScreen != adOnScreen_) {
        // The ad that was on screen has closed: its reward went to the game if
        // the user earned it by hand or the unattended user does so on close.
        if (adOnScreen_ >= 0 && isRewardedKind(adOnScreen_) && (adRewardedByHand_ || autoReward_)) {
            ++rewardsGranted_;
            ++stats_.rewardsGranted;
        }
        adOnScreen_ = onScreen;
        adRewardedByHand_ = false;
        if (onScreen >= 0) {
            ++stats_.adsShown;
            // 1e9 works as "never": the ad is left to close by itself. That is chosen only with
            // autoClose_ on, for otherwise the ad would stay up and act() would be blocked for
            // good.
            adActAt_ = now + (autoClose_ && chance(0.7) ? 1e9 : uniform(0.1, 6));
        }
    }
}

// Before a frame slot: what the user does to the ad on screen, when it is time.
void SessionPlayer::actOnAd(double now) {
    sc::SimMobileAds& ads = runner_.session().ads();
    if (adOnScreen_ < 0 || now < adActAt_) return;
    adActAt_ = 1e9;
    switch (pick(4)) {
        case 0:
            count("ad reward and close");
            // The reward has to be earned before the close. The flag waits for watchAd(), which
            // counts the reward once it sees the ad gone; it stays false for a format that pays
            // none.
            adRewardedByHand_ = ads.rewardAd() && isRewardedKind(adOnScreen_);
            ads.closeAd();
            break;
        case 1:
            count("ad click");
            ads.clickAd();
            // A click alone may leave the ad up, so the user comes back to it within two seconds.
            adActAt_ = now + uniform(0.1, 2);
            break;
        default:
            count("ad close");
            ads.closeAd();
    }
}

void SessionPlayer::act(double now) {
    game::GameSession& s = runner_.session();
    if (s.consent().formShown() && chance(0.7)) {
        count("consent dismiss");
        s.consent().dismiss(chance(0.3));
        nextAction_ = now + uniform(0.2, 2);
        return;
    }
    sc::Object* vehicle = sc::VehicleKit::instance().playerVehicle();
    const sc::Engine& e = s.engine();
    // A player vehicle alone does not make a level: the scene must be the arena or a cargo one,
    // else the menu actions apply.
    const bool level = vehicle && (e.activeSceneIndex() == kArenaScene || isCargoScene(e.activeSceneName()));
    if (level) {
        // A vehicle with another id counts as a new attempt and draws a new plan, even in the same
        // scene.
        if (idOf(vehicle) != vehicleId_) startLevelPlan(*vehicle);
        actInLevel(now);
    } else {
        actInMenu(now);
    }
}

void SessionPlayer::startLevelPlan(sc::Object& vehicle) {
    vehicleId_ = idOf(&vehicle);
    const sc::Engine& e = runner_.session().engine();
    const bool cargo = isCargoScene(e.activeSceneName());
    ++(cargo ? stats_.cargoLevels : stats_.levels);
    const double r = uniform(0, 1);
    // Out of 100 levels about 60 drive to win, 15 go for water, 15 wait and 10 wander; r = 0.8
    // gives Countdown. In a cargo scene the next line turns Water and Countdown into Win, so about
    // 90 drive.
    plan_ = r < 0.6 ? Plan::Win : r < 0.75 ? Plan::Water : r < 0.9 ? Plan::Countdown : Plan::Wander;
    if (cargo && plan_ != Plan::Wander) plan_ = Plan::Win;
    planAt_ = e.realtimeSinceStartup() + uniform(0.5, 12);
    const bool drive = plan_ == Plan::Win;
    command("drive", {drive ? "on" : "off"});
    command("route", {drive && cargo ? "on" : "off"});
    count(std::string(cargo ? "cargo " : "arena ") +
          (plan_ == Plan::Win ? "drive to win" : plan_ == Plan::Water ? "drive into water"
                                            : plan_ == Plan::Countdown ? "wait for the countdown" : "wander"));
}

void SessionPlayer::actInLevel(double now) {
    nextAction_ = now + uniform(2, 15);
    sc::World& w = runner_.session().engine().world();
    // Without an object tagged "Water" the plan stays as it is and an ordinary action follows.
    // After the move it becomes Countdown, so the vehicle is moved only once per plan.
    if (plan_ == Plan::Water && now >= planAt_ && w.findWithTag("Water")) {
        command("move", {"@player", "to", "tag:Water"});
        count("move into water");
        plan_ = Plan::Countdown;
        return;
    }
    const double r = uniform(0, 1);
    if (r < 0.25) {
        if (pressRandomButton(true)) return;
    } else if (r < 0.35) {
        leaveApp(now);
        return;
    } else if (r < 0.45) {
        changeNetwork();
        return;
    }
    if (plan_ == Plan::Wander || plan_ == Plan::Countdown) {
        char t[16], b[16], st[16];
        std::snprintf(t, sizeof t, "%.2f", uniform(0, 1));
        std::snprintf(b, sizeof b, "%.2f", chance(0.2) ? uniform(0, 1) : 0.0);
        std::snprintf(st, sizeof st, "%.2f", uniform(-1, 1));
        command("controls", {t, b, st});
        count("hold the controls");
    }
}

void SessionPlayer::actInMenu(double now) {
    nextAction_ = now + uniform(0.1, 2.5);
    const double r = uniform(0, 1);
    bool done = false;
    // The chain uses cumulative limits: r = 0.70 is past 0.67 and below 0.72, so it moves a
    // slider. The first three actions return false when the screen offers nothing to use; the
    // others always count as done.
    if (r < 0.62) done = pressRandomButton(false);
    else if (r < 0.67) done = typeRandomName();
    else if (r < 0.72) done = moveRandomSlider();
    else if (r < 0.79) leaveApp(now), done = true;
    else if (r < 0.86) changeNetwork(), done = true;
    else if (r < 0.94) changeAds(), done = true;
    else {
        count("promotion server flakes");
        promo_.flake();
        done = true;
    }
    if (!done) count("nothing to do");
}

bool SessionPlayer::pressRandomButton(bool inLevel) {
    std::vector<std::pair<sc::Button*, double>> buttons;
    double total = 0;
    runner_.session().engine().world().forEachObject(
        [&](sc::Object& o) {
            sc::Button* b = o.getComponent<sc::Button>();
            if (b && o.activeInHierarchy() && b->clickable()) {
                double weight = buttonWeight(o.name, inLevel, leanToCargo_);
                buttons.emplace_back(b, weight);
                total += weight;
            }
            return true;
        },
        false);
    if (buttons.empty()) return false;
    // x is used up weight by weight. With weights 5, 2 and 0.1 and x = 5.5, the first leaves 0.5
    // and the second -1.5, so the second button is pressed. The last button takes whatever
    // rounding leaves over.
    double x = uniform(0, total);
    for (auto& [b, weight] : buttons) {
        x -= weight;
        if (x <= 0 || &b == &buttons.back().first) {
            count("press " + b->gameObject().name);
            b->click();
            return true;
        }
    }
    return false;
}

bool SessionPlayer::typeRandomName() {
    std::vector<sc::InputField*> fields;
    runner_.session().engine().world().forEachObject(
        [&](sc::Object& o) {
            if (auto* in = o.getComponent<sc::InputField>(); in && o.activeInHierarchy() && in->interactable)
                fields.push_back(in);
            return true;
        },
        false);
    if (fields.empty()) return false;
    count("type a name");
    fields[static_cast<std::size_t>(pick(static_cast<int>(fields.size())))]->type(
        kNames[pick(static_cast<int>(std::size(kNames)))]);
    return true;
}

bool SessionPlayer::moveRandomSlider() {
    std::vector<sc::Slider*> sliders;
    runner_.session().engine().world().forEachObject(
        [&](sc::Object& o) {
            if (auto* s = o.getComponent<sc::Slider>(); s && o.activeInHierarchy() && s->interactable) sliders.push_back(s);
            return true;
        },
        false);
    if (sliders.empty()) return false;
    count("move a slider");
    sc::Slider* s = sliders[static_cast<std::size_t>(pick(static_cast<int>(sliders.size())))];
    // Reaches half a unit past each end, so the slider also gets values outside its range: for 0
    // to 1 the draw runs from -0.5 to 1.5.
    s->setValue(static_cast<float>(uniform(s->minValue - 0.5, s->maxValue + 0.5)));
    return true;
}

void SessionPlayer::leaveApp(double now) {
    sc::Engine& e = runner_.session().engine();
    // Leaving twice would replace the return time already set.
    if (e.inBackground()) return;
    count("leave the app");
    e.requestBackground(true);
    backUntil_ = now + uniform(0.1, 20);
    if (chance(0.3)) {
        count("come back hours later");
        e.advanceDeviceClock(uniform(60, 6 * 3600));
    }
}

void SessionPlayer::changeNetwork() {
    // 2 comes up in about two thirds of the calls (1/2 + 1/2 x 1/3), 0 and 1 in a sixth each.
    const int r = chance(0.5) ? 2 : pick(3);
    count(r == 0 ? "go offline" : r == 1 ? "carrier data" : "local network");
    runner_.session().engine().setInternetReachability(r);
}

void SessionPlayer::changeAds() {
    sc::SimMobileAds& ads = runner_.session().ads();
    const auto format = static_cast<SimAdFormat>(pick(sc::kSimAdFormatCount));
    switch (pick(4)) {
        case 0:
            count("next show fails");
            ads.failNextShow(format);
            break;
        case 1:
            count("ad latency");
            ads.setLatency(uniform(0.02, 3));
            break;
        default: {
            count("queue ad fills");
            std::vector<bool> fills;
            for (int i = 1 + pick(5); i > 0; --i) fills.push_back(chance(0.5));
            ads.queueOutcomes(format, fills);
        }
    }
}

// Promotion handlers read their descriptor when they start: answer each new
// address before its first frame. Every load is looked at, a reload of the
// same scene too: its handlers start again and read what they are given then.
void SessionPlayer::noticePromoUrls() {
    sc::Engine& e = runner_.session().engine();
    if (e.sceneLoads() == sceneLoads_) return;
    sceneLoads_ = e.sceneLoads();
    e.world().forEachObject([&](sc::Object& o) {
        for (const auto& c : o.components()) {
            auto v = fieldOf(c.get(), "configFileUrl");
            if (const auto* url = v ? std::get_if<std::string>(&*v) : nullptr) promo_.noticeDescriptorUrl(*url);
        }
        return true;
    });
}

// ---------------------------------------------------------------- facts

SavedKeys readSavedKeys() {
    sc::PreferenceStore& p = sc::PreferenceStore::current();
    SavedKeys k;
    k.coins = p.getInt("TotalCoins");
    k.missionCheck = p.getInt("MissionCheck");
    k.level = p.getInt("Level");
    k.vehicle = p.getInt("Vehicle");
    k.control = p.getInt("Control");
    k.driveSide = p.getInt("DriveSide");
    k.levelNumber = p.getInt("level_number");
    k.sound = p.getFloat("Sound");
    // v = 1 reads "R2_Buy" and v = 4 reads "R5_Buy"; owned[0] keeps its initial 1.
    for (int v = 1; v < 5; ++v) k.owned[static_cast<std::size_t>(v)] = p.getInt("R" + std::to_string(v + 1) + "_Buy");
    return k;
}

FrameFacts SessionPlayer::facts() {
    FrameFacts f;
    f.keys = readSavedKeys();

    if (sc::Component* arena = liveInstance("ArenaGamePlay")) {
        f.arena.id = idOf(arena);
        // The fallback is true because false in both fields means a finish reached: a field that
        // cannot be read must not look like a win.
        f.arena.fail = boolField(arena, "fail", true);
        f.arena.x = boolField(arena, "x", true);
        f.arena.completePanel = objectFieldVisible(arena, "LevelCompletePanel");
        f.arena.failPanel = objectFieldVisible(arena, "LevelFailPanel");
    }
    if (sc::Component* menu = liveInstance("MainMenu")) {
        for (int v = 1; v < 5; ++v) {
            const std::string name = "Vehicle" + std::to_string(v + 1) + "_Price";
            auto price = fieldOf(menu, name.c_str());
            // A price that cannot be read leaves its entry empty rather than 0, so it cannot be
            // taken for a free vehicle.
            if (const int* i = price ? std::get_if<int>(&*price) : nullptr) f.prices[static_cast<std::size_t>(v)] = *i;
        }
    }
    const sc::Engine& e = runner_.session().engine();
    f.rewardsGranted = std::exchange(rewardsGranted_, 0);
    f.realTime = e.realtimeSinceStartup();
    f.foreground = !e.inBackground();
    f.tiers = readTierFlags();
    return f;
}

}  // namespace cli::soak
