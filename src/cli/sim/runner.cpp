#include "cli/sim/runner.h"

#include "cli/sim/builtins.h"
#include "cli/sim/extensions.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/utf8.h"
#include "engine/io/bounded_file.h"
#include "engine/io/data_dir.h"
#include "engine/io/http.h"
#include "game/game.h"

namespace cli {

using namespace sc;

namespace {

// It does not derive from std::exception, so the handler in "call" that logs exceptions cannot
// swallow it; run() catches it and returns 2.
struct Abort {};  // unwinds a script error after it is printed

std::string fmt(double v) { return formatNumber(v); }

}  // namespace

// Callers test the operator here before compareNumbers(), which answers false for an unknown one
// and would hide a typing error as a failed check.
bool isComparison(const std::string& s) {
    return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=";
}

// Exact comparison with no tolerance. Callers that compare a stored float first round the wanted
// number to float, or 0.1 would not equal 0.1f.
bool compareNumbers(const std::string& op, double a, double b) {
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    return false;
}

// Registers a placeholder that ends the script with a clear message. An extension installed later
// under the same name simply overwrites the entry.
void addUnavailable(RunnerExtensions& ext, const std::string& name, bool isCheck) {
    if (isCheck) {
        // The return type is spelled out because the body has no return statement and would
        // otherwise be deduced as void.
        ext.checks[name] = [name](Runner& r, const Args&) -> CheckResult {
            r.fail("the check \"" + name + "\" is not available yet");
        };
    } else {
        ext.commands[name] = [name](Runner& r, const Args&) { r.fail("\"" + name + "\" is not available yet"); };
    }
}

Runner::Runner(RunnerOptions options) : options_(std::move(options)) {
    // The rate multiplies seconds into frame counts, so zero or less would make a wait run no
    // frames.
    if (options_.fps <= 0) options_.fps = 60;
    // Built-ins go first: they fill the tables with placeholders that the extensions then replace.
    // In the other order the placeholders would win.
    registerBuiltins();
    installExtensions(*this);
}

Runner::~Runner() {
    // The session is torn down first, while the network is still limited to scripted answers and
    // its data folder still exists.
    session_.reset();
    HttpClient::instance().setScriptedOnly(false);
    Log::setEcho(nullptr);
    // Removes just a folder made by ensureSession(); one given in the options stays. The
    // error_code form keeps a failed removal from throwing out of the destructor.
    if (tempData_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

// Builds the session if needed but does not launch it, so set-up commands can use it.
game::GameSession& Runner::session() {
    ensureSession();
    return *session_;
}

void Runner::ensureSession() {
    if (session_) return;
    if (options_.dataDir) {
        // A folder from the options is kept after the run; without one, a temporary folder is made
        // and marked for removal by the destructor.
        dataDir_ = resolveDataDir(std::filesystem::path(*options_.dataDir)).string();
    } else {
        dataDir_ = makeTempDataDir().string();
        tempData_ = true;
    }
    // Seeded before the session is built, so that random draws made during construction also
    // follow from the seed.
    Random::seed(options_.seed);
    session_ = std::make_unique<game::GameSession>(
        game::SessionConfig{options_.contentDir, dataDir_, options_.adPolicy.value_or(std::string())});
    // Runs once per runner, after session_ is set and before the launch.
    if (options_.onSession) options_.onSession(*session_);
}

void Runner::ensureLaunched() {
    ensureSession();
    if (launched_) return;
    // Set before launch() is called, so that coming back here during the launch cannot start a
    // second one.
    launched_ = true;
    if (!session_->launch()) fail("the game could not launch: its content is missing or refused (see the log)");
}

std::string Runner::where() const { return scriptName_ + ":" + std::to_string(lineNumber_); }

void Runner::fail(const std::string& why) const {
    std::cout << escapeControls(where() + ": " + why) << std::endl;
    throw Abort{};
}

void Runner::expectationFailed(const std::string& what, const std::string& got) {
    ++failed_;
    std::cout << escapeControls(where() + ": expected " + what + " got " + got) << std::endl;
}

double Runner::number(const Token& t) const {
    if (!t.quoted && isPlainDecimal(t.text)) {
        try {
            const double v = std::stod(t.text);
            if (std::isfinite(v)) return v;
        } catch (const std::out_of_range&) {
        }
        fail("a number, not " + t.text + " (past the range of a number)");
    }
    fail("a number, not " + (t.quoted ? quote(t.text) : t.text) +
         " (digits with an optional minus, fraction and exponent, as -12.5e3)");
}

int Runner::integer(const Token& t) const {
    // The range of int, both ends included: -2147483648 is as good as 2147483647.
    int v = 0;
    const char* end = t.text.data() + t.text.size();
    if (t.quoted || !isPlainInteger(t.text) || std::from_chars(t.text.data(), end, v).ec != std::errc())
        fail("an integer from " + std::to_string(std::numeric_limits<int>::min()) + " to " +
             std::to_string(std::numeric_limits<int>::max()) + ", not " + (t.quoted ? quote(t.text) : t.text) +
             (isPlainInteger(t.text) ? "" : " (digits with an optional minus)"));
    return v;
}

float Runner::floatNumber(const Token& t) const {
    const double v = number(t);
    // Converting a double beyond the float range is undefined in C++, so the size is checked
    // before the cast.
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        fail("a number a float can hold, not " + t.text);
    return static_cast<float>(v);
}

// Both ends are allowed. NaN need not be considered here, because number() has already refused it.
double Runner::duration(const Token& t) const {
    const double v = number(t);
    if (v < 0 || v > kMaxSeconds) fail("a time from 0 to " + fmt(kMaxSeconds) + " s, not " + t.text);
    return v;
}

long Runner::frameCount(const Token& t) const {
    const int n = integer(t);
    // The limit is kMaxSeconds expressed in frames at the current rate, so "frames" cannot run
    // longer than "wait" can.
    const long most = std::lround(kMaxSeconds * options_.fps);
    if (n < 0 || n > most) fail("a frame count from 0 to " + std::to_string(most) + ", not " + t.text);
    return n;
}

// Accepts three spellings of each value, unquoted; a quoted "true" is an error, not a boolean.
bool Runner::boolean(const Token& t) const {
    if (!t.quoted) {
        if (t.text == "true" || t.text == "1" || t.text == "on") return true;
        if (t.text == "false" || t.text == "0" || t.text == "off") return false;
    }
    fail("true or false, not " + t.text);
}

std::string Runner::text(const Token& t) const {
    // A quoted "@name" and a lone @ are plain text; an unquoted @name is read as a file.
    if (!t.quoted && t.text.size() > 1 && t.text[0] == '@') {
        // Relative to the folder of the script being run. An absolute path replaces that folder,
        // as std::filesystem's / operator does.
        std::filesystem::path p = std::filesystem::path(folder_) / t.text.substr(1);
        std::string why;
        auto bytes = readBoundedFile(p, kMaxServedBodyBytes, why);
        if (!bytes) fail("cannot read " + p.string() + ": " + why);
        return std::move(*bytes);
    }
    return t.text;
}

// Caches the parsed path by its text, since "until" asks again after each frame. The lookup in the
// world is done afresh each time, because objects may come and go between frames.
ResolveResult Runner::resolve(const Token& t) {
    auto known = parsedTargets_.find(t.text);
    if (known == parsedTargets_.end()) {
        std::string err;
        auto path = parseTarget(t.text, err);
        if (!path) fail(err);
        known = parsedTargets_.emplace(t.text, std::move(*path)).first;
    }
    ensureLaunched();
    ResolveResult r = resolveTarget(known->second, session().engine().world(), ext_.player);
    // An Error status ends the script. Any other status that is not Ok goes back to the caller, so
    // a check can be false for now and "until" can wait for an object that does not exist yet.
    if (r.status == ResolveStatus::Error) fail(r.message);
    return r;
}

// For commands, which cannot act without their target: a missing one is a script error here, not a
// failed check.
Resolved Runner::resolveOrFail(const Token& t) {
    ResolveResult r = resolve(t);
    if (r.status != ResolveStatus::Ok) fail(t.text + ": " + r.message);
    return r.value;
}

void Runner::runFrames(long n) {
    ensureLaunched();
    Engine& e = session().engine();
    for (long i = 0; i < n; ++i) {
        // A tick that returns false is left out of framesRun_ but still uses up one of the n
        // rounds and still calls onFrame.
        if (e.tick(slot())) ++framesRun_;
        if (options_.onFrame) options_.onFrame(*session_);
    }
}

void Runner::runFor(double seconds) {
    // Rounds to the nearest frame: at 60 fps, 0.5 s gives 30 frames and 0.005 s gives none.
    long n = std::lround(seconds * options_.fps);
    runFrames(n);
}

// ---------------------------------------------------------------- checks

// Every check, the built-in ones too, is in the table; a line that names none is a field check.
CheckResult Runner::check(const Args& a, std::size_t& used) {
    if (a.empty()) fail("a check is missing");
    ensureSession();
    if (a[0].quoted) fail("a check name, not " + quote(a[0].text));
    auto it = ext_.checks.find(a[0].text);
    CheckResult r = it != ext_.checks.end() ? it->second(*this, a) : fieldCheck(*this, a);
    used = r.used ? r.used : a.size();
    return r;
}

void Runner::doExpect(const Args& a, const std::string& lineText) {
    std::size_t used = 0;
    ensureLaunched();
    CheckResult r = check(a, used);
    // There is no time limit here, so any word the check did not use is an error.
    if (used < a.size()) fail("unexpected words after the check: " + joinArgs(a, used));
    if (r.holds) ++passed_;
    else expectationFailed(lineText, r.got);
}

void Runner::doUntil(const Args& a, const std::string& lineText) {
    ensureLaunched();
    // A trailing plain number is the time limit.
    Args checkArgs = a;
    // In simulated seconds, like a limit given in the script.
    double limit = 600;
    std::size_t used = 0;
    // The first check also tells the check's own length.
    CheckResult r = check(checkArgs, used);
    if (used < checkArgs.size()) {
        // Just one word may be left over. In `until visible Menu true 5` the check uses three of
        // the four words, and 5 becomes the limit.
        if (used + 1 != checkArgs.size()) fail("unexpected words after the check: " + joinArgs(checkArgs, used));
        limit = duration(checkArgs.back());
        // Taken off so that the repeated checks below see their own words alone.
        checkArgs.pop_back();
    }
    // A check that already holds passes without running a frame.
    if (r.holds) {
        ++passed_;
        return;
    }
    // A limit of 5 s at 60 fps gives at most 300 further checks, one after each frame; a limit of
    // 0 leaves just the first one.
    long maxFrames = std::lround(limit * options_.fps);
    Engine& e = session().engine();
    for (long i = 0; i < maxFrames; ++i) {
        // Steps like runFrames(), but looks at the check after each frame, so the game stops on
        // the first frame where it holds and the next script line starts from there.
        if (e.tick(slot())) ++framesRun_;
        if (options_.onFrame) options_.onFrame(*session_);
        r = check(checkArgs, used);
        if (r.holds) {
            ++passed_;
            return;
        }
    }
    // Reports what the last check saw, after the last frame.
    expectationFailed(lineText + " within " + fmt(limit) + " s", r.got);
}

// ---------------------------------------------------------------- commands

void Runner::registerBuiltins() {
    installBuiltinChecks(ext_);
    installBuiltinCommands(ext_);
    // Commands and checks of the later subsystems, until their extensions take the names.
    for (const char* n : {"move", "drive", "ads", "ad", "consent", "video", "analytics", "http"})
        addUnavailable(ext_, n, false);
    for (const char* n : {"event", "no-event", "request", "ad"}) addUnavailable(ext_, n, true);
    for (const char* n : {"ads", "consent", "video", "analytics", "http"}) ext_.setupCommands[n] = true;
}

void Runner::command(const std::string& name, const Args& a) {
    auto it = ext_.commands.find(name);
    if (it == ext_.commands.end()) fail("unknown command \"" + name + "\"");
    if (!ext_.setupCommands.count(name)) ensureLaunched();
    it->second(*this, a);
}

void Runner::mark() {
    logMark_ = Log::size();
    urlMark_ = launched_ ? session().engine().openedUrls().size() : 0;
    if (onMark) onMark();
}

const std::string& Runner::dataDir() {
    ensureSession();
    return dataDir_;
}

void Runner::execute(const ScriptLine& line) {
    lineNumber_ = line.number;
    const std::string& name = line.words[0].text;
    if (line.words[0].quoted) fail("a command name, not " + quote(name));
    Args args(line.words.begin() + 1, line.words.end());
    std::string lineText = joinArgs(args);
    if (!ext_.setupCommands.count(name)) ensureLaunched();
    if (name == "expect") {
        if (args.empty()) fail("expect needs a check");
        doExpect(args, lineText);
    } else if (name == "until") {
        if (args.empty()) fail("until needs a check");
        doUntil(args, lineText);
    } else {
        command(name, args);
    }
}

int Runner::run(const std::vector<std::string>& scripts) {
    if (!options_.quiet) {
        Log::setEcho([](const LogLine& l) {
            const char* p = l.level == LogLevel::Error ? "error: " : l.level == LogLevel::Warning ? "warning: " : "";
            std::printf("%s%s\n", p, l.text.c_str());
        });
    }
    auto wallStart = std::chrono::steady_clock::now();
    int code = 0;
    try {
        for (const std::string& path : scripts) {
            std::string err;
            auto script = readScript(path, err);
            if (!script) {
                std::cout << escapeControls(err) << std::endl;
                throw Abort{};
            }
            scriptName_ = script->name;
            folder_ = script->folder;
            for (const ScriptLine& line : script->lines) execute(line);
        }
        ensureLaunched();
    } catch (const Abort&) {
        code = 2;
    }
    std::fflush(stdout);
    if (code == 0 && failed_ > 0) code = 1;
    if (options_.stats) {
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        double simulated = session_ ? session_->engine().realtimeSinceStartup() : 0;
        std::printf("stats: frames %llu, simulated %.3f s, wall %.3f s\n",
                    static_cast<unsigned long long>(framesRun_), simulated, wall);
    }
    Log::setEcho(nullptr);
    if (options_.summary) std::printf("%ld passed, %ld failed\n", passed_, failed_);
    std::fflush(stdout);
    return code;
}

}  // namespace cli
