#pragma once
// `sandcrest play`: the game in a window. The only way the programs reach the
// window front-end (SDL2, OpenGL 3.3 core, Dear ImGui, SDL_mixer).
//
// - open() says why it cannot when there is no display: no DISPLAY or
//   WAYLAND_DISPLAY in the environment, or SDL cannot open a window or an
//   OpenGL 3.3 context. (SDL's offscreen driver is taken only when asked for by
//   SDL_VIDEODRIVER=offscreen.) No audio device is not a reason: the game then
//   runs silent.
// - play() runs the game in real time until the window closes or the game
//   quits: events, the player's input, one engine tick, then the frame. Losing
//   the focus or minimising sends the app to the background; coming back
//   returns it (unless a full-screen ad holds it there).
// - attach() is for scenario scripts: the window draws after every frame the
//   engine runs, takes no player input and ignores focus; the script decides.
// - screenshot() draws the current state and writes exactly that picture.
#include <memory>
#include <string>

namespace sc {
class Engine;
}

namespace frontend {

struct Options {
    std::string contentDir;  // fonts, sprites and sounds are looked up here
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool mute = false;
    bool stats = false;   // collect frame times (statsLine())
    bool vsync = true;    // interactive play only; scripts draw as fast as they run
    bool hidden = false;  // no window on screen (benchmarks, tests)
    bool overlay = false; // open with the debug overlay (F1) showing
};

class Frontend {
public:
    static std::unique_ptr<Frontend> open(const Options& options, std::string& whyNot);
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // The engine's build list must be launched already. Returns 0.
    int play(sc::Engine& engine);

    void attach(sc::Engine& engine);
    void detach();
    // The player closed the window while a script ran (drawing has stopped).
    bool closed() const;

    // Draws the attached engine's state now.
    void drawNow();
    // Draws the attached engine's state and writes that frame to `pngPath`.
    bool screenshot(const std::string& pngPath);

    // "frames N, frame ms mean ... (W x H, RENDERER)"; empty without --stats.
    std::string statsLine() const;
    // The GL renderer's name, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string renderer() const;

    struct Impl;

private:
    explicit Frontend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace frontend
