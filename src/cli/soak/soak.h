#pragma once
// `sandcrest soak`: thousands of random headless sessions, each one a launch of
// the game through the scenario runner played by a random player (see
// session_player.h), with the invariants of invariants.h checked after every
// frame, the saved keys compared across every restart, the scene objects and
// components counted after every session and the resident memory sampled.
//
// `sandcrest soak --kills N` is the crash test instead (see kill_trials.h).
#include <string>
#include <vector>

namespace cli {

// Exit code 0 when every invariant held, 1 when one failed, 2 on bad arguments
// or a game that cannot launch.
int soakMain(const std::vector<std::string>& args, const std::string& contentDir);

}  // namespace cli
