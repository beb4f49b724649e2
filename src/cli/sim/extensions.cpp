#include "cli/sim/extensions.h"

namespace cli {

void installExtensions(Runner& runner) {
    (void)runner;
    // One line per subsystem, e.g. installAnalyticsCommands(runner);
}

}  // namespace cli
