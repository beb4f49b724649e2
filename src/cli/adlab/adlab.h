#pragma once
// `sandcrest adlab`: what the ad waterfall earns and what it costs the player.
// Plays N simulated sessions of the real game headless (lab_player.h), in J
// processes split by session ranges, and writes one JSON row per session
// (session_row.h) and a self-contained HTML report (lab_report.h). The same
// seed gives the same rows whatever the number of processes. With --vs-policy
// the same sessions are played again under a second ad policy, side by side.
#include <string>
#include <vector>

namespace cli {

// Exit code 0 when the study ran, 1 when it could not finish (a worker failed,
// a file could not be written), 2 on bad arguments.
int adlabMain(const std::vector<std::string>& args, const std::string& contentDir);

}  // namespace cli
