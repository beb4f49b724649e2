// Runner extension of the arena levels and the vehicle kit:
//   move TARGET to TARGET2    teleport TARGET to TARGET2's position (its rotation stays)
//   move TARGET by X Y Z      teleport TARGET by an offset in world axes
//   move TARGET away          teleport TARGET 10 km to the side, out of every contact
//   drive on|keyboard|off     the autopilot drives the player's vehicle toward its target
//                             (in an arena level the guide arrow's target); it stays on
//                             across scene loads until `drive off`. `keyboard` drives as
//                             a person on a keyboard would: a reaction time late, full
//                             throttle or none, the steering turned at a limited rate
//   @player                   the vehicle the player drives
// Checks:
//   sky "ASSET"               the scene's sky material
//   ambient R G B             the scene's ambient light (each within 0.001)
//   rain B                    the scene's rain is on
//   played "CLIP" OP N        how often that clip sounded since `mark`
// Teleports set the object's pose; the physics world moves its body before the next
// step, so contacts follow on that step.
#include <cmath>
#include <memory>

#include "cli/sim/runner.h"
#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/scene/object.h"
#include "game/game.h"
#include "game/arena/arena_game_play.h"
#include "platform/vehicle_kit.h"

namespace cli {

namespace {

constexpr float kAway = 10000;

sc::Object* objectOf(Runner& r, const Token& t) {
    Resolved v = r.resolveOrFail(t);
    if (!v.object) r.fail(t.text + " names no object");
    return v.object;
}

void moveCommand(Runner& r, const Args& a) {
    const char* usage = "move TARGET to TARGET2 | move TARGET by X Y Z | move TARGET away";
    if (a.size() < 2 || a[1].quoted) r.fail(usage);
    const std::string& how = a[1].text;
    if (how == "to" && a.size() == 3) {
        sc::Object* o = objectOf(r, a[0]);
        sc::Object* where = objectOf(r, a[2]);
        o->setPosition(where->position());
    } else if (how == "by" && a.size() == 5) {
        sc::Vec3 d{static_cast<float>(r.number(a[2])), static_cast<float>(r.number(a[3])),
                   static_cast<float>(r.number(a[4]))};
        sc::Object* o = objectOf(r, a[0]);
        o->setPosition(o->position() + d);
    } else if (how == "away" && a.size() == 2) {
        sc::Object* o = objectOf(r, a[0]);
        o->setPosition(o->position() + sc::Vec3{kAway, 0, 0});
    } else {
        r.fail(usage);
    }
}

void driveCommand(Runner& r, const Args& a) {
    const std::string how = a.size() == 1 && !a[0].quoted ? a[0].text : "";
    if (how != "on" && how != "keyboard" && how != "off") r.fail("drive on|keyboard|off");
    sc::VehicleKit& kit = sc::VehicleKit::instance();
    kit.setPlayerAutopilotStyle(how == "keyboard" ? sc::AutopilotStyle::Keyboard : sc::AutopilotStyle::Careful);
    kit.setPlayerAutopilot(how != "off");
}



// The checks take their own words only, so that `until` finds its time limit after them.
CheckResult skyCheck(Runner& r, const Args& a) {
    if (a.size() < 2) r.fail("sky \"ASSET\"");
    const std::string& got = r.session().engine().render().skybox.path;
    return {got == r.text(a[1]), "\"" + got + "\"", 2};
}

CheckResult ambientCheck(Runner& r, const Args& a) {
    if (a.size() < 4) r.fail("ambient R G B");
    sc::Color c = r.session().engine().render().ambientLight;
    double want[3] = {r.number(a[1]), r.number(a[2]), r.number(a[3])};
    bool holds = std::fabs(c.r - want[0]) < 1e-3 && std::fabs(c.g - want[1]) < 1e-3 && std::fabs(c.b - want[2]) < 1e-3;
    return {holds, std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b), 4};
}

CheckResult rainCheck(Runner& r, const Args& a) {
    if (a.size() < 2) r.fail("rain true|false");
    bool on = r.session().engine().render().rain;
    return {on == r.boolean(a[1]), on ? "true" : "false", 2};
}

CheckResult playedCheck(Runner& r, const Args& a, std::size_t mark) {
    if (a.size() < 4 || !isComparison(a[2].text)) r.fail("played \"CLIP\" OP N");
    const std::string clip = r.text(a[1]);
    const auto& played = r.session().engine().audio().played();
    int n = 0;
    for (std::size_t k = mark; k < played.size(); ++k) n += played[k].clip == clip ? 1 : 0;
    return {compareNumbers(a[2].text, n, r.number(a[3])), std::to_string(n), 4};
}

}  // namespace

void installArena(Runner& runner) {
    sc::VehicleKit::instance().setAutopilotTargetSource("arena", []() -> sc::Object* {
        ArenaGamePlay* level = ArenaGamePlay::ins.get();
        return level ? level->guideTarget() : nullptr;
    });
    RunnerExtensions& ext = runner.extensions();
    ext.player = [] { return sc::VehicleKit::instance().playerVehicle(); };
    ext.commands["move"] = moveCommand;
    ext.commands["drive"] = driveCommand;
    auto mark = std::make_shared<std::size_t>(0);
    ext.checks["sky"] = skyCheck;
    ext.checks["rain"] = rainCheck;
    ext.checks["ambient"] = ambientCheck;
    ext.checks["played"] = [mark](Runner& r, const Args& a) { return playedCheck(r, a, *mark); };
    runner.onMark = [previous = runner.onMark, mark, &runner] {
        if (previous) previous();
        *mark = runner.session().engine().audio().played().size();
    };
}

}  // namespace cli
