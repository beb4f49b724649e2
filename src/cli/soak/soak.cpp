#include "cli/soak/soak.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>

#include "cli/arguments.h"
#include "cli/process_setup.h"
#include "cli/saved_keys_listing.h"
#include "cli/sim/runner.h"
#include "cli/soak/ad_request_probe.h"
#include "cli/soak/flaky_promo_server.h"
#include "cli/soak/invariants.h"
#include "cli/soak/kill_trials.h"
#include "cli/soak/session_player.h"
#include "cli/soak/write_journal.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/io/data_folder_lock.h"
#include "engine/io/http.h"
#include "engine/io/preference_store.h"
#include "game/game.h"

namespace cli {

namespace {

namespace fs = std::filesystem;
using soak::Invariants;

// Several defaults appear again as plain numbers in the help texts of parseSoak, so a change here
// needs one there too. freshRate has no option: 200 sessions give about 13 fresh installs, the
// certain first one plus 6% of the other 199.
struct SoakOptions {
    long sessions = 200;
    std::uint64_t seed = 1;
    std::optional<std::string> dataDir;
    bool keepData = false;
    int journalFd = -1;
    int kills = 0;
    double maxLife = 1.5;
    double maxSessionSeconds = 300;
    double freshRate = 0.06;
    double rssLimitMb = 16;
    int fps = 60;
    bool quiet = false;
    bool verbose = false;
};

const char* kSoakAbout = R"(Plays random headless sessions, one launch after another, and checks after every
frame: coins never negative and equal to what was earned minus spent,
"MissionCheck" only up by one and at most 15, saved keys in range, exactly one
tier flag per ad format, no ad requested while its format is Loading; after every
session: the saved keys read back the same, no object or component outlives it;
over the run: resident memory stays flat. Prints what it did and each fault.
Exit code 0 when everything held, 1 when something failed, 2 on bad arguments.)";

const char* kKillsNote = R"(The crash test of the saved keys: --kills N starts the game N times on one data
folder, kills it with SIGKILL at a random moment, and checks that the store
opens, passes SQLite's integrity check and holds every write the game had made.)";

// What a parse ends with: options, or an exit code.
std::optional<int> parseSoak(const std::vector<std::string>& args, SoakOptions& o) {
    std::string dataDir;
    CLI::App app{kSoakAbout, "sandcrest soak"};
    setUpCommand(app, kKillsNote);
    app.add_option("--sessions", o.sessions, "sessions to play (default 200)")->type_name("N")->check(integerFrom(1, 1000000000));
    app.add_option("--seed", o.seed, "seed of the random player (default 1)")->type_name("S")->check(wholeNumber());
    auto* dataOpt = app.add_option("--data-dir", dataDir,
                                   "the data folder (default: a temporary one); fresh installs go inside it")
                        ->type_name("D");
    app.add_flag("--keep-data", o.keepData, "no fresh installs: every session plays on D as it is");
    app.add_option("--max-session", o.maxSessionSeconds, "the longest session in seconds of game time (default 300)")
        ->type_name("S")
        ->check(numberFrom(1, 1e6));
    app.add_option("--rss-limit", o.rssLimitMb, "allowed growth of resident memory over the run (default 16)")
        ->type_name("MB")
        ->check(numberFrom(0, 1e6));
    app.add_option("--fps", o.fps, "frame slots per second (default 60)")->type_name("N")->check(integerFrom(1, 10000));
    app.add_flag("--verbose", o.verbose, "one line per session");
    app.add_flag("--quiet", o.quiet, "only the memory and the closing line");
    app.add_option("--kills", o.kills, "the crash test: N games killed with SIGKILL (below)")
        ->type_name("N")
        ->check(integerFrom(1, 10000000));
    app.add_option("--max-life", o.maxLife, "the longest a game plays before its kill (default 1.5)")
        ->type_name("S")
        ->check(numberFrom(0.01, 3600));
    app.add_option("--journal-fd", o.journalFd, "(used by --kills) announce every saved-key write on F")
        ->type_name("F")
        ->check(integerFrom(0, 1 << 20));
    if (auto code = parseArguments(app, args)) return code;
    if (dataOpt->count()) o.dataDir = dataDir;
    return std::nullopt;
}

// Takes the second number of statm, the resident pages, and converts it: 25600 pages of 4096 bytes
// give 100 MB. If the file cannot be read the result is 0.
double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Works on its own copy because it sorts. With an even count it returns the upper of the two
// middle values, not their mean: 1, 2, 3, 4 gives 3.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A new install that has already been played for a while: a random balance and
// progress, as a player who comes back to the game would have.
void seedProgress(std::mt19937_64& rng) {
    sc::PreferenceStore& p = sc::PreferenceStore::current();
    auto upTo = [&](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };
    const int mission = upTo(15);
    p.setInt("First1", 1);
    p.setFloat("Sound", 1);
    p.setInt("TotalCoins", upTo(40000));
    p.setInt("MissionCheck", mission);
    // Bounded by the mission just drawn and by 14: mission 6 allows 0 to 6, mission 15 allows 0 to
    // 14.
    p.setInt("Level", upTo(std::min(mission, 14)));
    // Each of the four keys is set with a chance of one in three, since upTo(2) draws 0, 1 or 2;
    // otherwise the key is not written at all.
    for (int v = 2; v <= 5; ++v)
        if (upTo(2) == 0) p.setInt("R" + std::to_string(v) + "_Buy", 1);
}

struct RunTotals {
    long sessions = 0;
    long freshInstalls = 0;
    long frames = 0;
    double simulated = 0;
    long restartChecks = 0;
    long leakChecks = 0;
    long adRequests = 0;
    long adRequestChecks = 0;
    // One sample per finished session, in order; memoryFlat compares the early part of this list
    // with its end.
    std::vector<double> rss;
};

class Soak {
public:
    // rng_ must stay declared before promo_, which takes it during construction. The options are
    // held by reference and have to outlive this object.
    Soak(const SoakOptions& o, std::string contentDir) : o_(o), content_(std::move(contentDir)), rng_(o.seed), promo_(rng_) {}

    int run();

private:
    void session(long index);
    fs::path installFolder(bool fresh);
    void report(double wall);
    bool memoryFlat(std::string& verdict) const;

    const SoakOptions& o_;
    std::string content_;
    std::mt19937_64 rng_;
    soak::FlakyPromoServer promo_;
    Invariants inv_;
    soak::PlayStats play_;
    RunTotals t_;
    fs::path root_;
    fs::path install_;
    long installs_ = 0;
    std::optional<soak::StoredKeys> lastStored_;
    std::size_t liveHandles_ = 0;
    std::vector<std::string> faults_;  // faults of the run outside the frame checks
};

// With --keep-data the root itself is the install and nothing in it is removed. Otherwise a fresh
// install removes the folder of the previous one and takes the next number, and a session that is
// not fresh goes on in the folder of the session before it.
fs::path Soak::installFolder(bool fresh) {
    if (o_.keepData) return root_;
    if (fresh) {
        std::error_code ec;
        if (!install_.empty()) fs::remove_all(install_, ec);
        install_ = root_ / ("install-" + std::to_string(installs_++));
        fs::create_directories(install_, ec);
    }
    return install_;
}

void Soak::session(long index) {
    // The first session has to be fresh because install_ is still empty then. With --keep-data, or
    // at index 0, the condition is settled before the draw, so no random number is used up.
    const bool fresh = !o_.keepData && (index == 0 || std::uniform_real_distribution<double>(0, 1)(rng_) < o_.freshRate);
    const fs::path dir = installFolder(fresh);
    t_.freshInstalls += fresh;

    RunnerOptions ro;
    ro.contentDir = content_;
    ro.dataDir = dir.string();
    ro.seed = rng_();
    ro.quiet = true;
    ro.fps = o_.fps;
    // Declared outside the block below so that it outlives the runner. It can only be built in the
    // callback, because it wraps the ads object of a session that does not exist yet.
    std::unique_ptr<soak::AdRequestProbe> probe;
    ro.onSession = [&probe](game::GameSession& s) {
        probe = std::make_unique<soak::AdRequestProbe>(s.ads());
        sc::MobileAdsSdk::setCurrent(probe.get());
    };
    {
        Runner runner(ro);
        runner.session();
        promo_.reset();
        // Has to come before the keys are read for startSession, so that a seeded balance is part
        // of the starting point and does not look like coins that were never earned.
        if (fresh && std::uniform_int_distribution<int>(0, 1)(rng_) == 1) seedProgress(rng_);
        soak::StoredKeys stored = soak::toStoredKeys(sc::PreferenceStore::current().all());
        // Only a launch on the same folder can be compared: a fresh install starts from other
        // keys, and before the first session has ended there is nothing to compare with.
        if (lastStored_ && !fresh) {
            ++t_.restartChecks;
            if (stored != *lastStored_) faults_.push_back("session " + std::to_string(index) +
                                                          ": the saved keys read after the restart differ from those "
                                                          "of the last session's end");
        }
        inv_.startSession(soak::readSavedKeys(), fresh);
        soak::SessionPlayer player(runner, rng_, promo_, play_);
        player.setUp();
        runner.runFrames(0);  // the launch
        player.launched();
        sc::Engine& e = runner.session().engine();
        const double budget = std::uniform_real_distribution<double>(15, o_.maxSessionSeconds)(rng_);
        // The budget counts game time, not wall time. Each pass is one step of the player followed
        // by the checks, so a violation is noticed in the frame slot where it appears.
        while (e.realtimeSinceStartup() < budget) {
            const bool running = player.step();
            soak::FrameFacts f = player.facts();
            // What the probe found since the last pass travels with the frame's facts, so the
            // invariants get it together with everything else they check.
            f.probeViolations = probe->takeViolations();
            inv_.afterFrame(f);
            // Tested after the checks, so the slot in which the game quit is checked as well.
            if (!running) {
                ++play_.quits;
                break;
            }
        }
        player.tearDown();
        t_.simulated += e.realtimeSinceStartup();
        t_.frames += static_cast<long>(e.frameCount());
        t_.adRequests += probe->requests();
        t_.adRequestChecks += probe->checks();
        // Read while the session is still alive. The next launch opens the same folder anew, so a
        // write that did not survive the restart shows up as a difference there.
        lastStored_ = soak::toStoredKeys(sc::PreferenceStore::current().all());
        inv_.endSession();
        // The session's own stand-in again, so that nothing reaches the probe while the game goes.
        sc::MobileAdsSdk::setCurrent(&runner.session().ads());
    }
    // The runner is gone by now, so the probe can go too, before the live objects are counted.
    probe.reset();
    ++t_.sessions;
    ++t_.leakChecks;
    const std::size_t live = sc::handle_table::liveCount();
    // The mark is the count taken before the first session. After a fault the new count becomes
    // the mark, so one leftover object is reported once and not again after each later session.
    if (live != liveHandles_) {
        faults_.push_back("session " + std::to_string(index) + ": " + std::to_string(live) +
                          " objects and components are alive after the session ended (" +
                          std::to_string(liveHandles_) + " before the first)");
        liveHandles_ = live;
    }
    sc::Log::clear();  // a process-wide log: a new launch starts with none
    t_.rss.push_back(residentMb());
}

bool Soak::memoryFlat(std::string& verdict) const {
    const std::size_t n = t_.rss.size();
    char line[256];
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in quarantine, so resident memory climbs
    // by design; its LeakSanitizer checks for leaks at exit instead.
    std::snprintf(line, sizeof line,
                  "%.1f MB resident at the end; growth not judged under AddressSanitizer (freed memory waits in its "
                  "quarantine), LeakSanitizer checks for leaks at exit",
                  n ? t_.rss.back() : residentMb());
    verdict = line;
    return true;
#endif
    // With fewer than eight samples a quarter would be one value at most, so growth is not judged
    // and counts as flat. The list is empty when the run stopped in its first session, hence the
    // fresh reading in that case.
    if (n < 8) {
        std::snprintf(line, sizeof line, "%.1f MB resident at the end (too few sessions to judge growth)",
                      n ? t_.rss.back() : residentMb());
        verdict = line;
        return true;
    }
    // After a warm-up tenth: the first quarter against the last quarter, by median.
    const std::size_t from = n / 10, q = std::max<std::size_t>(1, n / 4);
    // With 200 samples, from is 20 and q is 50: early holds samples 20 to 69 and late 150 to 199,
    // counted from 0. The two cannot overlap, since a tenth and two quarters are less than the
    // whole.
    std::vector<double> early(t_.rss.begin() + static_cast<long>(from), t_.rss.begin() + static_cast<long>(from + q));
    std::vector<double> late(t_.rss.end() - static_cast<long>(q), t_.rss.end());
    const double a = median(early), b = median(late);
    const double peak = *std::max_element(t_.rss.begin(), t_.rss.end());
    std::snprintf(line, sizeof line,
                  "resident %.1f MB after the warm-up, %.1f MB over the last quarter (%+.1f MB, limit %.0f), peak %.1f MB",
                  a, b, b - a, o_.rssLimitMb, peak);
    verdict = line;
    // Only growth can fail. With the default limit, 100 MB early and 116 MB late still pass, 117
    // MB does not, and a process that shrank passes.
    return b - a <= o_.rssLimitMb;
}

int Soak::run() {
    const bool temporary = !o_.dataDir;
    if (!temporary) {
        if (auto code = claimDataFolder("sandcrest soak", *o_.dataDir, 2)) return *code;
    }
    root_ = temporary ? sc::makeTempDataDir() : sc::resolveDataDir(fs::path(*o_.dataDir));
    soak::startWriteJournal(o_.journalFd);
    sc::HttpClient::instance().setScriptedOnly(true);
    liveHandles_ = sc::handle_table::liveCount();
    const auto start = std::chrono::steady_clock::now();
    int code = 0;
    try {
        for (long s = 0; s < o_.sessions; ++s) {
            session(s);
            if (o_.verbose) {
                const auto& tt = inv_.totals();
                std::printf("session %ld: frames %ld, wins %ld, violations %ld, %.1f MB\n", s, tt.frames, tt.wins,
                            tt.violations, t_.rss.back());
            }
        }
    } catch (const std::exception& ex) {
        std::cout << "sandcrest soak: the run stopped: " << escapeForLine(ex.what(), false) << "\n";
        code = 2;
    } catch (...) {
        std::cout << "sandcrest soak: the run stopped at a runner error (printed above)\n";
        code = 2;
    }
    soak::startWriteJournal(-1);
    sc::HttpClient::instance().setScriptedOnly(false);
    sc::HttpClient::instance().clearOverrides();
    if (temporary) {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string memory;
    const bool flat = memoryFlat(memory);
    if (!o_.quiet) report(wall);
    std::cout << "memory: " << memory << (flat ? "" : " -- grew") << "\n";
    const long faults = inv_.totals().violations + static_cast<long>(faults_.size()) + (flat ? 0 : 1);
    std::cout << t_.sessions << " sessions, " << inv_.totals().checks + t_.restartChecks + t_.leakChecks + t_.adRequestChecks
              << " checks, " << faults << " failed\n";
    if (code == 0 && faults > 0) code = 1;
    return code;
}

void Soak::report(double wall) {
    const soak::Totals& tt = inv_.totals();
    std::printf("soak: %ld sessions (%ld fresh installs), %ld frame slots (%ld frames run), %.1f h of play in %.1f s\n",
                t_.sessions, t_.freshInstalls, tt.frames, t_.frames, t_.simulated / 3600, wall);
    std::printf("play: %ld arena levels entered, %ld won and paid (%ld coins), %ld cargo levels, %ld purchases (%ld coins), "
                "%ld ads on screen, %ld rewards granted (%ld paid, %ld not), \"MissionCheck\" rose %ld times, %ld quits\n",
                play_.levels, tt.wins, tt.winCoins, play_.cargoLevels, tt.purchases, tt.spent, play_.adsShown,
                play_.rewardsGranted, tt.rewardsPaid, tt.rewardsUnpaid, tt.missionRises, play_.quits);
    std::printf("checks: %ld after frames, %ld restarts (saved keys), %ld sessions (objects left), %ld ad requests (%ld checks)\n",
                tt.checks, t_.restartChecks, t_.leakChecks, t_.adRequests, t_.adRequestChecks);
    std::vector<std::pair<long, std::string>> actions;
    for (const auto& [k, v] : play_.actions) actions.emplace_back(v, k);
    std::sort(actions.rbegin(), actions.rend());
    std::string line;
    for (std::size_t i = 0; i < actions.size() && i < 40; ++i)
        line += (line.empty() ? "" : ", ") + actions[i].second + " " + std::to_string(actions[i].first);
    std::printf("actions: %s\n", line.c_str());
    line.clear();
    for (const auto& [k, v] : promo_.answers()) line += (line.empty() ? "" : ", ") + k + " " + std::to_string(v);
    std::printf("promotion server: %s\n", line.c_str());
    for (const std::string& v : inv_.violations()) std::printf("violation: %s\n", escapeForLine(v, false).c_str());
    if (tt.violations > static_cast<long>(inv_.violations().size()))
        std::printf("violation: ... and %ld more\n", tt.violations - static_cast<long>(inv_.violations().size()));
    for (const std::string& f : faults_) std::printf("fault: %s\n", escapeForLine(f, false).c_str());
}

int killMain(const SoakOptions& o) {
    // The trials' games take the folder's lock each in turn, so it is only looked at here.
    if (o.dataDir && sc::dataFolderInUse(*o.dataDir)) {
        std::cerr << "sandcrest soak: the data folder " << escapeForLine(*o.dataDir, false)
                  << " is in use by another sandcrest; not started\n";
        return 2;
    }
    soak::KillOptions k;
    k.trials = o.kills;
    k.seed = o.seed;
    k.dataDir = o.dataDir.value_or("");
    k.maxLifeSeconds = o.maxLife;
    k.verbose = o.verbose;
    std::error_code ec;
    k.executable = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) {
        std::cerr << "sandcrest soak: cannot find this program's file: " << ec.message() << "\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    soak::KillReport r = soak::runKillTrials(k);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("kills: %d trials in %.1f s, %d killed by SIGKILL, %ld saved-key writes announced, %d kills with a write "
                "in flight (%d of them before it reached the file)\n",
                r.trials, wall, r.killed, r.journalLines, r.inFlightKills, r.inFlightLost);
    std::printf("store after each restart: %d damaged or unreadable, %d missing a write\n", r.unreadable, r.writesLost);
    if (!r.firstFault.empty()) std::printf("first fault: %s\n", escapeForLine(r.firstFault, false).c_str());
    std::printf("%d trials, %d failed\n", r.trials, r.failedTrials);
    return r.failedTrials == 0 && r.trials == k.trials ? 0 : 1;
}

}  // namespace

int soakMain(const std::vector<std::string>& args, const std::string& contentDir) {
    SoakOptions o;
    if (auto code = parseSoak(args, o)) return *code;
    if (auto why = o.journalFd >= 0 ? soak::journalFdProblem(o.journalFd) : std::nullopt) {
        std::cerr << "sandcrest soak: --journal-fd " << o.journalFd << ": " << *why << "\n";
        return 2;
    }
    if (o.dataDir) {
        if (auto code = requireDataFolder("sandcrest soak", *o.dataDir)) return *code;
    }
    if (o.kills > 0) return killMain(o);
    Soak soak(o, contentDir);
    return soak.run();
}

}  // namespace cli
