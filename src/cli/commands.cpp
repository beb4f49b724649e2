#include "cli/commands.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/arguments.h"
#include "cli/demo.h"
#include "cli/process_setup.h"
#include "cli/saved_keys_listing.h"
#include "cli/sim/runner.h"
#include "engine/core/log.h"
#include "engine/io/log_file.h"
#include "engine/io/data_dir.h"
#include "engine/io/data_folder_lock.h"
#include "engine/io/open_url.h"
#include "engine/io/preference_store.h"
#include "game/ads/ad_policy.h"
#include "game/game.h"

#ifdef SANDCREST_HAVE_FRONTEND
#include "frontend/frontend.h"
#include "frontend/message_box.h"
#endif

namespace cli {

namespace fs = std::filesystem;

namespace {

// openPlayLog joins this to the data folder. The help texts spell the name out as well, so a
// rename has to reach dataFolderNote and kPlayAbout.
const char* kPlayLogName = "sandcrest.log";

const char* kSimAbout = R"(Runs the game headless from a launch (build index 0) and executes each script
line by line, echoing the debug log. Exit code 0 when every expectation held,
1 when one failed, 2 when a script is malformed (the run stops at that line) or
an option is wrong. The last line printed is "N passed, N failed".)";

// The footer of `sandcrest sim --help`. It is text only and nothing is parsed from it, so a change
// to the script language has to be repeated here by hand.
const char* kSimLanguage = R"(Script language (one command a line, # starts a comment, "quoted strings"):
  Set-up (before the launch scene is created):
    pref set KEY int|float|string V   set TARGET-FIELD V   override Type.field[ [i]] V
    net none|carrier|lan   clock +S   random N...
    ads ...   consent ...   video ...   analytics deps available|NAME   http ...
  Time:      wait S   frames N   until CHECK [S]
  Player:    press TARGET   slide TARGET V   type TARGET "T"
  Debug:     call Type.Method [ARG]   set TARGET-FIELD V   show TARGET   hide TARGET
             load INDEX | load "NAME"   move TARGET to TARGET2 | by X Y Z | away
             drive on|off   app pause|resume   ad close|click|reward   mark
  Checks:    expect CHECK
    scene INDEX|"NAME"   active TARGET B   visible TARGET B   interactable TARGET B
    text TARGET "T"   slider TARGET V   image TARGET "ASSET"
    position TARGET X Y Z [TOL]   rotation TARGET X Y Z [TOL]
    TARGET-FIELD OP V  (OP: == != < <= > >=)   pref KEY OP V
    timescale OP V   volume OP V   audio-paused B
    log "T"  no-log "T"  log-prefix "T"  no-log-prefix "T"  log-count "T" N
    log-order "A" "B"...   error "T"   error-prefix "T"
    event "NAME" ["PARAM" V]   no-event "NAME"   request FORMAT "UNIT"   url "T"
    ad FORMAT | ad none   file "NAME" exists|absent   quit
Targets: Type  Type[k]  Type.field  Type.field[i]  .../k  #Name  tag:TAG  @player
See docs/scenarios.md for the whole language with examples.)";

}  // namespace

namespace {

// A policy file the player names must be one: a file that cannot be read or
// parsed is a mistake on the command line, not a policy silently left off.
CLI::Validator readablePolicy() {
    return CLI::Validator(
        [](std::string& file) -> std::string {
            std::string why;
            if (AdPolicy::read(file, why)) return "";
            return file + ": " + why;
        },
        "");
}

}  // namespace

std::string dataFolderNote() {
    return "Data folder (saved keys, caches, sandcrest.log): --data-dir D, else $SANDCREST_DATA_DIR,\n"
           "else $XDG_DATA_HOME/sandcrest (default ~/.local/share/sandcrest). `sim` and the\n"
           "demo use a fresh temporary folder (`sim` takes --data-dir).";
}

std::string findContentDir(const char* argv0, const char* builtIn) {
    // The variable is taken as it stands, without looking for scenes/build.json in it; an empty
    // value counts as unset.
    if (const char* env = std::getenv("SANDCREST_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
    // The program's own file, wherever it was started from (argv[0] may be a bare name found on PATH).
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, argv[0] is resolved instead. The error_code overloads keep a
    // failed lookup from throwing.
    if (ec) self = std::filesystem::weakly_canonical(std::filesystem::path(argv0), ec);
    const auto exe = self.parent_path();
    // Installed, the binary's folder (bin/, or games/ in the Debian package) sits beside share/.
    for (auto p : {exe.parent_path() / "share" / "sandcrest", exe / "content", exe.parent_path() / "content",
                   exe.parent_path().parent_path() / "content"}) {
        if (std::filesystem::exists(p / "scenes" / "build.json", ec)) return p.string();
    }
    return builtIn;
}

int simMain(const std::vector<std::string>& args, const std::string& contentDir) {
    RunnerOptions o;
    o.contentDir = contentDir;
    std::vector<std::string> scripts;
    std::string dataDir;
    CLI::App app{kSimAbout, "sandcrest sim"};
    setUpCommand(app, kSimLanguage);
    auto* dataOpt = app.add_option("--data-dir", dataDir, "use (and keep) this data folder")->type_name("D");
    app.add_option("--seed", o.seed, "seed of the engine's random draws (default 1)")->type_name("N")->check(wholeNumber());
    app.add_option("--fps", o.fps, "frame slots per second of real time (default 60)")
        ->type_name("N")
        ->check(integerFrom(1, 10000));
    app.add_flag("--quiet", o.quiet, "do not echo the debug log");
    app.add_flag("--stats", o.stats, "print \"stats: frames N, simulated S s, wall W s\" at exit");
    std::string adPolicy;
    auto* policyOpt = app.add_option("--ad-policy", adPolicy, "the ad policy file (default: ad_policy.json in the content folder)")
                          ->type_name("FILE")
                          ->check(readablePolicy());
    app.add_option("SCRIPT", scripts, "scenario scripts, run in order in one game")->type_name("");
    if (auto code = parseArguments(app, args)) return *code;
    if (dataOpt->count()) o.dataDir = dataDir;
    if (policyOpt->count()) o.adPolicy = adPolicy;
    if (scripts.empty()) return badArguments(app, "no script given");
    if (o.dataDir) {
        if (auto code = requireDataFolder("sandcrest sim", *o.dataDir)) return *code;
        if (auto code = claimDataFolder("sandcrest sim", *o.dataDir, 2)) return *code;
    }
    Runner runner(o);
    return runner.run(scripts);
}

namespace {

// `dir` is set only when --data-dir was given, so that prefsMain can hand chooseDataDir either the
// user's folder or none. A returned code ends the run.
std::optional<int> parsePrefs(const std::vector<std::string>& args, std::optional<std::filesystem::path>& dir) {
    std::string folder;
    CLI::App app{"Prints every saved key with its kind and value, one a line, escaped (\\n, \\t, \\xHH; a space in a key as \\s).\nReads the store without changing or moving any file; a damaged store is reported on\nstandard error with exit code 1.", "sandcrest prefs"};
    setUpCommand(app, dataFolderNote());
    auto* dataOpt = app.add_option("--data-dir", folder, "the data folder to read")->type_name("D");
    if (auto code = parseArguments(app, args)) return code;
    if (dataOpt->count()) dir = folder;
    return std::nullopt;
}

}  // namespace

int prefsMain(const std::vector<std::string>& args) {
    std::optional<std::filesystem::path> dir;
    if (auto code = parsePrefs(args, dir)) return *code;
    auto folder = sc::chooseDataDir(dir);
    // A folder not made yet is an install never played (no keys); a file in its place is a mistake.
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (dir && !fs::is_directory(status) && ec != std::errc::no_such_file_or_directory) {
        std::fprintf(stderr, "sandcrest prefs: cannot read the data folder %s: %s\n",
                     escapeForLine(folder.string(), false).c_str(), ec ? ec.message().c_str() : "not a folder");
        return 2;
    }
    return listSavedKeys(folder / sc::kPreferenceFileName, std::cout, std::cerr);
}

namespace {

const char* kPlayAbout = R"(The game in a window: mouse or touch on the menus, arrows or WASD to drive,
space to brake, a game controller too. F1 shows the debug overlay. Without a
display it says so and plays a short demo headless (or the --script headless).
The debug log goes to sandcrest.log in the data folder (--verbose echoes it).)";

// What parsePlay read from the command line. An empty optional means the option was not given, and
// the other fields start at their defaults. `script` decides the mode: with it a scenario runs,
// without it the game or the demo.
struct PlayArgs {
    std::optional<std::string> dataDir, script, screenshot, adPolicy;
    int width = 1280, height = 720;
    bool fullscreen = false, mute = false, vsync = true, quiet = false, verbose = false, stats = false, overlay = false;
};

// Why "WxH" is not a window size ("" when it is one); a size is stored in `p` when given.
std::string sizeProblem(const std::string& v, PlayArgs* p = nullptr) {
    // Digits, "x", digits; a side past int's range is out of range, never undefined.
    auto side = [](std::string_view text, int& out) {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return !text.empty() && ec == std::errc() && end == text.data() + text.size() && out >= 64 && out <= 16384;
    };
    const std::size_t x = v.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !side(std::string_view(v).substr(0, x), w) || !side(std::string_view(v).substr(x + 1), h))
        return "WIDTHxHEIGHT between 64 and 16384, not \"" + v + "\"";
    if (p) {
        p->width = w;
        p->height = h;
    }
    return "";
}

// Returns an exit code when the arguments end the run (help, a mistake).
std::optional<int> parsePlay(const std::vector<std::string>& args, PlayArgs& p) {
    std::string dataDir, script, screenshot, size;
    bool noVsync = false;
    CLI::App app{kPlayAbout, "sandcrest play"};
    setUpCommand(app, "See docs/playing.md for the controls.\n\n" + dataFolderNote());
    auto* dataOpt = app.add_option("--data-dir", dataDir, "use this data folder (default: the player's, below)")->type_name("D");
    auto* scriptOpt = app.add_option("--script", script,
                                     "run a scenario script in the window instead (a temporary data folder unless "
                                     "--data-dir)")
                          ->type_name("FILE");
    auto* shotOpt = app.add_option("--screenshot", screenshot, "with --script: write the last frame as a PNG")
                        ->type_name("OUT.png")
                        ->needs(scriptOpt);
    auto* sizeOpt = app.add_option("--size", size, "window size (default 1280x720)")
                        ->type_name("WxH")
                        ->check(CLI::Validator([](std::string& v) { return sizeProblem(v); }, ""));
    app.add_flag("--fullscreen", p.fullscreen, "fill the screen");
    app.add_flag("--mute", p.mute, "no sound");
    app.add_flag("--no-vsync", noVsync, "do not wait for the display between frames");
    app.add_flag("--quiet", p.quiet, "with --script: do not echo the debug log");
    app.add_flag("--verbose", p.verbose, "echo the debug log too (the window and the demo)");
    app.add_flag("--stats", p.stats, "print frame times at exit");
    app.add_flag("--overlay", p.overlay, "open with the debug overlay (F1) and the mediation debugger");
    std::string adPolicy;
    auto* policyOpt = app.add_option("--ad-policy", adPolicy, "the ad policy file (default: ad_policy.json in the content folder)")
                          ->type_name("FILE")
                          ->check(readablePolicy());
    if (auto code = parseArguments(app, args)) return code;
    if (dataOpt->count()) p.dataDir = dataDir;
    if (scriptOpt->count()) p.script = script;
    if (shotOpt->count()) p.screenshot = screenshot;
    if (policyOpt->count()) p.adPolicy = adPolicy;
    p.vsync = !noVsync;
    if (sizeOpt->count()) sizeProblem(size, &p);
    return std::nullopt;
}

// No window: the script through the headless runner.
int playHeadless(const PlayArgs& p, const std::string& contentDir) {
    // The options are turned back into sim's own words, so the script runs through the same code
    // as `sandcrest sim`. Window options such as --size have no counterpart there and are left
    // out. p.script must be set, since it is dereferenced below.
    std::vector<std::string> simArgs;
    if (p.dataDir) simArgs.insert(simArgs.end(), {"--data-dir", *p.dataDir});
    if (p.adPolicy) simArgs.insert(simArgs.end(), {"--ad-policy", *p.adPolicy});
    if (p.quiet) simArgs.push_back("--quiet");
    simArgs.push_back(*p.script);
    int code = simMain(simArgs, contentDir);
    if (p.screenshot) {
        std::cout << "sandcrest play: no screenshot without a window\n";
        // A screenshot that was asked for and not made fails a passing run, but a 1 or 2 from the
        // script itself is kept.
        if (code == 0) code = 1;
    }
    return code;
}

// The window and the demo keep the debug log in the data folder.
std::unique_ptr<sc::LogFile> openPlayLog(const std::optional<std::string>& dataDir) {
    auto file = std::make_unique<sc::LogFile>(sc::resolveDataDir(dataDir) / kPlayLogName);
    if (!file->ok()) {
        std::cerr << "sandcrest play: cannot write the log " << escapeForLine(file->path().string(), false) << " ("
                  << escapeForLine(file->problem(), false)
                  << "); it is not kept\n";
        return nullptr;
    }
    return file;
}

#ifdef SANDCREST_HAVE_FRONTEND
int playScript(frontend::Frontend& window, const PlayArgs& p, const std::string& contentDir) {
    RunnerOptions o;
    o.contentDir = contentDir;
    o.dataDir = p.dataDir;
    o.quiet = p.quiet;
    o.adPolicy = p.adPolicy;
    o.onSession = [&window](game::GameSession& s) { window.attach(s.engine()); };
    Runner runner(o);
    int code = runner.run({*p.script});
    if (p.screenshot) {
        if (window.screenshot(*p.screenshot)) {
            std::cout << "screenshot: " << escapeForLine(*p.screenshot, false) << "\n";
        } else {
            std::cout << "sandcrest play: could not write the screenshot " << escapeForLine(*p.screenshot, false) << "\n";
            if (code == 0) code = 1;
        }
    }
    window.detach();
    return code;
}

// The player's own game, with a session built here instead of by a runner. It uses the resolved
// data folder, and an ad policy that was not given is passed on as an empty string.
int playWindow(frontend::Frontend& window, const PlayArgs& p, const std::string& contentDir) {
    game::GameSession session(game::SessionConfig{contentDir, sc::resolveDataDir(p.dataDir), p.adPolicy.value_or("")});
    // Only a player's window opens addresses for real (https only, no shell); runs
    // driven by a script record them and open nothing.
    session.engine().setUrlOpener([](const std::string& url) { sc::openUrlWithSystem(url); });
    int code = 0;
    // The window plays only a session that launched; otherwise the player gets the message and
    // exit code 1.
    if (!session.launch()) {
        std::cerr << "sandcrest play: the game could not launch: its content is missing or refused (see the log)\n";
        code = 1;
    } else {
        code = window.play(session.engine());
    }
    // Clears the echo playMain may have set, while the session still exists; it is destroyed only
    // at the return.
    sc::Log::setEcho(nullptr);
    return code;
}
#endif

// The window, the demo (its log) and a script given --data-dir write the data
// folder; a second game on it is told the game is already running, in a box on
// the desktop when there is one and on standard error.
std::optional<int> claimPlayFolder(const PlayArgs& p) {
    if (p.script && !p.dataDir) return std::nullopt;  // a fresh temporary folder
    const std::filesystem::path folder = sc::chooseDataDir(p.dataDir);
    if (sc::lockDataFolder(folder).state != sc::DataFolderLock::State::InUse) {
        return claimDataFolder("sandcrest play", folder, 1);  // held now, or its warning
    }
    std::fprintf(stderr, "sandcrest play: the game is already running on the data folder %s\n",
                 escapeForLine(folder.string(), false).c_str());
#ifdef SANDCREST_HAVE_FRONTEND
    if (!p.script) {
        frontend::showMessage("Sandcrest", "Sandcrest is already running.\n\nSwitch to its window, or close it "
                                           "before starting the game again.");
    }
#endif
    return 1;
}

// A script run on a named folder is a test, refused as `sim` refuses it when the
// folder cannot be used. The player's game starts anyway, its keys kept in
// memory for this game only, and says so.
std::optional<int> checkPlayFolder(const PlayArgs& p) {
    if (p.script) {
        if (p.dataDir) return requireDataFolder("sandcrest play", *p.dataDir);
        return std::nullopt;
    }
    const std::filesystem::path folder = sc::chooseDataDir(p.dataDir);
    if (const std::string why = sc::createDataDir(folder); !why.empty()) {
        std::fprintf(stderr,
                     "sandcrest play: cannot use the data folder %s: %s; the game's progress is kept only until it "
                     "quits\n",
                     escapeForLine(folder.string(), false).c_str(), escapeForLine(why, false).c_str());
    }
    return std::nullopt;
}

}  // namespace

int playMain(const std::vector<std::string>& args, const std::string& contentDir) {
    PlayArgs p;
    if (auto code = parsePlay(args, p)) return *code;
    if (auto code = checkPlayFolder(p)) return *code;
    if (auto code = claimPlayFolder(p)) return *code;
    // A script echoes the log as `sim` does; the window and the demo write it to a file.
    const bool echo = p.script ? !p.quiet : p.verbose;
    std::unique_ptr<sc::LogFile> logFile = p.script ? nullptr : openPlayLog(p.dataDir);
    if (echo) {
        // The window's own start-up lines (display, renderer, sound) come before the game's.
        sc::Log::setEcho([](const sc::LogLine& l) {
            const char* prefix = l.level == sc::LogLevel::Error ? "error: " : l.level == sc::LogLevel::Warning ? "warning: " : "";
            std::printf("%s%s\n", prefix, l.text.c_str());
        });
    }
#ifdef SANDCREST_HAVE_FRONTEND
    frontend::Options fo;
    fo.contentDir = contentDir;
    fo.width = p.width;
    fo.height = p.height;
    fo.fullscreen = p.fullscreen;
    fo.mute = p.mute;
    fo.vsync = p.vsync;
    fo.stats = p.stats;
    fo.overlay = p.overlay;
    std::string why;
    std::unique_ptr<frontend::Frontend> window = frontend::Frontend::open(fo, why);
    if (window) {
        int code = p.script ? playScript(*window, p, contentDir) : playWindow(*window, p, contentDir);
        if (p.stats) std::cout << "stats: " << window->statsLine() << "\n";
        return code;
    }
    std::cout << "sandcrest: " << escapeForLine(why, false) << "; playing " << (p.script ? "the script" : "the demo") << " headless\n";
#else
    std::cout << "sandcrest: no window front-end in this build; playing " << (p.script ? "the script" : "the demo")
              << " headless\n";
#endif
    std::cout.flush();
    sc::Log::setEcho(nullptr);
    if (p.script) return playHeadless(p, contentDir);
    return playDemo(contentDir, p.verbose, logFile.get());
}

}  // namespace cli
