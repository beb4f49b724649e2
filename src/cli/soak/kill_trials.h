#pragma once
// The crash test of the saved keys: `trials` times, start the game playing the
// soak on one data folder with its saved-key journal on a pipe, kill it with
// SIGKILL at a random moment (half of the kills land right after a journal line,
// that is inside or just after a write), then open the store as the next launch
// would and check that it opens without being set aside as damaged, passes
// SQLite's integrity check and holds every write the journal says had returned
// (see write_journal.h). Each trial goes on from the store the last one left.
#include <cstdint>
#include <string>

namespace cli::soak {

struct KillOptions {
    int trials = 100;
    std::uint64_t seed = 1;
    std::string dataDir;        // empty: a temporary folder, removed afterwards
    std::string executable;     // the sandcrest binary to start (this one)
    double maxLifeSeconds = 1.5;  // a game lives at most this long before the kill
    bool verbose = false;
};

struct KillReport {
    int trials = 0;
    int killed = 0;          // ended by the SIGKILL (not earlier)
    long journalLines = 0;   // writes the games announced
    int inFlightKills = 0;   // kills that left the last announced write in doubt
    int inFlightLost = 0;    // ... of which the write had not reached the file (killed before or inside it)
    int writesLost = 0;      // trials whose store missed a write (a fault)
    int unreadable = 0;      // trials whose store was damaged or did not open (a fault)
    int failedTrials = 0;    // trials with any fault (the game ended early, or the above)
    std::string firstFault;
};

KillReport runKillTrials(const KillOptions& options);

}  // namespace cli::soak
