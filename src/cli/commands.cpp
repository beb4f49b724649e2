#include "cli/commands.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/sim/runner.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/io/open_url.h"
#include "engine/io/preference_store.h"
#include "game/game.h"

#ifdef SANDCREST_HAVE_FRONTEND
#include "frontend/frontend.h"
#endif

namespace cli {

std::string mainHelp() {
    return R"(sandcrest - an off-road driving game

Usage:
  sandcrest play [--data-dir D] [--script FILE [--screenshot OUT.png]] [...]
        the game in a window (mouse, keyboard, gamepad); without a display it
        plays a short demo headless and says so (see sandcrest play --help)
  sandcrest sim [options] SCRIPT...
        the game headless, driven by scenario scripts (see sandcrest sim --help)
  sandcrest prefs [--data-dir D]
        prints every saved key with its kind and value
  sandcrest soak [--sessions N] [--seed S] [--data-dir D] [--kills N] [...]
        random headless sessions with the game's invariants checked after every
        frame, or the crash test of the saved keys (see sandcrest soak --help)
  sandcrest --help
        this text

Data folder: --data-dir D, else $SANDCREST_DATA_DIR, else $XDG_DATA_HOME/sandcrest
(default ~/.local/share/sandcrest). `sim` uses a fresh temporary folder unless
--data-dir is given.
)";
}

std::string simHelp() {
    return R"(sandcrest sim [options] SCRIPT...

Runs the game headless from a launch (build index 0) and executes each script
line by line, echoing the debug log. Exit code 0 when every expectation held,
1 when one failed, 2 when a script is malformed (the run stops at that line).
The last line printed is "N passed, N failed".

Options:
  --data-dir D   use (and keep) this data folder
  --seed N       seed of the engine's random draws (default 1)
  --fps N        frame slots per second of real time (default 60)
  --quiet        do not echo the debug log
  --stats        print "stats: frames N, simulated S s, wall W s" at exit
  --ad-policy F  the ad policy file (default: ad_policy.json in the content folder)

Script language (one command a line, # starts a comment, "quoted strings"):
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
See docs/scenarios.md for the whole language with examples.
)";
}

std::string findContentDir(const char* argv0, const char* builtIn) {
    if (const char* env = std::getenv("SANDCREST_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::weakly_canonical(std::filesystem::path(argv0), ec).parent_path();
    for (auto p : {exe / "content", exe.parent_path() / "content", exe.parent_path().parent_path() / "content"}) {
        if (std::filesystem::exists(p / "scenes" / "build.json", ec)) return p.string();
    }
    return builtIn;
}

int simMain(const std::vector<std::string>& args, const std::string& contentDir) {
    RunnerOptions o;
    o.contentDir = contentDir;
    std::vector<std::string> scripts;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= args.size()) {
                std::cerr << "sandcrest sim: " << a << " needs " << what << "\n";
                std::exit(2);
            }
            return args[++i];
        };
        auto num = [&](const char* what) -> long long {
            std::string v = value(what);
            try {
                std::size_t used = 0;
                long long n = std::stoll(v, &used);
                if (used == v.size()) return n;
            } catch (...) {
            }
            std::cerr << "sandcrest sim: " << a << " needs " << what << ", not \"" << v << "\"\n";
            std::exit(2);
        };
        if (a == "--help" || a == "-h") {
            std::cout << simHelp();
            return 0;
        } else if (a == "--data-dir") {
            o.dataDir = value("a folder");
        } else if (a == "--ad-policy") {
            o.adPolicy = value("a file");
        } else if (a == "--seed") {
            o.seed = static_cast<std::uint64_t>(num("a number"));
        } else if (a == "--fps") {
            long long f = num("a number of frames per second");
            if (f <= 0 || f > 10000) {
                std::cerr << "sandcrest sim: --fps must be between 1 and 10000\n";
                return 2;
            }
            o.fps = static_cast<int>(f);
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << "sandcrest sim: unknown option " << a << " (see sandcrest sim --help)\n";
            return 2;
        } else {
            scripts.push_back(a);
        }
    }
    if (scripts.empty()) {
        std::cerr << "sandcrest sim: no script given (see sandcrest sim --help)\n";
        return 2;
    }
    Runner runner(o);
    return runner.run(scripts);
}

int prefsMain(const std::vector<std::string>& args) {
    std::optional<std::filesystem::path> dir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data-dir" && i + 1 < args.size()) dir = args[++i];
        else if (args[i] == "--help" || args[i] == "-h") {
            std::cout << "sandcrest prefs [--data-dir D]: prints every saved key with its kind and value\n";
            return 0;
        } else {
            std::cerr << "sandcrest prefs: unknown argument " << args[i] << "\n";
            return 2;
        }
    }
    auto folder = sc::resolveDataDir(dir);
    sc::PreferenceStore store(folder / sc::kPreferenceFileName);
    for (const auto& e : store.all()) {
        const char* kind = e.kind == sc::PreferenceStore::Kind::Int     ? "int"
                           : e.kind == sc::PreferenceStore::Kind::Float ? "float"
                                                                        : "string";
        std::cout << e.key << " " << kind << " " << e.text << "\n";
    }
    return 0;
}

namespace {

std::string playHelp() {
    return R"(sandcrest play [options]

The game in a window: mouse or touch on the menus, arrows or WASD to drive,
space to brake, a game controller too. F1 shows the debug overlay. Without a
display it says so and plays a short demo headless (or the --script headless).

Options:
  --data-dir D         use this data folder (default: the player's, see --help)
  --script FILE        run a scenario script in the window instead of playing;
                       it uses a fresh temporary data folder unless --data-dir
  --screenshot OUT.png with --script: write the last frame as a PNG
  --size WxH           window size (default 1280x720)
  --fullscreen         fill the screen
  --mute               no sound
  --no-vsync           do not wait for the display between frames
  --quiet              with --script: do not echo the debug log
  --stats              print frame times at exit
  --overlay            open with the debug overlay (F1) and the mediation inspector
  --ad-policy FILE     the ad policy file (default: ad_policy.json in the content folder)
See docs/playing.md for the controls.
)";
}

struct PlayArgs {
    std::optional<std::string> dataDir, script, screenshot, adPolicy;
    int width = 1280, height = 720;
    bool fullscreen = false, mute = false, vsync = true, quiet = false, stats = false, overlay = false;
};

// Returns an exit code when the arguments end the run (help, a mistake).
std::optional<int> parsePlay(const std::vector<std::string>& args, PlayArgs& p) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                std::cerr << "sandcrest play: " << a << " needs " << what << "\n";
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            std::cout << playHelp();
            return 0;
        } else if (a == "--data-dir" || a == "--script" || a == "--screenshot" || a == "--ad-policy") {
            auto v = value(a == "--data-dir" ? "a folder" : "a file");
            if (!v) return 2;
            (a == "--data-dir" ? p.dataDir : a == "--script" ? p.script : a == "--screenshot" ? p.screenshot : p.adPolicy) = *v;
        } else if (a == "--size") {
            auto v = value("a size like 1280x720");
            if (!v) return 2;
            int w = 0, h = 0;
            char x = 0, extra = 0;
            if (std::sscanf(v->c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 64 || h < 64 ||
                w > 16384 || h > 16384) {
                std::cerr << "sandcrest play: --size needs WIDTHxHEIGHT between 64 and 16384, not \"" << *v << "\"\n";
                return 2;
            }
            p.width = w;
            p.height = h;
        } else if (a == "--fullscreen") {
            p.fullscreen = true;
        } else if (a == "--mute") {
            p.mute = true;
        } else if (a == "--no-vsync") {
            p.vsync = false;
        } else if (a == "--quiet") {
            p.quiet = true;
        } else if (a == "--stats") {
            p.stats = true;
        } else if (a == "--overlay") {
            p.overlay = true;
        } else {
            std::cerr << "sandcrest play: unknown argument " << a << " (see sandcrest play --help)\n";
            return 2;
        }
    }
    if (p.screenshot && !p.script) {
        std::cerr << "sandcrest play: --screenshot needs --script (the picture is the script's last frame)\n";
        return 2;
    }
    return std::nullopt;
}

// No window: the script, or the demo, through the headless runner.
int playHeadless(const PlayArgs& p, const std::string& contentDir) {
    std::vector<std::string> simArgs;
    if (p.dataDir) simArgs.insert(simArgs.end(), {"--data-dir", *p.dataDir});
    if (p.adPolicy) simArgs.insert(simArgs.end(), {"--ad-policy", *p.adPolicy});
    if (p.quiet) simArgs.push_back("--quiet");
    simArgs.push_back(p.script ? *p.script : contentDir + "/scenarios/demo.scn");
    int code = simMain(simArgs, contentDir);
    if (p.screenshot) {
        std::cout << "sandcrest play: no screenshot without a window\n";
        if (code == 0) code = 1;
    }
    return code;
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
            std::cout << "screenshot: " << *p.screenshot << "\n";
        } else {
            std::cout << "sandcrest play: could not write the screenshot " << *p.screenshot << "\n";
            if (code == 0) code = 1;
        }
    }
    window.detach();
    return code;
}

int playWindow(frontend::Frontend& window, const PlayArgs& p, const std::string& contentDir) {
    game::GameSession session(game::SessionConfig{contentDir, sc::resolveDataDir(p.dataDir), p.adPolicy.value_or("")});
    // Only a player's window opens addresses for real (https only, no shell); runs
    // driven by a script record them and open nothing.
    session.engine().setUrlOpener([](const std::string& url) { sc::openUrlWithSystem(url); });
    int code = 0;
    if (!session.launch()) {
        std::cerr << "sandcrest play: the game could not launch: its content is missing or refused (see the log)\n";
        code = 1;
    } else {
        code = window.play(session.engine());
    }
    sc::Log::setEcho(nullptr);
    return code;
}
#endif

}  // namespace

int playMain(const std::vector<std::string>& args, const std::string& contentDir) {
    PlayArgs p;
    if (auto code = parsePlay(args, p)) return *code;
    if (!p.quiet) {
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
    std::cout << "sandcrest: " << why << "; playing " << (p.script ? "the script" : "the demo") << " headless\n";
#else
    std::cout << "sandcrest: no window front-end in this build; playing " << (p.script ? "the script" : "the demo")
              << " headless\n";
#endif
    std::cout.flush();
    sc::Log::setEcho(nullptr);
    return playHeadless(p, contentDir);
}

}  // namespace cli
