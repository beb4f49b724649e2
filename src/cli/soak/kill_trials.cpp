#include "cli/soak/kill_trials.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <vector>

#include "cli/saved_keys_listing.h"
#include "cli/soak/write_journal.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/io/preference_store.h"

namespace cli::soak {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Has to match the "3" given after --journal-fd in startGame(), since the child finds its journal
// by that number.
constexpr int kJournalFd = 3;

// A pid of -1 marks a failed start, with no pipe left open; otherwise playAndKill() closes the
// journal and reaps the pid.
struct Child {
    pid_t pid = -1;
    int journal = -1;  // read end
};

// Starts the game playing the soak on `dir`, its journal on a pipe.
Child startGame(const KillOptions& o, const fs::path& dir, std::uint64_t seed, std::string& why) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        why = std::string("pipe: ") + std::strerror(errno);
        return {};
    }
    const std::string seedText = std::to_string(seed);
    const std::string dirText = dir.string();
    pid_t pid = ::fork();
    if (pid < 0) {
        why = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        ::dup2(fds[1], kJournalFd);  // the copy does not close on exec
        if (!o.verbose) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execl(o.executable.c_str(), "sandcrest", "soak", "--keep-data", "--data-dir", dirText.c_str(), "--journal-fd",
                "3", "--sessions", "1000000", "--seed", seedText.c_str(), "--quiet", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent has closed its write end by now. If it stayed open, the pipe would never reach
    // its end and the draining loop in playAndKill() would wait forever.
    return {pid, fds[0]};
}

// Reads what is in the pipe within `ms` (-1: until the end); false at the end.
bool readSome(int fd, std::string& into, int ms) {
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, ms);
    if (r < 0 && errno == EINTR) return true;
    if (r <= 0) return r == 0;
    char buffer[4096];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
}

long lineCount(const std::string& s) {
    long n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

struct Kill {
    std::string journal;
    bool killed = false;  // by our signal
    std::string early;    // how the game ended on its own, if it did
};

// Lets the game play until the kill moment, kills it and collects its journal.
Kill playAndKill(const Child& c, bool afterLine, long line, double life) {
    Kill k;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(life));
    bool open = true;
    while (open) {
        // One read can bring several lines, so the kill may come later than asked: with `line` 5
        // and a read that raises the count from 3 to 9, the loop stops at 9.
        if (afterLine && lineCount(k.journal) >= line) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        open = readSome(c.journal, k.journal, static_cast<int>(std::min<long long>(left, afterLine ? 1 : 20)));
    }
    ::kill(c.pid, SIGKILL);
    // What the child wrote before it died is still in the pipe. Without this loop a write that had
    // returned could be absent from the journal text, and the comparison would not know of it.
    while (readSome(c.journal, k.journal, -1)) {
    }
    ::close(c.journal);
    int status = 0;
    while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The child may have ended just before the signal. kill() still succeeds on a process not yet
    // waited for, so only the wait status tells which came first.
    k.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!k.killed) {
        k.early = WIFEXITED(status) ? "exited with code " + std::to_string(WEXITSTATUS(status))
                                    : "ended by signal " + std::to_string(WTERMSIG(status));
    }
    if (!open && k.killed) k.early = "closed its journal before the kill";
    return k;
}

// Removes the copies the store set aside as damaged; whether there were any.
// Each trial starts without them, so a copy is only ever blamed on the trial
// that made it.
bool takeDamagedCopies(const fs::path& file) {
    const std::vector<fs::path> copies = sc::PreferenceStore::damagedCopies(file);
    std::error_code ec;
    for (const fs::path& copy : copies) fs::remove(copy, ec);
    return !copies.empty();
}

}  // namespace

KillReport runKillTrials(const KillOptions& o) {
    KillReport report;
    std::mt19937_64 rng(o.seed);
    const bool temporary = o.dataDir.empty();
    const fs::path dir = temporary ? sc::makeTempDataDir() : sc::resolveDataDir(fs::path(o.dataDir));
    const fs::path file = dir / sc::kPreferenceFileName;
    bool trialFailed = false;
    std::vector<const int*> counted;  // the counters this trial has added to: each counts trials
    auto fault = [&](int& counter, const std::string& what) {
        if (std::find(counted.begin(), counted.end(), &counter) == counted.end()) {
            ++counter;
            counted.push_back(&counter);
        }
        trialFailed = true;
        if (report.firstFault.empty()) report.firstFault = "trial " + std::to_string(report.trials - 1) + ": " + what;
        if (o.verbose) std::cout << "trial " << report.trials - 1 << ": " << escapeForLine(what, false) << "\n";
    };

    StoredKeys stored;
    {
        sc::PreferenceStore store(file);
        stored = toStoredKeys(store.all());
    }
    takeDamagedCopies(file);  // from before the test: no trial's doing
    for (int t = 0; t < o.trials; ++t) {
        ++report.trials;
        trialFailed = false;
        counted.clear();
        std::string why;
        Child child = startGame(o, dir, rng(), why);
        if (child.pid < 0) {
            fault(report.unreadable, "cannot start the game: " + why);
            ++report.failedTrials;
            break;
        }
        const bool afterLine = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
        const long line = std::uniform_int_distribution<long>(1, 80)(rng);
        const double life = std::uniform_real_distribution<double>(0.01, o.maxLifeSeconds)(rng);
        Kill kill = playAndKill(child, afterLine, line, life);
        if (kill.killed) ++report.killed;
        if (!kill.early.empty()) fault(report.unreadable, "the game " + kill.early);

        JournalReplay replay = replayJournal(stored, kill.journal);
        report.journalLines += replay.lines;
        report.inFlightKills += replay.inFlight ? 1 : 0;

        // The next launch, as the game would open the store.
        sc::Log::clear();
        if (takeDamagedCopies(file)) fault(report.unreadable, "a store was set aside as damaged");
        sc::PreferenceStore store(file);
        if (takeDamagedCopies(file)) fault(report.unreadable, "the store was set aside as damaged on open");
        const std::string integrity = store.integrityCheck();
        if (integrity != "ok") fault(report.unreadable, "integrity check: " + integrity);
        StoredKeys actual = toStoredKeys(store.all());
        const std::string diff = compareWithJournal(replay, actual);
        if (!diff.empty()) fault(report.writesLost, diff);
        else if (replay.inFlight && actual == replay.certain) ++report.inFlightLost;
        if (o.verbose) {
            std::cout << "trial " << t << ": " << (afterLine ? "after line " + std::to_string(line) : "at random")
                      << ", " << replay.lines << " writes" << (replay.inFlight ? ", last in flight" : "")
                      << (replay.torn ? ", torn line" : "") << "\n";
        }
        stored = std::move(actual);
        report.failedTrials += trialFailed;
    }
    sc::Log::clear();
    if (temporary) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return report;
}

}  // namespace cli::soak
