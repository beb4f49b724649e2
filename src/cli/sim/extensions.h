#pragma once
// The runner commands, checks and targets that belong to the game's subsystems.
// Each subsystem adds one install function here and one call in extensions.cpp.
#include "cli/sim/runner.h"

namespace cli {

void installExtensions(Runner& runner);

}  // namespace cli
