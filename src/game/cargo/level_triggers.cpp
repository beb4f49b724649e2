/*
 * Ends a cargo level from trigger reports and runs the pause panel. On a loss the level objects go
 * off at once and a sequence brings up the fail panel two seconds later. On a win a slider fills
 * while the tagged object stays in the zone, the next level number is stored and a complete panel
 * appears. These panels come up with volume 0 and the time scale close to zero, and both ways to
 * the menu set the two back to 1. The next buttons also raise a static flag that the cargo menu
 * reads when it starts.
 */
#include "game/cargo/level_triggers.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/app/engine.h"
#include "engine/scene/object.h"
#include "game/cargo/cargo_common.h"
#include "game/cargo/level_setup.h"
#include "game/state/scenes.h"

using namespace sc;
using namespace cargo;

// Static, so the value outlives the level scene and its components: leaveToMenu sets it there, and
// uiscript::Start reads it in the menu.
bool levelcomplte::isnextclick = false;

namespace {

constexpr const char* kCargoTag = "droping";
constexpr const char* kCompTag = "comleting";
constexpr const char* kEndingPointTag = "ending_point";
constexpr const char* kEndTag = "end";
constexpr float kMeterRate = 5;  // meter units per second of staying

// Adds one physics step's worth to the meter; returns the new value.
float fillMeter(const Handle<Slider>& bar) {
    Slider* s = bar.get();
    // 0 is below both full marks, so a component without its slider never reports a win.
    if (!s) return 0;
    // The value is read back from the slider because the slider does the clamping. At 9.95 of 10,
    // a 0.02 s step adds 0.1 and the result is 10, not 10.05, which the callers' test for equality
    // needs.
    s->setValue(s->value() + kMeterRate * engine().deltaTime());
    return s->value();
}

// The next button of both complete panels.
void leaveToMenu(const Handle<Object>& loadingPanel) {
    setActive(loadingPanel, true);
    levelcomplte::isnextclick = true;
    // The complete panel left the sound at 0 and time almost stopped; both go back to normal here
    // so that neither carries over into the menu.
    setVolume(1);
    engine().loadScene(std::string(scenes::kCargoMenu));
    setTimeScale(1);
}

// A complete panel's line with the seconds the countdown had left, as its
// display last showed them ("Box/TimeLeft" in the panel). A level without a
// countdown leaves the line empty; the cargo mode pays no coins to report.
void sayTimeLeft(const Handle<Object>& completePanel) {
    Object* panel = completePanel.get();
    Object* line = panel ? panel->findChild("Box/TimeLeft") : nullptr;
    Text* t = line ? line->getComponent<Text>() : nullptr;
    // Only gameplay keeps a countdown. In a level run by gameplaying this finds nothing, and the
    // line keeps the text it had.
    const gameplay* clock = engine().world().findComponent<gameplay>();
    if (!t || !clock) return;
    int left = clock->LevelTime;
    // The display wins over LevelTime when its text starts with a digit: "42" gives 42. With no
    // display, an empty text or another first character, LevelTime is used. The cast is needed
    // because isdigit is undefined for negative char values.
    if (const Text* shown = clock->TimerText.get();
        shown && !shown->text.empty() && std::isdigit(static_cast<unsigned char>(shown->text[0])))
        left = std::atoi(shown->text.c_str());
    t->text = "Time left: " + std::to_string(left) + " s";
}

}  // namespace

// ---------------------------------------------------------------- cargo loss

void cargodrop::OnTriggerExit(Object& other) {
    if (other.tag != kCargoTag || !x) return;
    // Cleared before the sequence starts, so a second piece leaving during the two-second wait
    // does not start another loss.
    x = false;
    setActive(time, false);
    setActive(alllevels, false);
    setActive(nextcarefull, true);
    startSequence(loading(), "loading");
}

Sequence cargodrop::loading() {
    co_await WaitForSeconds{2};
    // The reason is written while the panel is still hidden, so it is in place when the panel
    // appears.
    sayWhyFailed(failpanel, "The cargo fell off");
    setActive(failpanel, true);
    setTimeScale(0.001f);
    setVolume(0);
}

void drop::OnTriggerExit(Object& other) {
    if (other.tag != kCargoTag) return;
    setActive(nextcarefull, true);
    setActive(alllevels, false);
    startSequence(loading(), "loading");
}

Sequence drop::loading() {
    co_await WaitForSeconds{2};
    sayWhyFailed(failpanel, "The cargo fell off");
    setActive(failpanel, true);
    setTimeScale(0.001f);
    setVolume(0);
    // Asked for last, once the fail panel is up and the game slowed. The pointer is checked
    // because ads() can yield null.
    if (AdmobAdsManager* a = ads()) a->ShowInterstitial();
}

// ---------------------------------------------------------------- delivery: levelcomp

void levelcomp::OnTriggerEnter(Object& other) {
    if (other.tag != kCompTag) return;
    // Entering only switches objects over to the parking meter; the win itself is decided in
    // OnTriggerStay.
    setActive(cube, false);
    setActive(timer, false);
    setActive(ParkingBarAct, true);
    setActive(wheelcolidrer, false);
    setActive(dmicollider, true);
}

void levelcomp::OnTriggerStay(Object& other) {
    if (other.tag != kCompTag) return;
    // fillMeter stands first in the condition, so the meter moves on each report that counts, even
    // after the win. x then lets only the first full reading start Load.
    if (fillMeter(ParkingBar) == kFull && x) {
        x = false;
        startSequence(Load(), "Load");
    }
}

Sequence levelcomp::Load() {
    // p guards the stored number separately from x, which guards the start of the sequence: a
    // second run of Load would show the panel again but not skip a level. The number is stored
    // before the wait, so it does not depend on the sequence reaching its end.
    if (p) {
        advanceLevelNumber();
        p = false;
    }
    co_await WaitForSeconds{0.001f};
    sayTimeLeft(Levelcomplet);
    setActive(Levelcomplet, true);
    setTimeScale(0.001f);
    setVolume(0);
}

void levelcomp::next() { leaveToMenu(loding); }

// ---------------------------------------------------------------- delivery: levelcomplte

void levelcomplte::OnTriggerEnter(Object& other) {
    if (other.tag != kEndingPointTag) return;
    setActive(ParkingBarAct, true);
    setActive(cube, false);
}

void levelcomplte::OnTriggerStay(Object& other) {
    if (other.tag != kEndingPointTag) return;
    // Unlike levelcomp, this handles the whole win inside the report, without a sequence, and p
    // alone keeps it from happening twice.
    if (fillMeter(ParkingBar) == kFull && p) {
        advanceLevelNumber();
        p = false;
        sayTimeLeft(complete_panel);
        setActive(complete_panel, true);
        if (AdmobAdsManager* a = ads()) a->LevelComplete();
        setVolume(0);
        setTimeScale(0.0001f);
    }
}

void levelcomplte::OnTriggerExit(Object& other) {
    // The object that empties the meter carries a different tag from the one that fills it. p is
    // left alone, so refilling the meter after a win does not advance the level again.
    if (other.tag != kEndTag) return;
    setActive(ParkingBarAct, false);
    if (Slider* s = ParkingBar.get()) s->setValue(0);
}

void levelcomplte::next() { leaveToMenu(loading); }

// ---------------------------------------------------------------- pause panel

void resuming::Puse() {
    setVolume(0);
    setActive(pausepanel, true);
    // Time is slowed, not stopped: one real second counts as 0.0001 s of scaled time. resume puts
    // the scale back to 1.
    setTimeScale(0.0001f);
    playClick(click);
    if (AdmobAdsManager* a = ads()) a->LevelPause();
}

void resuming::resume() {
    if (AdmobAdsManager* a = ads()) a->HideBottomRightLargeBanner();
    setVolume(1);
    setActive(pausepanel, false);
    setTimeScale(1);
    playClick(click);
}

void resuming::retry() {
    if (AdmobAdsManager* a = ads()) a->HideBottomRightLargeBanner();
    setVolume(1);
    engine().loadScene(std::string(scenes::kCargoLevel));
    playClick(click);
}

void resuming::home() {
    if (AdmobAdsManager* a = ads()) a->HideBottomRightLargeBanner();
    setVolume(1);
    // Takes the same way out as leaveToMenu but leaves isnextclick as it is, so the menu opens on
    // its main panel unless a next button was used earlier in the run.
    setActive(loading, true);
    setTimeScale(1);
    engine().loadScene(std::string(scenes::kCargoMenu));
    playClick(click);
}

// ---------------------------------------------------------------- registration

void registerLevelTriggerTypes(TypeRegistry& r) {
    r.add<cargodrop>("cargodrop")
        .field("alllevels", &cargodrop::alllevels)
        .field("time", &cargodrop::time)
        .field("failpanel", &cargodrop::failpanel)
        .field("nextcarefull", &cargodrop::nextcarefull)
        .field("x", &cargodrop::x);
    r.add<drop>("drop")
        .field("alllevels", &drop::alllevels)
        .field("failpanel", &drop::failpanel)
        .field("nextcarefull", &drop::nextcarefull);
    r.add<levelcomp>("levelcomp")
        .field("loding", &levelcomp::loding)
        .field("cube", &levelcomp::cube)
        .field("wheelcolidrer", &levelcomp::wheelcolidrer)
        .field("dmicollider", &levelcomp::dmicollider)
        .field("timer", &levelcomp::timer)
        .field("Levelcomplet", &levelcomp::Levelcomplet)
        .field("ParkingBarAct", &levelcomp::ParkingBarAct)
        .field("ParkingBar", &levelcomp::ParkingBar)
        .field("p", &levelcomp::p)
        .field("x", &levelcomp::x)
        .handler("next", &levelcomp::next);
    // The registered names are strings of their own: renaming a C++ member does not change them.
    // The false given for isnextclick matches its definition above.
    r.add<levelcomplte>("levelcomplte")
        .field("cube", &levelcomplte::cube)
        .field("ParkingBarAct", &levelcomplte::ParkingBarAct)
        .field("ParkingBar", &levelcomplte::ParkingBar)
        .field("p", &levelcomplte::p)
        .field("complete_panel", &levelcomplte::complete_panel)
        .field("loading", &levelcomplte::loading)
        .staticField("isnextclick", &levelcomplte::isnextclick, false)
        .handler("next", &levelcomplte::next);
    r.add<resuming>("resuming")
        .field("click", &resuming::click)
        .field("pausepanel", &resuming::pausepanel)
        .field("loading", &resuming::loading)
        .handler("Puse", &resuming::Puse)
        .handler("resume", &resuming::resume)
        .handler("retry", &resuming::retry)
        .handler("home", &resuming::home);
}
