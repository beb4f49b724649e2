#include "frontend/frontend.h"

#include <SDL.h>
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/io/preference_store.h"
#include "engine/physics/physics_world.h"
#include "frontend/app_focus.h"
#include "frontend/audio/sound.h"
#include "frontend/audio/sound_gains.h"
#include "frontend/audio/sound_loops.h"
#include "frontend/debug/debug_overlay.h"
#include "frontend/debug/debug_overlay_ads.h"
#include "frontend/debug/frame_stats.h"
#include "frontend/input/drive_controls.h"
#include "frontend/input/drive_input.h"
#include "frontend/input/vehicle_link.h"
#include "frontend/input/window_keys.h"
#include "frontend/render/camera_view.h"
#include "frontend/render/effects.h"
#include "frontend/render/gl.h"
#include "frontend/render/model_loader.h"
#include "frontend/render/scene_renderer.h"
#include "frontend/render/screenshot.h"
#include "frontend/ui/ad_surface.h"
#include "frontend/ui/ad_view.h"
#include "frontend/ui/canvas.h"
#include "frontend/ui/canvas_view.h"
#include "frontend/ui/key_hint.h"
#include "frontend/ui/ui_assets.h"
#include "frontend/ui/ui_renderer.h"
#include "game/state/desktop_keys.h"

namespace frontend {

namespace {

// Seconds from SDL's high-resolution counter. Its zero point is arbitrary, so only differences
// between two calls mean anything.
double now() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

// A variable that is set but empty counts as not set, so DISPLAY="" is treated as no display.
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// An offscreen colour + depth target the size of the drawable: a frame that is
// to be read back is drawn here and copied to the window, so a screenshot reads
// what was drawn even when the window is covered or hidden. Other frames go
// straight to the window (the copy costs a few milliseconds in software).
struct FrameTarget {
    // An fbo of 0 means nothing is allocated. The size is compared only when fbo is non-zero, so
    // release() can leave w and h as they are.
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0;

    // Needs the GL context to be current. Storage is rebuilt only when the size changes, so
    // repeated screenshots at one size reuse it; afterwards the window's framebuffer is bound
    // again, and the caller binds fbo itself.
    void ensure(int width, int height) {
        if (fbo && width == w && height == h) return;
        release();
        w = width;
        h = height;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // With no names held this makes no GL calls, so shutdown() can use it even when no context was
    // ever created.
    void release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
    }
};

// A frame read back from the GPU, rows bottom to top.
struct Capture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rows;
};

#if defined(__SANITIZE_ADDRESS__)
// Mesa unloads its driver when the display closes, and the leak checker, which
// runs at exit, then cannot name the driver's own allocations to excuse them.
// Sanitizer builds keep the already loaded driver mapped to the end.
void keepGlDriverLoaded() {
    // Walks the shared objects loaded in the process; the callback returns 0 to go on to the next
    // one.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // An object may come without a name, and a std::string cannot be built from null.
            std::string name = info->dlpi_name ? info->dlpi_name : "";
            // The suffix is 7 characters long, and the size test keeps size() - 7 from wrapping
            // round on shorter names. RTLD_NOLOAD loads nothing new; together with RTLD_NODELETE
            // it marks the library already in memory so that it stays mapped.
            if (name.size() > 7 && name.compare(name.size() - 7, 7, "_dri.so") == 0)
                dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void keepGlDriverLoaded() {}
#endif

void drawRain(ImDrawList* dl, float w, float h, double t, unsigned streaks) {
    for (unsigned i = 0; i < streaks; ++i) {
        unsigned k = i * 2654435761u;
        float x = static_cast<float>(k % 10007) / 10007.0f * (w + 60);
        float speed = 900 + static_cast<float>((k >> 8) % 500);
        float len = 16 + static_cast<float>((k >> 4) % 16);
        float phase = static_cast<float>((k >> 12) % 1000);
        float y = std::fmod(phase + static_cast<float>(t) * speed, h + len) - len;
        // A whole-pixel width is drawn as one textured quad; a fractional one
        // takes three times the triangles, which a software renderer pays for.
        dl->AddLine(ImVec2(x, y), ImVec2(x - len * 0.25f, y + len), IM_COL32(200, 212, 235, 90), 2.0f);
    }
}

}  // namespace

struct Frontend::Impl {
    Options opt;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    ImGuiContext* imgui = nullptr;
    std::string rendererName;
    UiFonts fonts;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<ModelCache> models;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<UiRenderer> ui;
    Effects effects;
    std::unique_ptr<Sound> sound;
    FrameTarget target;

    DesktopSettings::Values desk;  // read once a frame (followDesktopSettings)
    bool fullScreenPref = false;   // the stored full-screen choice last applied
    CanvasView canvas;
    KeyHint keyHint;
    DriveControls controls;
    DriveMapper mapper;
    AdView adView;
    DebugOverlay overlay;
    std::unique_ptr<DriveTarget> drive;
    std::unique_ptr<AdSurface> ads;
    SDL_GameController* pad = nullptr;

    // The bound engine, not owned. Null means unbound, which is what the public drawing calls test
    // before they touch it.
    sc::Engine* engine = nullptr;
    // The handlers found on the engine at bind(). The new hooks call them first, and unbind() puts
    // them back.
    std::function<void()> prevAfterFrame;
    std::function<void(const std::string&, float)> prevOnPlay;
    bool interactive = false;
    bool closed = false;
    // Shows the driving controls even when nothing is being driven; F2 switches it in interactive
    // play.
    bool previewControls = false;
    AppFocus focus;
    // Follows the window's state in both modes, but only play() acts on it, by skipping the
    // drawing.
    bool minimized = false;
    DriveInput input;     // what the vehicle gets
    DriveInput onScreen;  // what the on-screen controls gave in the last frame

    FrameStats stats;
    // Start of the span that lastDrawMs measures. Whoever calls render() sets it first.
    double lastFrameStart = 0;
    double lastFrameMs = 0, lastDrawMs = 0, lastSwapMs = 0;

    bool init(std::string& why);
    void shutdown();
    void bind(sc::Engine& e, bool isInteractive);
    void unbind();
    bool pumpEvents();
    void windowEvent(const SDL_WindowEvent& w);
    void keyDown(const SDL_KeyboardEvent& k);
    KeyContext keyContext();
    void act(KeyAction a);
    void toggleFullScreen();
    void followDesktopSettings();
    void updateInput(double dt);
    void buildUi();
    bool modalOnTop();
    void feedPointerToScene(const Pointer& p, float displayW, float displayH);
    void render(bool present, Capture* capture);
    void scriptFrame();
    std::vector<std::string> status() const;
};

bool Frontend::Impl::init(std::string& why) {
    bool asked = envSet("SDL_VIDEODRIVER");
    if (!asked && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0 && SDL_Init(SDL_INIT_VIDEO) != 0) {
        why = std::string("cannot open the display: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string d = driver ? driver : "";
    if (!asked && (d == "offscreen" || d == "dummy")) {
        why = "no display (only SDL's " + d + " video driver is available)";
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // shadows darken each pixel once
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= opt.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (opt.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow("Sandcrest", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(64, opt.width),
                              std::max(64, opt.height), flags);
    if (!window) {
        why = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    gl = SDL_GL_CreateContext(window);
    if (!gl) {
        why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window, gl);
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    rendererName = name ? name : "unknown";

    IMGUI_CHECKVERSION();
    imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    fonts.load(std::filesystem::path(opt.contentDir));
    ImGui_ImplSDL2_InitForOpenGL(window, gl);
    ui = std::make_unique<UiRenderer>();

    textures = std::make_unique<TextureCache>(std::filesystem::path(opt.contentDir));
    models = std::make_unique<ModelCache>(std::filesystem::path(opt.contentDir), *textures);
    scene = std::make_unique<SceneRenderer>(*textures, *models);
    sound = std::make_unique<Sound>(std::filesystem::path(opt.contentDir), !opt.mute);
    for (int i = 0; i < SDL_NumJoysticks() && !pad; ++i)
        if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
    sc::Log::info("Window " + std::to_string(opt.width) + "x" + std::to_string(opt.height) + " on " + d + ", " +
                  rendererName + ", font " + fonts.face() + (fonts.titleFace().empty() ? "" : ", titles " + fonts.titleFace()) + ", " + sound->status());
    return true;
}

// Copes with an Impl that init() left half built, since each handle is tested or may be null. GL
// objects go while the context is still current, then the context, then the window it belongs to.
void Frontend::Impl::shutdown() {
    // Comes first because the engine's hooks hold `this` and use the sound and the renderers freed
    // below.
    unbind();
    if (gl) SDL_GL_MakeCurrent(window, gl);
    target.release();
    scene.reset();
    models.reset();
    textures.reset();
    if (imgui) {
        ImGui::SetCurrentContext(imgui);
        // The UI renderer and the SDL backend go before the ImGui context they were set up with.
        ui.reset();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(imgui);
        imgui = nullptr;
    }
    sound.reset();
    if (pad) SDL_GameControllerClose(pad);
    pad = nullptr;
    // Must come before the context and display close, as it can only pin a driver that is still
    // loaded.
    keepGlDriverLoaded();
    if (gl) SDL_GL_DeleteContext(gl);
    gl = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_Quit();
}

void Frontend::Impl::bind(sc::Engine& e, bool isInteractive) {
    unbind();
    engine = &e;
    interactive = isInteractive;
    drive = makeDriveTarget(e);
    effects.clear();
    ads = makeAdSurface(e);
    // A player in the window closes full-screen ads; a script keeps its own defaults.
    if (interactive) ads->setAttended(true);
    // The window opens full screen with --fullscreen, else as the stored choice
    // says (applied on the first frame); a later change of the choice applies at once.
    desk = desktopSettings();
    fullScreenPref = opt.fullscreen ? desk.fullScreen : false;
    overlay = DebugOverlay{};
    if (opt.overlay) overlay.toggle();
    overlay.addSection("Vehicle", [this](std::vector<std::string>& lines) {
        if (drive) drive->debugLines(lines);
    });
    overlay.addSection("Ads", [this](std::vector<std::string>& lines) {
        if (ads) ads->debugLines(lines);
    });
    overlay.addWindow("Mediation debugger", [this] {
        MediationSnapshot s = MediationDebugger::snapshot(engine->realtimeSinceStartup());
        if (ads) ads->inspect(s);
        drawMediationDebugger(s);
    });
    prevOnPlay = e.audio().onPlay;
    e.audio().onPlay = [this](const std::string& clip, float volume) {
        if (prevOnPlay) prevOnPlay(clip, volume);
        if (sound) sound->play(clip, desk.effects, volume);
    };
    if (!interactive) {
        SDL_GL_SetSwapInterval(0);  // a script runs as fast as it draws
        prevAfterFrame = e.afterFrame;
        e.afterFrame = [this] {
            if (prevAfterFrame) prevAfterFrame();
            scriptFrame();
        };
    }
    lastFrameStart = now();
}

// Does nothing when unbound, so bind(), play(), detach() and shutdown() can call it without
// checking first.
void Frontend::Impl::unbind() {
    if (!engine) return;
    // The engine may already be gone (the program tore it down first).
    if (sc::Engine::exists() && &sc::Engine::current() == engine) {
        engine->audio().onPlay = prevOnPlay;
        if (!interactive) engine->afterFrame = prevAfterFrame;
    }
    prevOnPlay = nullptr;
    prevAfterFrame = nullptr;
    drive.reset();
    ads.reset();
    engine = nullptr;
}

// Runs in two steps: the minimised flag is kept for both modes, then, in interactive play only,
// AppFocus decides whether the app's background state changes.
void Frontend::Impl::windowEvent(const SDL_WindowEvent& w) {
    std::optional<WindowChange> c;
    switch (w.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: c = WindowChange::FocusLost; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: c = WindowChange::FocusGained; break;
        case SDL_WINDOWEVENT_MINIMIZED: c = WindowChange::Minimised; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: c = WindowChange::Restored; break;
        default: return;
    }
    // Focus changes leave the flag alone: a window can lose focus while it is still visible and
    // must go on being drawn.
    minimized = *c == WindowChange::Minimised ? true : *c == WindowChange::Restored ? false : minimized;
    // A script decides when the app is in the background, not the window.
    if (!interactive || !engine) return;
    // AppFocus is told whether a full-screen ad is up, and an empty answer means the engine is not
    // asked for anything.
    if (auto background = focus.change(*c, ads && ads->fullScreenAd())) engine->requestBackground(*background);
}

void Frontend::Impl::keyDown(const SDL_KeyboardEvent& k) {
    if (k.repeat) return;
    act(keyAction(k.keysym.sym, keyContext()));
}

KeyContext Frontend::Impl::keyContext() {
    return {interactive, ImGui::GetIO().WantTextInput, canvas.editing(), modalOnTop()};
}

void Frontend::Impl::act(KeyAction a) {
    switch (a) {
        case KeyAction::None: break;
        case KeyAction::ToggleOverlay: overlay.toggle(); break;
        case KeyAction::PreviewControls: previewControls = !previewControls; break;
        case KeyAction::ToggleFullScreen: toggleFullScreen(); break;
        case KeyAction::NextScheme:
            if (drive) drive->setScheme(nextScheme(drive->scheme()));
            break;
        case KeyAction::NextView:
            if (drive) drive->nextView();
            break;
        case KeyAction::Back:
            if (engine) game::backKey(engine->world());
            break;
        case KeyAction::Pause:
            if (engine) game::pauseKey(engine->world());
            break;
    }
}

void Frontend::Impl::toggleFullScreen() {
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // F11 and the settings' full-screen choice are one setting.
    if (auto* p = sc::PreferenceStore::currentIfSet(); p && interactive) {
        p->setInt(DesktopSettings::kFullScreenKey, full ? 0 : 1);
        fullScreenPref = !full;
    }
}

// Once a frame: the volumes, the graphics detail and, for a player in the
// window, a full-screen choice changed in the settings.
void Frontend::Impl::followDesktopSettings() {
    desk = desktopSettings();
    scene->setLowDetail(desk.lowGraphics);
    if (!interactive || desk.fullScreen == fullScreenPref) return;
    fullScreenPref = desk.fullScreen;
    SDL_SetWindowFullscreen(window, desk.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// A full-screen ad or the consent form is up: no key, button or click reaches the game.
bool Frontend::Impl::modalOnTop() {
    if (engine && !engine->canvasLayout().screenCover().empty()) return true;
    return ads && (ads->fullScreenAd() || ads->consentForm());
}

// false when the player closed the window.
bool Frontend::Impl::pumpEvents() {
    ImGui::SetCurrentContext(imgui);
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                else windowEvent(e.window);
                break;
            case SDL_KEYDOWN: keyDown(e.key); break;
            case SDL_CONTROLLERDEVICEADDED:
                if (!pad) pad = SDL_GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
                    SDL_GameControllerClose(pad);
                    pad = nullptr;
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN: act(padButtonAction(e.cbutton.button, keyContext())); break;
            default: break;
        }
    }
    return open;
}

void Frontend::Impl::updateInput(double dt) {
    KeyState keys;
    PadState p;
    // Behind a full-screen ad the car gets nothing: keys and pad are the ad's.
    if (modalOnTop()) {
        input = mapper.update(keys, p, DriveInput{}, static_cast<float>(dt));
        return;
    }
    if (!ImGui::GetIO().WantTextInput) {
        const Uint8* k = SDL_GetKeyboardState(nullptr);
        keys.up = k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_W];
        keys.down = k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_S];
        keys.left = k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_A];
        keys.right = k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_D];
        keys.brake = k[SDL_SCANCODE_SPACE];
    }
    if (pad) {
        auto axis = [&](SDL_GameControllerAxis a) { return static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f; };
        auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
        p.connected = true;
        p.leftX = std::clamp(axis(SDL_CONTROLLER_AXIS_LEFTX), -1.0f, 1.0f);
        p.rightTrigger = std::clamp(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0.0f, 1.0f);
        p.leftTrigger = std::clamp(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT), 0.0f, 1.0f);
        p.a = button(SDL_CONTROLLER_BUTTON_A);
        p.b = button(SDL_CONTROLLER_BUTTON_B);
        p.dpadLeft = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        p.dpadRight = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    }
    input = mapper.update(keys, p, onScreen, static_cast<float>(dt));
}

void Frontend::Impl::buildUi() {
    ImGui::SetCurrentContext(imgui);  // other code in the process may keep its own
    SDL_GL_MakeCurrent(window, gl);
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    CanvasMapping map = CanvasMapping::forWindow(io.DisplaySize.x, io.DisplaySize.y);
    // The canvas takes the window's shape before anything is laid out this frame.
    engine->canvasLayout().setSize(map.canvasW, map.canvasH);

    Pointer p;
    if (interactive) {
        p.x = io.MousePos.x;
        p.y = io.MousePos.y;
        p.down = io.MouseDown[0];
        p.pressed = io.MouseClicked[0];
        p.released = io.MouseReleased[0];
        p.free = !io.WantCaptureMouse;
    } else {
        p.free = false;
    }
    // A full-screen ad or the consent form takes the pointer from everything below it.
    Pointer below = p;
    if (modalOnTop()) below.free = false;

    // Channels: 0 rain, 1 the driving controls, 2 the canvas, 3 the banners. The
    // controls lie under the canvas's panels (pause, results, loading), which
    // take the pointer where they are; elsewhere the controls are asked first.
    followDesktopSettings();
    ImDrawList* bg = ImGui::GetBackgroundDrawList();
    bg->ChannelsSplit(4);
    if (engine->render().rain) {
        bg->ChannelsSetCurrent(0);
        drawRain(bg, io.DisplaySize.x, io.DisplaySize.y, engine->realtimeSinceStartup(), desk.lowGraphics ? 90u : 260u);
    }
    std::vector<CanvasItem> items = collectCanvas(engine->world());
    bg->ChannelsSetCurrent(1);
    onScreen = {};
    if (drive && (drive->driving() || previewControls)) {
        Pointer forControls = below;
        if (takesPointer(items, map, p.x, p.y)) forControls.free = false;
        ScreenControls screen = controls.frame(drive->scheme(), map.reference(0.5f, 0), forControls,
                                               mapper.deviceSteer(), bg, fonts);
        onScreen.throttle = screen.throttle ? 1.0f : 0.0f;
        onScreen.brake = screen.brake ? 1.0f : 0.0f;
        onScreen.steer = drive->steering(screen);
        if (controls.pointerTaken()) below.free = false;
    }
    bg->ChannelsSetCurrent(2);
    canvas.frame(items, map, below, interactive, bg, fonts, *textures);
    keyHint.frame(*engine, map, bg, fonts);
    bg->ChannelsSetCurrent(3);
    if (ads) adView.frame(*ads, map, p, interactive, bg, ImGui::GetForegroundDrawList(), fonts);
    bg->ChannelsMerge();

    overlay.frame(status());
    ImGui::Render();
    feedPointerToScene(below, io.DisplaySize.x, io.DisplaySize.y);
}

// The pointer's horizontal movement is the "Mouse X" axis while the button is
// held, and a held pointer over a 3D object the canvas does not cover drags
// across it (the first collider the camera's ray through the pointer meets).
void Frontend::Impl::feedPointerToScene(const Pointer& p, float displayW, float displayH) {
    float dx = ImGui::GetIO().MouseDelta.x;
    if (!std::isfinite(dx)) dx = 0;
    // Written on each call, also as 0 when the button is up, so an old movement does not linger on
    // the axis. Ten pixels of movement give 1.0.
    sc::Input::setAxis(sc::Input::kMouseX, p.down ? dx * 0.1f : 0.0f);
    // Besides a blocked pointer this turns away an empty display, whose size is divided by below.
    if (!p.down || !p.free || canvas.pointerTaken() || displayW < 1 || displayH < 1) return;
    auto* physics = dynamic_cast<sc::PhysicsWorld*>(engine->physics());
    const sc::Camera* camera = pickCamera(engine->world());
    if (!physics || !camera) return;
    const sc::Object& eye = camera->gameObject();
    float t = std::tan(camera->fieldOfView * sc::kDeg2Rad * 0.5f);
    // Turns the pointer into a range of -1 to 1 with y upwards, then into a direction through the
    // camera's view. At (960, 180) in 1280 x 720 both are 0.5; with a 90 degree field of view t is
    // 1 and the local direction is (0.89, 0.5, 1) before it is normalised.
    float nx = 2.0f * p.x / displayW - 1.0f;
    float ny = 1.0f - 2.0f * p.y / displayH;
    sc::Vec3 local{nx * t * (displayW / displayH), ny * t, 1.0f};
    sc::Vec3 from = eye.position();
    sc::Vec3 to = from + eye.rotation().rotate(local.normalized()) * camera->farClip;
    if (auto hit = physics->raycast(from, to)) {
        if (hit->object) sc::Input::dragOver(*hit->object);
    }
}

void Frontend::Impl::render(bool present, Capture* capture) {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    dw = std::max(1, dw);
    dh = std::max(1, dh);
    if (capture) target.ensure(dw, dh);
    glBindFramebuffer(GL_FRAMEBUFFER, capture ? target.fbo : 0);
    // Particles move with the game's clock: they stop with a paused game.
    effects.update(engine->world(), effects.since(engine->time(), engine->sceneLoads()));
    scene->draw(engine->world(), engine->render(), dw, dh, engine->realtimeSinceStartup(), desk.lowGraphics ? nullptr : &effects);
    glViewport(0, 0, dw, dh);
    ui->draw(ImGui::GetDrawData());
    if (capture) {
        capture->w = dw;
        capture->h = dh;
        capture->rows.assign(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * 4, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, dw, dh, GL_RGBA, GL_UNSIGNED_BYTE, capture->rows.data());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, dw, dh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (opt.stats) glFinish();  // so the drawing time is the drawing, not the queueing
    lastDrawMs = (now() - lastFrameStart) * 1000;
    if (present) {
        double swapStart = now();
        SDL_GL_SwapWindow(window);
        lastSwapMs = (now() - swapStart) * 1000;
    }
}

void Frontend::Impl::scriptFrame() {
    if (closed || !engine) return;
    double start = now();
    double frameMs = (start - lastFrameStart) * 1000;
    lastFrameStart = start;
    if (!pumpEvents()) {
        closed = true;
        SDL_HideWindow(window);
        sc::Log::info("The window was closed; the script goes on without it");
        return;
    }
    sound->update(engine->audio().paused(), engine->audio().volume());
    feedLoops(*sound, *engine, desk.effects);
    buildUi();
    render(true, nullptr);
    if (opt.stats) stats.add(frameMs, lastDrawMs);
    lastFrameMs = frameMs;
}

// Lines for the debug overlay. Needs a bound engine; snprintf cuts text that does not fit the
// buffer, such as a very long scene name.
std::vector<std::string> Frontend::Impl::status() const {
    char buf[256];
    std::vector<std::string> out;
    std::snprintf(buf, sizeof buf, "scene %d \"%s\", frame %llu, time scale %.3g%s", engine->activeSceneIndex(),
                  engine->activeSceneName().c_str(), static_cast<unsigned long long>(engine->frameCount()),
                  static_cast<double>(engine->timeScale()), engine->inBackground() ? ", in the background" : "");
    out.push_back(buf);
    const auto& s = scene->stats();
    std::snprintf(buf, sizeof buf, "frame %.1f ms (drawing %.1f ms); %d shapes (%d models), %d terrains, %d shadows, %zu particles, %ld triangles, %s camera",
                  lastFrameMs, lastDrawMs, s.shapes, s.models, s.terrains, s.shadows, effects.particles().size(), s.triangles,
                  s.sceneCamera ? "scene" : "default");
    out.push_back(buf);
    // The temporary string with the scheme's name lives until the whole call ends, so its c_str()
    // is still valid while it is printed.
    std::snprintf(buf, sizeof buf, "input: throttle %.2f brake %.2f steer %.2f; controls: %s%s", static_cast<double>(input.throttle),
                  static_cast<double>(input.brake), static_cast<double>(input.steer),
                  drive ? std::string(schemeName(drive->scheme())).c_str() : "-",
                  drive && drive->driving() ? "" : " (no vehicle in this scene)");
    out.push_back(buf);
    out.push_back("gamepad: " + std::string(pad ? SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "yes" : "none") +
                  "; sound: " + sound->status());
    out.push_back("renderer: " + rendererName);
    return out;
}

// ---------------------------------------------------------------- Frontend

Frontend::Frontend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Unbinds too, so a Frontend destroyed while attached does not leave hooks on a live engine that
// point into it.
Frontend::~Frontend() {
    if (impl_) impl_->shutdown();
}

// Returns null with the reason in whyNot, after freeing what init() had opened; on success whyNot
// is emptied. The constructor is private, hence `new` instead of make_unique.
std::unique_ptr<Frontend> Frontend::open(const Options& options, std::string& whyNot) {
    auto impl = std::make_unique<Impl>();
    impl->opt = options;
    if (!impl->init(whyNot)) {
        impl->shutdown();
        return nullptr;
    }
    whyNot.clear();
    return std::unique_ptr<Frontend>(new Frontend(std::move(impl)));
}

int Frontend::play(sc::Engine& engine) {
    Impl& m = *impl_;
    m.bind(engine, true);
    SDL_GL_SetSwapInterval(m.opt.vsync ? 1 : 0);
    double last = now();
    while (true) {
        double start = now();
        double dt = std::min(start - last, 0.25);
        last = start;
        m.lastFrameMs = dt * 1000;
        if (!m.pumpEvents() || engine.quitRequested()) break;
        m.updateInput(dt);
        if (m.drive && m.drive->driving()) m.drive->apply(m.input);
        engine.tick(dt);
        if (engine.quitRequested()) break;
        m.sound->update(engine.audio().paused() || engine.inBackground(), engine.audio().volume());
        feedLoops(*m.sound, engine, m.desk.effects);
        if (m.minimized) {
            SDL_Delay(50);
            continue;
        }
        m.lastFrameStart = start;
        m.buildUi();
        m.render(true, nullptr);
        if (m.opt.stats) m.stats.add(m.lastFrameMs, m.lastDrawMs);
        // A swap that did not wait means the display does not pace the frames
        // (a virtual screen, vsync refused): then they are paced at 60 Hz here.
        double left = 1.0 / 60 - (now() - start);
        if (m.opt.vsync && m.lastSwapMs < 1.0 && left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
    }
    m.unbind();
    return 0;
}

// Returns at once; from here on the engine's own frames cause the drawing, until detach().
void Frontend::attach(sc::Engine& engine) { impl_->bind(engine, false); }

void Frontend::detach() { impl_->unbind(); }

bool Frontend::closed() const { return impl_->closed; }

// Does nothing when no engine is attached or the window was closed. The frame is not added to the
// statistics.
void Frontend::drawNow() {
    Impl& m = *impl_;
    if (!m.engine || m.closed) return;
    m.pumpEvents();
    m.lastFrameStart = now();
    m.buildUi();
    m.render(true, nullptr);
}

bool Frontend::screenshot(const std::string& pngPath) {
    Impl& m = *impl_;
    if (!m.engine) return false;
    m.lastFrameStart = now();
    m.buildUi();
    Capture frame;
    try {
        m.render(true, &frame);
    } catch (const std::bad_alloc&) {
        sc::Log::error("screenshot: not enough memory to read the frame back");
        return false;
    }
    return writeScreenshot(pngPath, frame.w, frame.h, std::move(frame.rows));
}

// The size reported is the drawable's size at the time of this call, not the size during the
// measured frames.
std::string Frontend::statsLine() const {
    if (!impl_->opt.stats) return {};
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
    return impl_->stats.report(dw, dh, impl_->rendererName);
}

std::string Frontend::renderer() const { return impl_->rendererName; }

}  // namespace frontend
