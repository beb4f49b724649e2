#pragma once
// `sandcrest sim`: runs the game headless from a launch and executes scenario
// scripts line by line. Expectations that fail are reported and counted and the
// run goes on; a malformed script stops the run with exit code 2.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/sim/script.h"
#include "cli/sim/target.h"

namespace game {
class GameSession;
}

namespace cli {

struct RunnerOptions {
    std::optional<std::string> dataDir;
    std::uint64_t seed = 1;
    int fps = 60;
    bool quiet = false;
    bool stats = false;
    std::string contentDir;
    std::optional<std::string> adPolicy;  // the ad policy file (default: the content's)
    // Called once the game session exists, before the launch (`play --script` draws from here on).
    std::function<void(game::GameSession&)> onSession;
    // Called after every frame slot the scripts run (the demo watches the levels from here).
    std::function<void(game::GameSession&)> onFrame;
    // Print the closing "N passed, N failed" line.
    bool summary = true;
};

class Runner;

// A malformed line: the run stops with exit code 2.
struct ScriptError {
    std::string message;
};

// The outcome of a check: holds, and what was seen (for "expected ... got ...").
struct CheckResult {
    bool holds = false;
    std::string got;
    // Words of the line the check took, its name included; 0 = all of them.
    // A subsystem check sets it so that `until CHECK S` can tell S apart.
    std::size_t used = 0;
};

using Args = std::vector<Token>;
using CommandFn = std::function<void(Runner&, const Args&)>;
using CheckFn = std::function<CheckResult(Runner&, const Args&)>;

// The name-to-function tables of every command and check: the runner's own
// (builtins.h) and those that belong to subsystems (extensions.h).
struct RunnerExtensions {
    std::map<std::string, CommandFn> commands;
    std::map<std::string, bool> setupCommands;  // true: a set-up command (runs before launch)
    std::map<std::string, CheckFn> checks;
    PlayerProvider player;
};

class Runner {
public:
    explicit Runner(RunnerOptions options);
    ~Runner();

    // Runs the scripts in order, in one game run. Returns the exit code.
    int run(const std::vector<std::string>& scripts);

    // --- for commands and checks
    game::GameSession& session();
    void ensureLaunched();  // launches the game once, before the first command that is not a set-up command
    const std::string& dataDir();  // the session's data folder
    RunnerExtensions& extensions() { return ext_; }
    // Runs frame slots for `seconds` of real time.
    void runFor(double seconds);
    void runFrames(long n);
    double slot() const { return 1.0 / options_.fps; }
    [[noreturn]] void fail(const std::string& why) const;  // script error at the current line
    void expectationFailed(const std::string& what, const std::string& got);
    void expectationPassed() { ++passed_; }
    std::string where() const;
    // Argument helpers that raise a script error on bad input.
    double number(const Token& t) const;
    int integer(const Token& t) const;
    float floatNumber(const Token& t) const;  // a number a float can hold
    double duration(const Token& t) const;    // seconds, 0 to kMaxSeconds
    long frameCount(const Token& t) const;    // 0 to kMaxSeconds of frame slots
    static constexpr double kMaxSeconds = 86400;  // the longest a run waits at once
    bool boolean(const Token& t) const;
    std::string text(const Token& t) const;  // a quoted string or a word; @FILE reads a file
    Resolved resolveOrFail(const Token& t);
    ResolveResult resolve(const Token& t);
    const std::string& scriptFolder() const { return folder_; }

    // Window marks for log, event, request and URL checks.
    std::size_t logMark() const { return logMark_; }
    std::size_t urlMark() const { return urlMark_; }
    void mark();                    // `mark`: the windows start now
    std::function<void()> onMark;  // subsystems reset their windows here

private:
    void ensureSession();
    void execute(const ScriptLine& line);
    void command(const std::string& name, const Args& args);
    CheckResult check(const Args& args, std::size_t& used);
    void doExpect(const Args& args, const std::string& lineText);
    void doUntil(const Args& args, const std::string& lineText);
    void registerBuiltins();

    RunnerOptions options_;
    RunnerExtensions ext_;
    std::map<std::string, TargetPath, std::less<>> parsedTargets_;  // an `until` asks every frame
    std::unique_ptr<game::GameSession> session_;
    std::string dataDir_;
    bool launched_ = false;
    bool tempData_ = false;
    std::string scriptName_;
    std::string folder_;
    int lineNumber_ = 0;
    long passed_ = 0;
    long failed_ = 0;
    std::size_t logMark_ = 0;
    std::size_t urlMark_ = 0;
    std::uint64_t framesRun_ = 0;
};

// The comparison operators of checks: == != < <= > >=.
bool isComparison(const std::string& op);
bool compareNumbers(const std::string& op, double a, double b);

// Commands and checks of the later subsystems that are not wired yet answer this.
void addUnavailable(RunnerExtensions& ext, const std::string& name, bool isCheck);

}  // namespace cli
