#pragma once
// The headless demo: content/scenarios/demo.scn run by the scenario runner on a
// fresh temporary data folder, with a DemoWatch looking at the game after every
// frame. It prints one line for each level as it ends, e.g.
//   Level 2 (arena, night, rain): won in 31.4 s, +400 coins (600 in all)
// and a closing line. Exit code 0 when every level it saw was won and the
// script's expectations held, 1 otherwise, 2 when the script is malformed.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/scene/object.h"

namespace game {
class GameSession;
}

namespace sc {
class LogFile;
}

namespace cli {

struct DemoLevel {
    std::string mode;     // "arena" or "cargo"
    int number = 0;       // as the player sees it, from 1
    std::string look;     // "night, rain", "day", or the cargo piece
    std::string outcome;  // "won", "delivered", "lost" or "left"
    double seconds = 0;   // from the level's start to its finish (or its end)
    long coins = 0;       // coins the level paid
    long totalCoins = 0;  // the balance after it
    bool won() const { return outcome == "won" || outcome == "delivered"; }
};

// "Level 2 (arena, night, rain): won in 31.4 s, +400 coins (1,200 in all)"
std::string describe(const DemoLevel& level);
// 1200 -> "1,200"
std::string withThousands(long n);

// Follows the levels of a run: a level starts when its scene comes in, finishes
// when the player reaches the goal (or loses), and ends when its result panel shows.
class DemoWatch {
public:
    // Called after every frame; returns the level that ended in it, if one did.
    const DemoLevel* frame(game::GameSession& session);
    const std::vector<DemoLevel>& levels() const { return levels_; }

private:
    struct Current {
        DemoLevel level;
        bool active = false;
        double startedAt = 0;
        double finishedAt = -1;
        long coinsBefore = 0;
        int cargoLevelBefore = 0;
        sc::Handle<sc::Object> wonPanel, wonPanel2, lostPanel;
    };
    void sceneChanged(game::GameSession& session);
    bool finished(game::GameSession& session) const;
    const DemoLevel* end(game::GameSession& session, const std::string& outcome);

    std::uint64_t sceneLoads_ = 0;  // the engine's count of scene loads when last looked
    Current current_;
    std::vector<DemoLevel> levels_;
};

// Runs the demo; `logFile` (may be null) is named in the closing line while it
// is still being written.
int playDemo(const std::string& contentDir, bool echoLog, const sc::LogFile* logFile);

}  // namespace cli
