// The runner's cargo extension: while `route on`, the autopilot's target walks
// the waypoints of the cargo level on show, each passed in order once the
// vehicle is within reach of it on the ground's plane, the last one kept;
// `controls` holds the player's inputs within their ranges; `drag` over an
// object without a collider is a failed expectation; `near` and `waypoint`
// say what they saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cli/sim/script_run.h"
#include "engine/scene/object.h"
#include "platform/vehicle_kit.h"

namespace {

// Checks `target "NAME"|none`: the autopilot's target, asked as the kit asks it
// every physics step; `inputs T B S`: the player's vehicle inputs.
void prepare(cli::Runner& runner) {
    cli::RunnerExtensions& ext = runner.extensions();
    ext.checks["target"] = [](cli::Runner& r, const cli::Args& a) -> cli::CheckResult {
        sc::Object* t = sc::VehicleKit::instance().autopilotTarget();
        const std::string got = t ? t->name : "none";
        return {got == r.text(a.at(1)), got, 2};
    };
    ext.checks["inputs"] = [](cli::Runner& r, const cli::Args& a) -> cli::CheckResult {
        sc::Object* v = sc::VehicleKit::instance().playerVehicle();
        if (!v) return {false, "no vehicle", 4};
        const sc::DriveInputs in = sc::VehicleKit::instance().inputs(*v);
        const bool holds = in.throttle == r.floatNumber(a.at(1)) && in.brake == r.floatNumber(a.at(2)) &&
                           in.steer == r.floatNumber(a.at(3));
        return {holds, std::to_string(in.throttle) + " " + std::to_string(in.brake) + " " + std::to_string(in.steer), 4};
    };
}

class ExtCargo : public clitest::ScriptRunTest {
protected:
    void SetUp() override {
        ScriptRunTest::SetUp();
        prepareRunner = prepare;
    }
};

// Level 0 of "Gameplay": its route is the level's second child, waypoints W0 to
// W15 about 8 m apart; the tractor starts 8 m short of W0.
const std::string kLevel0 = "pref set level_number int 0\nload \"Gameplay\"\nframes 1\n";
std::string waypoint(int k) { return "gameplay.Level[0]/1/" + std::to_string(k); }

TEST_F(ExtCargo, TheRouteIsWalkedInOrderAndKeepsItsLastWaypoint) {
    std::string s = kLevel0 + "expect target none\nroute on\nexpect target \"W0\"\nexpect waypoint == 0\n" +
                    // far along the route, the first waypoint is not passed yet
                    "move @player to " + waypoint(3) + "\nexpect target \"W0\"\n" +
                    // within reach of W0 as the ground goes, 10 m above it
                    "move @player to " + waypoint(0) + "\nmove @player by 0 10 0\nexpect target \"W1\"\n" +
                    "expect waypoint == 1\n";
    // Halfway between W1 and W2, 4 m from each: both are passed at once.
    s += "move @player to " + waypoint(1) + "\nmove @player by 0.36 0 3.978\nexpect target \"W3\"\n";
    for (int k = 3; k <= 15; ++k)
        s += "move @player to " + waypoint(k) + "\nexpect target \"W" + std::to_string(std::min(k + 1, 15)) + "\"\n";
    s += "expect waypoint == 15\nmove @player to " + waypoint(0) + "\nexpect target \"W15\"\n";
    // Off and on again, the walk starts over: the tractor stands at W0, which is passed at once.
    s += "route off\nexpect target none\nexpect waypoint == 0\nroute on\nexpect target \"W1\"\n";
    EXPECT_TRUE(runSays(s, 0, "25 passed, 0 failed"));
}

TEST_F(ExtCargo, ControlsHoldThePlayersInputsWithinTheirRanges) {
    EXPECT_TRUE(runSays(kLevel0 + "controls 1 0 -1\nexpect inputs 1 0 -1\ncontrols 0 0.5 0.25\nexpect inputs 0 0.5 0.25\n",
                     0, "2 passed, 0 failed"));
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"controls 1.5 0 0", "1.5 is outside 0..1"},
        {"controls 0 -0.1 0", "-0.1 is outside 0..1"},
        {"controls 0 0 -1.5", "-1.5 is outside -1..1"},
        {"controls 0 0 2", "2 is outside -1..1"},
        {"controls 1 0", "controls THROTTLE BRAKE STEER"},
    };
    for (const auto& c : cases) EXPECT_TRUE(runSays(kLevel0 + c.line + "\n", 2, c.reason));
    EXPECT_TRUE(runSays("controls 0 0 0\n", 2, "no vehicle is driven by the player")) << "on the loading screen";
}

TEST_F(ExtCargo, DragNearAndWaypointChecks) {
    struct {
        const char* name;
        const char* text;
        int code;
        const char* fragment;
    } cases[] = {
        {"a drag over no collider", "drag #Title 5\nexpect scene 0\n", 1,
         "expected a collider to drag across on #Title got none"},
        {"a drag of no frames", "drag #Title 5 0\n", 2, "a drag lasts at least one frame"},
        {"a drag without its distance", "drag #Title\n", 2, "drag TARGET DX [FRAMES]"},
        {"near", "move #GameLoader by 3 0 4\nexpect near #GameLoader #Firebase 5\nexpect near #GameLoader #Firebase 4.9\n",
         1, "expected near #GameLoader #Firebase 4.9 got 5.000000 apart\n1 passed, 1 failed"},
        {"near nothing", "expect near #GameLoader #Nowhere 5\n", 1, "got #Nowhere not found"},
        {"near too few words", "expect near #GameLoader #Firebase\n", 2, "near TARGET TARGET2 DISTANCE"},
        {"waypoint", "expect waypoint about 1\n", 2, "a comparison (== != < <= > >=), not about"},
        {"route", "route maybe\n", 2, "route on|off"},
    };
    for (const auto& c : cases) EXPECT_TRUE(runSays(c.text, c.code, c.fragment)) << c.name;
}

}  // namespace
