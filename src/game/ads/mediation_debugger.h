#pragma once
// The mediation debugger's picture of the ads, taken from the live managers: per
// format its tier flags and current tier, status, loaded and failed flags, each
// slot's unit, age and readiness, the next-tier event lists, the request count
// and the last load error; the second manager's switches and the second network's
// placements; the consent state, the ad policy, and the latest ad events. Plain
// data for the debug overlay to draw, and for tests. Game thread.
#include <optional>
#include <string>
#include <vector>

#include "game/ads/ad_timeline.h"

struct DebuggerSlot {
    std::string unit;   // the unit last asked for at this tier; empty: never asked
    double age = -1;    // seconds since its ad arrived; < 0: none arrived
    bool held = false;  // the slot holds an ad (or a banner view)
    bool ready = false; // that ad can be shown (a banner: loaded)
};

struct DebuggerFormat {
    std::string name;
    bool tiers[3] = {false, false, false};  // H, M, L flags
    char current = '-';                     // the tier in use, '-' with no flag set
    std::string status;                     // the format's AdLoadingStatus, "-" without one
    std::string loaded;                     // its loaded flag(s), "-" without any
    std::string failed;                     // its failed flag, "-" without one
    DebuggerSlot slots[3];
    int nextMedium = 0, nextLow = 0;        // subscribers of the two next-tier events
    int requests = 0;
    std::string lastError;
};

struct DebuggerSwitch {
    std::string name;
    std::string value;
};

struct DebuggerPlacement {
    std::string kind;  // "interstitial", "rewarded", "banner"
    std::string id;
    std::string flag;  // what the manager believes: "loaded", "not loaded" or "-"
    std::optional<bool> networkHolds;  // what the network holds, where it can tell
};

struct MediationSnapshot {
    bool managerLive = false;
    std::vector<std::string> manager;  // initialised, online, AdTypes, ForeGroundedAD, ...
    std::vector<DebuggerFormat> formats;
    bool secondManagerLive = false;
    std::vector<DebuggerSwitch> switches;
    std::vector<DebuggerPlacement> placements;
    std::string consent;
    std::string policy;
    std::vector<AdTimeline::Entry> timeline;  // newest first
};

class MediationDebugger {
public:
    // `now`: the engine's real time the ages are measured against.
    static MediationSnapshot snapshot(double now);
    static const char* statusName(int status);

    MediationDebugger() = delete;
};
