// Runner extension of the cargo mode.
// Commands:
//   route on|off              while on, the autopilot's target (see `drive on`) walks the
//                             waypoints of the cargo level on show: the children of the
//                             active object named "Route", in order, each passed once the
//                             vehicle is within 7 m of it; the last one (past the delivery
//                             zone) stays the target
//   controls T B S            holds the player's vehicle inputs as a player's hands would:
//                             throttle 0..1, brake 0..1, steer -1 (left) .. 1 (right);
//                             the autopilot, while on, overrides them
//   drag TARGET DX [N]        the player drags across TARGET for N frames (default 1), the
//                             pointer moving DX each frame (the input axis "Mouse X"); a
//                             drag over an object without a collider counts as a failed
//                             expectation, like a press on a hidden button
// Checks:
//   near TARGET TARGET2 D     the two objects' world positions are at most D apart
//   waypoint OP N             the index of the route's current waypoint
#include <cmath>
#include <string>

#include "cli/sim/runner.h"
#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/game.h"
#include "platform/vehicle_kit.h"

namespace cli {

namespace {

constexpr float kReach = 7.0f;  // m, horizontal

struct RouteState {
    bool on = false;
    sc::Handle<sc::Object> route;
    int next = 0;
};

RouteState& routeState() {
    static RouteState s;
    return s;
}

sc::Object* activeRoute() {
    if (!sc::Engine::exists()) return nullptr;
    sc::Object* found = nullptr;
    sc::engine().world().forEachObject(
        [&](sc::Object& o) {
            if (o.name == "Route" && o.activeInHierarchy() && o.childCount() > 0) {
                found = &o;
                return false;
            }
            return true;
        },
        false);
    return found;
}

float flatDistance(sc::Vec3 a, sc::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Asked by the kit once per physics step while the autopilot is on.
sc::Object* routeTarget() {
    RouteState& s = routeState();
    if (!s.on) return nullptr;
    sc::Object* route = s.route.get();
    if (!route || !route->activeInHierarchy()) {
        route = activeRoute();
        s.route = route;
        s.next = 0;
        if (!route) return nullptr;
    }
    sc::Object* vehicle = sc::VehicleKit::instance().playerVehicle();
    int last = route->childCount() - 1;
    while (vehicle && s.next < last && flatDistance(vehicle->position(), route->child(s.next)->position()) < kReach)
        ++s.next;
    return route->child(s.next);
}

sc::Object* objectOf(Runner& r, const Token& t) {
    Resolved v = r.resolveOrFail(t);
    if (!v.object) r.fail(t.text + " names no object");
    return v.object;
}

void routeCommand(Runner& r, const Args& a) {
    if (a.size() != 1 || a[0].quoted || (a[0].text != "on" && a[0].text != "off")) r.fail("route on|off");
    RouteState& s = routeState();
    s.on = a[0].text == "on";
    s.route.reset();
    s.next = 0;
}

float unit(Runner& r, const Token& t, float lo) {
    double v = r.number(t);
    if (v < lo || v > 1) r.fail(t.text + " is outside " + (lo < 0 ? "-1..1" : "0..1"));
    return static_cast<float>(v);
}

void controlsCommand(Runner& r, const Args& a) {
    if (a.size() != 3) r.fail("controls THROTTLE BRAKE STEER");
    sc::DriveInputs in{unit(r, a[0], 0), unit(r, a[1], 0), unit(r, a[2], -1)};
    r.session();
    sc::Object* vehicle = sc::VehicleKit::instance().playerVehicle();
    if (!vehicle) r.fail("no vehicle is driven by the player");
    sc::VehicleKit::instance().setInputs(*vehicle, in);
}

void dragCommand(Runner& r, const Args& a) {
    if (a.size() < 2 || a.size() > 3) r.fail("drag TARGET DX [FRAMES]");
    sc::Handle<sc::Object> target = objectOf(r, a[0]);
    float dx = static_cast<float>(r.number(a[1]));
    long frames = a.size() == 3 ? r.frameCount(a[2]) : 1;
    if (frames < 1) r.fail("a drag lasts at least one frame");
    for (long i = 0; i < frames; ++i) {
        sc::Object* o = target.get();
        sc::Input::setAxis(sc::Input::kMouseX, dx);
        if (!o || !sc::Input::dragOver(*o)) {
            sc::Input::setAxis(sc::Input::kMouseX, 0);
            r.expectationFailed("a collider to drag across on " + a[0].text, "none");
            return;
        }
        r.runFrames(1);
    }
    sc::Input::setAxis(sc::Input::kMouseX, 0);
}


CheckResult nearCheck(Runner& r, const Args& a) {
    if (a.size() < 4) r.fail("near TARGET TARGET2 DISTANCE");
    double most = r.number(a[3]);
    ResolveResult x = r.resolve(a[1]);
    ResolveResult y = r.resolve(a[2]);
    if (x.status != ResolveStatus::Ok || !x.value.object) return {false, a[1].text + " not found", 4};
    if (y.status != ResolveStatus::Ok || !y.value.object) return {false, a[2].text + " not found", 4};
    double d = sc::Vec3::distance(x.value.object->position(), y.value.object->position());
    return {d <= most, std::to_string(d) + " apart", 4};
}

CheckResult waypointCheck(Runner& r, const Args& a) {
    if (a.size() < 3) r.fail("waypoint OP N");
    const std::string& op = a[1].text;
    if (op != "==" && op != "!=" && op != "<" && op != "<=" && op != ">" && op != ">=")
        r.fail("a comparison (== != < <= > >=), not " + op);
    int n = routeState().next;
    return {compareNumbers(op, n, r.number(a[2])), std::to_string(n), 3};
}

}  // namespace

void installCargo(Runner& runner) {
    routeState() = {};
    sc::VehicleKit::instance().setAutopilotTargetSource("cargo", routeTarget);
    RunnerExtensions& ext = runner.extensions();
    ext.commands["route"] = routeCommand;
    ext.commands["controls"] = controlsCommand;
    ext.commands["drag"] = dragCommand;
    ext.checks["near"] = nearCheck;
    ext.checks["waypoint"] = waypointCheck;
}

}  // namespace cli
