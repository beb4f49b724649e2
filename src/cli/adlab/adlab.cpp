#include "cli/adlab/adlab.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "cli/adlab/lab_model.h"
#include "cli/adlab/lab_player.h"
#include "cli/adlab/lab_report.h"
#include "cli/arguments.h"
#include "cli/saved_keys_listing.h"
#include "engine/io/bounded_file.h"
#include "game/ads/ad_policy.h"

extern char** environ;

namespace cli {

namespace {

using namespace adlab;

constexpr long kMaxSessions = 10'000'000;
constexpr int kMaxJobs = 256;
constexpr std::size_t kMaxChartLibraryBytes = 8u << 20;
constexpr const char* kChartLibrary = "/usr/share/javascript/chart.js/chart.min.js";

const char* kAbout = R"(Plays simulated sessions of the game headless, with a model player
(--player, content/adlab_player.json) and a model ad market (--market,
content/ad_market.json), and reports what the ads earn and what they cost the
player: revenue per session and per minute, seconds of full-screen ads and of
"Loading Ad..." a minute, interstitials a minute, impressions and fill by format
and tier, and the level funnel. See docs/adlab.md.)";

struct Options {
    long sessions = 100;
    std::uint64_t seed = 1;
    int jobs = 1;
    std::string market, player, adPolicy, vsPolicy, rows, report;
    std::string chartLibrary = kChartLibrary;
    // A worker's share of the sessions (the parent passes these).
    long first = -1, count = 0;
};

struct Arm {
    std::string name;
    std::string policy;
    std::vector<SessionRow> rows;
};

// Whether the terminal gets progress lines.
bool progressShown() { return ::isatty(STDERR_FILENO) == 1; }

void showProgress(const std::string& arm, long done, long total) {
    if (!progressShown()) return;
    std::fprintf(stderr, "\radlab: %s %ld/%ld sessions", arm.c_str(), done, total);
    if (done == total) std::fprintf(stderr, "\n");
    std::fflush(stderr);
}

struct Worker {
    pid_t pid = -1;
    int out = -1;
    std::string pending;
};

std::vector<std::string> workerArgs(const Options& o, const std::string& policy, long first, long count) {
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    std::vector<std::string> a = {ec ? std::string("sandcrest") : self, "adlab", "--worker", std::to_string(first), std::to_string(count),
                                  "--seed", std::to_string(o.seed)};
    if (!o.market.empty()) a.insert(a.end(), {"--market", o.market});
    if (!o.player.empty()) a.insert(a.end(), {"--player", o.player});
    if (!policy.empty()) a.insert(a.end(), {"--ad-policy", policy});
    return a;
}

std::optional<Worker> spawnWorker(const std::vector<std::string>& args, std::string& why) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        why = "cannot make a pipe for a worker";
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    Worker w;
    const int rc = posix_spawn(&w.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        why = "cannot start a worker process";
        return std::nullopt;
    }
    w.out = pipeFds[0];
    return w;
}

// Reads what the workers write until every one has closed its output.
bool collectRows(std::vector<Worker>& workers, Arm& arm, long total, std::string& why) {
    std::vector<pollfd> fds;
    for (const Worker& w : workers) fds.push_back({w.out, POLLIN, 0});
    std::size_t open = workers.size();
    char buf[1 << 16];
    while (open > 0 && why.empty()) {
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            std::string& p = workers[i].pending;
            p.append(buf, static_cast<std::size_t>(n));
            for (std::size_t nl = p.find('\n'); nl != std::string::npos; nl = p.find('\n')) {
                auto row = fromJsonLine(p.substr(0, nl), why);
                p.erase(0, nl + 1);
                if (!row) break;
                arm.rows.push_back(std::move(*row));
                showProgress(arm.name, static_cast<long>(arm.rows.size()), total);
            }
        }
    }
    for (pollfd& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    return why.empty();
}

bool runArm(const Options& o, Arm& arm, std::string& why) {
    const long jobs = std::min<long>(o.jobs, o.sessions);
    std::vector<Worker> workers;
    for (long j = 0, first = 0; j < jobs; ++j) {
        const long count = o.sessions / jobs + (j < o.sessions % jobs ? 1 : 0);
        auto w = spawnWorker(workerArgs(o, arm.policy, first, count), why);
        if (!w) break;
        workers.push_back(*w);
        first += count;
    }
    if (why.empty()) collectRows(workers, arm, o.sessions, why);
    bool ok = why.empty();
    for (const Worker& w : workers) {
        int status = 0;
        ::waitpid(w.pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            if (ok) why = "a worker process failed (exit status " + std::to_string(status) + ")";
            ok = false;
        }
    }
    if (ok && static_cast<long>(arm.rows.size()) != o.sessions) {
        why = "the workers gave " + std::to_string(arm.rows.size()) + " rows for " + std::to_string(o.sessions) + " sessions";
        ok = false;
    }
    std::sort(arm.rows.begin(), arm.rows.end(), [](const SessionRow& a, const SessionRow& b) { return a.session < b.session; });
    return ok;
}

// A worker: plays its sessions and writes their rows on standard output.
int workerMain(const Options& o, const std::string& contentDir) {
    std::string why;
    auto model = loadPlayerModel(o.player, why);
    auto market = model ? loadMarket(o.market, why) : std::nullopt;
    if (!market) {
        std::cerr << "sandcrest adlab: " << escapeForLine(why, false) << "\n";
        return 2;
    }
    SessionSetup setup{&*model, &*market, contentDir, o.adPolicy, o.seed};
    for (long i = o.first; i < o.first + o.count; ++i) std::cout << toJsonLine(playSession(setup, i)) << "\n" << std::flush;
    return std::cout ? 0 : 1;
}

bool writeRows(const std::string& path, const std::vector<Arm>& arms, std::string& why) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const Arm& a : arms)
        for (const SessionRow& r : a.rows) {
            std::string line = toJsonLine(r);
            if (arms.size() > 1) line.insert(1, "\"arm\":\"" + a.name + "\",");
            out << line << "\n";
        }
    out.flush();
    if (!out) why = "cannot write " + path;
    return static_cast<bool>(out);
}

bool writeReport(const Options& o, const std::vector<ArmTotals>& totals, std::string& why) {
    std::string reason;
    auto library = sc::readBoundedFile(o.chartLibrary, kMaxChartLibraryBytes, reason);
    if (!library) {
        why = "the chart library " + o.chartLibrary + " cannot be read (" + reason + "): install libjs-chart.js";
        return false;
    }
    std::ofstream out(o.report, std::ios::binary | std::ios::trunc);
    out << reportHtml(totals, *library);
    out.flush();
    if (!out) why = "cannot write " + o.report;
    return static_cast<bool>(out);
}

void addOptions(CLI::App& app, Options& o, std::vector<long>& worker) {
    app.add_option("--sessions", o.sessions, "how many sessions (default 100)")->check(integerFrom(1, kMaxSessions));
    app.add_option("--seed", o.seed, "the study's seed (default 1)")->check(wholeNumber());
    app.add_option("--jobs", o.jobs, "processes to split the sessions over (default 1)")->check(integerFrom(1, kMaxJobs));
    app.add_option("--market", o.market, "the ad market (default: ad_market.json in the content folder)");
    app.add_option("--player", o.player, "the player model (default: adlab_player.json in the content folder)");
    app.add_option("--ad-policy", o.adPolicy, "the ad policy of the sessions (default: the content's)");
    app.add_option("--vs-policy", o.vsPolicy, "play the same sessions again under this ad policy, side by side");
    app.add_option("--rows", o.rows, "write one JSON line per session to FILE");
    app.add_option("--report", o.report, "write the HTML report to FILE");
    app.add_option("--chart-library", o.chartLibrary, "the chart library's script (default: Debian's libjs-chart.js)");
    app.add_option("--worker", worker, "(internal) play sessions FIRST to FIRST+COUNT-1, rows on stdout")
        ->expected(2)
        ->group("");
}

// A file the user named that cannot be read is a mistake of the command line.
std::optional<int> checkFiles(const CLI::App& app, Options& o, const std::string& contentDir) {
    if (o.market.empty()) o.market = contentDir + "/ad_market.json";
    if (o.player.empty()) o.player = contentDir + "/adlab_player.json";
    std::string why;
    if (!loadMarket(o.market, why) || !loadPlayerModel(o.player, why)) return badArguments(app, why);
    // A policy the study names must be one, read as its sessions read it: a bad
    // file (or one past their cap) would quietly study the default.
    for (const std::string* policy : {&o.adPolicy, &o.vsPolicy}) {
        if (policy->empty()) continue;
        std::string reason;
        if (!AdPolicy::read(*policy, reason)) return badArguments(app, *policy + ": " + reason);
    }
    return std::nullopt;
}

}  // namespace

int adlabMain(const std::vector<std::string>& args, const std::string& contentDir) {
    CLI::App app{kAbout, "sandcrest adlab"};
    setUpCommand(app);
    Options o;
    std::vector<long> worker;
    addOptions(app, o, worker);
    if (auto rc = parseArguments(app, args)) return *rc;
    if (auto rc = checkFiles(app, o, contentDir)) return *rc;
    if (worker.size() == 2) {
        if (worker[0] < 0 || worker[1] < 0 || worker[1] > kMaxSessions) return badArguments(app, "--worker: bad range");
        o.first = worker[0];
        o.count = worker[1];
        return workerMain(o, contentDir);
    }
    std::vector<Arm> arms = {{"default", o.adPolicy, {}}};
    if (!o.vsPolicy.empty()) arms.push_back({"policy", o.vsPolicy, {}});
    std::vector<ArmTotals> totals;
    std::string why;
    for (Arm& arm : arms) {
        if (!runArm(o, arm, why)) {
            std::cerr << "sandcrest adlab: " << escapeForLine(why, false) << "\n";
            return 1;
        }
        totals.push_back(sumRows(arm.name, arm.rows));
    }
    if ((!o.rows.empty() && !writeRows(o.rows, arms, why)) || (!o.report.empty() && !writeReport(o, totals, why))) {
        std::cerr << "sandcrest adlab: " << escapeForLine(why, false) << "\n";
        return 1;
    }
    for (const ArmTotals& t : totals) std::cout << "adlab " << totalsLine(t) << "\n";
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace cli
