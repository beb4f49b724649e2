/*
 * Calls each subsystem's install function in turn on the same runner, so a later one can replace
 * or wrap what an earlier one registered, as installVideo does with onMark.
 */
#include "cli/sim/extensions.h"

namespace cli {

void installAnalytics(Runner& runner);
void installAds(Runner& runner);
void installHttp(Runner& runner);
void installVideo(Runner& runner);
void installArena(Runner& runner);
void installCargo(Runner& runner);

void installExtensions(Runner& runner) {
    (void)runner;
    // One line per subsystem, e.g. installAnalyticsCommands(runner);
    installAnalytics(runner);
    installAds(runner);
    installHttp(runner);
    installVideo(runner);
    installArena(runner);
    installCargo(runner);
}

}  // namespace cli
