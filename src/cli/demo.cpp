#include "cli/demo.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "cli/saved_keys_listing.h"
#include "cli/sim/runner.h"
#include "engine/app/engine.h"
#include "engine/core/math.h"
#include "engine/io/log_file.h"
#include "engine/io/preference_store.h"
#include "engine/scene/world.h"
#include "game/arena/arena_game_play.h"
#include "game/cargo/level_setup.h"
#include "game/game.h"

namespace cli {

using sc::Handle;
using sc::Object;

namespace {

// The random draws of this seed give the first levels a day, a rainy night and a day.
constexpr std::uint64_t kDemoSeed = 3;

// The piece a cargo level carries: the field's name, or the sequence's without "Load".
std::string cargoPiece(int levelIndex) {
    if (levelIndex < 0 || levelIndex >= cargo::kLevelCount) return "no cargo";
    std::string name = gameplay::table()[static_cast<std::size_t>(levelIndex)].cargo;
    // The longer prefix is tried first, so "Load_Pipes" gives "Pipes" and not "_Pipes";
    // "LoadPipes" gives "Pipes" too.
    for (const char* prefix : {"Load_", "Load"})
        if (name.rfind(prefix, 0) == 0) return name.substr(std::char_traits<char>::length(prefix));
    return name;
}

// False for a handle with no object behind it, so a panel that was not found counts as hidden.
bool showing(const Handle<Object>& o) {
    const Object* p = o.get();
    return p && p->activeInHierarchy();
}

std::string playTime(double seconds) {
    // Rounded before it is split, so 59.6 prints as "1 min 0 s" and not as "60 s".
    const long whole = std::lround(seconds);
    if (whole < 60) return std::to_string(whole) + " s";
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
}

}  // namespace

std::string withThousands(long n) {
    // The magnitude as unsigned: the lowest long has no positive counterpart.
    const unsigned long magnitude = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    std::string digits = std::to_string(magnitude);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return (n < 0 ? "-" : "") + digits;
}

std::string describe(const DemoLevel& l) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", l.seconds);
    const char* how = l.won() ? " in " : " after ";
    // A loss of coins brings its own minus from withThousands, so the plus is for zero and above.
    return "Level " + std::to_string(l.number) + " (" + l.mode + ", " + l.look + "): " + l.outcome + how + seconds +
           ", " + (l.coins < 0 ? "" : "+") + withThousands(l.coins) + " coins (" + withThousands(l.totalCoins) + " in all)";
}

void DemoWatch::sceneChanged(game::GameSession& session) {
    sc::Engine& e = session.engine();
    sc::World& w = e.world();
    sc::PreferenceStore& prefs = session.prefs();
    current_ = Current{};
    current_.startedAt = e.realtimeSinceStartup();
    current_.coinsBefore = prefs.getInt("TotalCoins");
    if (const ArenaGamePlay* arena = w.findComponent<ArenaGamePlay>()) {
        current_.active = true;
        current_.level.mode = "arena";
        current_.level.number = sc::saturatingAdd(prefs.getInt("Level"), 1);
        current_.wonPanel = arena->LevelCompletePanel;
        current_.lostPanel = arena->LevelFailPanel;
    } else if (w.findComponent<gameplay>()) {
        current_.active = true;
        current_.level.mode = "cargo";
        current_.cargoLevelBefore = prefs.getInt("level_number");
        current_.level.number = sc::saturatingAdd(current_.cargoLevelBefore, 1);
        current_.level.look = cargoPiece(current_.cargoLevelBefore);
        // The two kinds of delivery zone end on different panels.
        current_.wonPanel = w.findAny("LevelCompletePanel");
        current_.wonPanel2 = w.findAny("CompletePanel");
        current_.lostPanel = w.findAny("FailPanel");
    }
}

bool DemoWatch::finished(game::GameSession& session) const {
    if (current_.level.mode == "arena") return ArenaGamePlay::StopCo;
    // A delivery stores the next cargo level the moment it happens.
    return session.prefs().getInt("level_number") != current_.cargoLevelBefore;
}

// Closes the current level and clears `active`, so that it is reported once. The returned pointer
// leads into levels_ and holds only until the next level is added.
const DemoLevel* DemoWatch::end(game::GameSession& session, const std::string& outcome) {
    sc::Engine& e = session.engine();
    DemoLevel l = current_.level;
    // Cargo got its look at the start. The arena's is read from the world as it stands now, and
    // without the component it comes out as "day".
    if (l.mode == "arena") {
        const ArenaGamePlay* arena = e.world().findComponent<ArenaGamePlay>(false);
        const bool night = arena && e.render().skybox == arena->Night1;
        const bool rain = arena && showing(arena->RainParticles);
        l.look = std::string(night ? "night" : "day") + (rain ? ", rain" : "");
    }
    l.outcome = outcome;
    // finishedAt stays at -1 until the finish is seen, and then the time runs up to now. Started
    // at 10, finished at 41.4 with the panel at 44, a level took 31.4 s.
    l.seconds = (current_.finishedAt >= 0 ? current_.finishedAt : e.realtimeSinceStartup()) - current_.startedAt;
    l.totalCoins = session.prefs().getInt("TotalCoins");
    l.coins = l.totalCoins - current_.coinsBefore;
    current_.active = false;
    levels_.push_back(l);
    return &levels_.back();
}

const DemoLevel* DemoWatch::frame(game::GameSession& session) {
    const std::uint64_t loads = session.engine().sceneLoads();
    const DemoLevel* ended = nullptr;
    if (loads != sceneLoads_) {
        // A level whose scene goes before its result showed was left.
        if (current_.active) ended = end(session, "left");
        sceneLoads_ = loads;
        sceneChanged(session);
        return ended;
    }
    if (!current_.active) return nullptr;
    if (current_.finishedAt < 0 && finished(session)) current_.finishedAt = session.engine().realtimeSinceStartup();
    if (showing(current_.wonPanel) || showing(current_.wonPanel2))
        return end(session, current_.level.mode == "cargo" ? "delivered" : "won");
    if (showing(current_.lostPanel)) return end(session, "lost");
    return nullptr;
}

int playDemo(const std::string& contentDir, bool echoLog, const sc::LogFile* logFile) {
    DemoWatch watch;
    RunnerOptions o;
    o.contentDir = contentDir;
    o.quiet = !echoLog;
    o.summary = false;
    o.seed = kDemoSeed;
    o.onFrame = [&watch](game::GameSession& s) {
        if (const DemoLevel* l = watch.frame(s)) std::cout << describe(*l) << std::endl;
    };
    const auto start = std::chrono::steady_clock::now();
    int code = 0;
    {
        Runner runner(o);  // a fresh temporary data folder, removed at the end
        code = runner.run({contentDir + "/scenarios/demo.scn"});
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long won = 0, coins = 0;
    double played = 0;
    for (const DemoLevel& l : watch.levels()) {
        won += l.won();
        coins = l.totalCoins;
        played += l.seconds;
    }
    const long seen = static_cast<long>(watch.levels().size());
    // A demo faster than the tenths show reads "under 0.1 s", not "0.0 s".
    char took[32];
    if (wall < 0.05) std::snprintf(took, sizeof took, "under 0.1 s");
    else std::snprintf(took, sizeof took, "%.1f s", wall);
    char closing[256];
    std::snprintf(closing, sizeof closing, "Demo over: %ld of %ld levels won, %s coins, %s of driving, played in %s", won,
                  seen, withThousands(coins).c_str(), playTime(played).c_str(), took);
    const bool logKept = logFile && logFile->ok();
    std::cout << closing << (logKept ? "; the log is in " + escapeForLine(logFile->path().string(), false) : "") << std::endl;
    if (code == 0 && (seen == 0 || won < seen)) code = 1;
    return code;
}

}  // namespace cli
