#pragma once
// AdmobGA_Helper: the ad event log. GA_Log turns an AdmobGAEvents value into its
// fixed event name and writes that name to the debug log as one info line; values
// without a name write nothing. The names come from a constant table indexed by
// the value, so a call builds or allocates no text of its own. Holds no state.
#include <string_view>

#include "game/ads/admob_ga_events.h"

class AdmobGA_Helper {
public:
    // Writes the event name of `log`, if it has one, through LogGAEvent.
    // InterstialOffline writes "GG >> Admob_iad_ShowCall_Offline" instead;
    // RewardOFline and values outside the enumeration write nothing.
    static void GA_Log(AdmobGAEvents log);

    // Writes `log` unchanged to the debug log.
    static void LogGAEvent(std::string_view log);

    // The event name of `log`, or an empty view when it has none (also for
    // InterstialOffline, whose line is not an event name, and for values outside
    // the enumeration).
    static std::string_view EventName(AdmobGAEvents log);

    AdmobGA_Helper() = delete;
};
