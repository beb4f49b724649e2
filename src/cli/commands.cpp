#include "cli/commands.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "cli/sim/runner.h"
#include "engine/io/data_dir.h"
#include "engine/io/preference_store.h"

namespace cli {

std::string mainHelp() {
    return R"(sandcrest - an off-road driving game

Usage:
  sandcrest play [--data-dir D] [--script FILE] [--screenshot OUT.png]
        the game in a window (mouse, keyboard, gamepad); without a display it
        plays a short demo headless and says so
  sandcrest sim [options] SCRIPT...
        the game headless, driven by scenario scripts (see sandcrest sim --help)
  sandcrest prefs [--data-dir D]
        prints every saved key with its kind and value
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

int playMain(const std::vector<std::string>& args, const std::string& contentDir) {
    // Until the window front-end is built, `play` runs the demo scenario headless.
    std::vector<std::string> simArgs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data-dir" && i + 1 < args.size()) {
            simArgs.push_back("--data-dir");
            simArgs.push_back(args[++i]);
        }
    }
    std::cout << "sandcrest: no window front-end in this build; playing the demo headless\n";
    simArgs.push_back(contentDir + "/scenarios/demo.scn");
    return simMain(simArgs, contentDir);
}

}  // namespace cli
