#include "platform/sim/sim_video_ads.h"

#include <atomic>
#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "engine/app/engine.h"
#include "platform/sim/recorded.h"

namespace sc {

namespace {

constexpr const char* kNotInitialized = "The second network has not finished initialising.";
constexpr const char* kInitFailed = "Initialisation failed.";
constexpr const char* kNoFill = "No fill.";
constexpr const char* kNotReady = "The placement is not loaded.";
constexpr const char* kAlreadyShowing = "Another placement is on screen.";
constexpr const char* kPlayerError = "The video player failed.";
// What the canvas is told covers the whole screen while a placement shows.
constexpr sc::CanvasLayout::CoverKind kCoverKind = sc::CanvasLayout::CoverKind::Ad;
constexpr const char* kScreenCover = "the full-screen video";

// Failed shares the Completed branch only to keep the switch exhaustive: present turns that
// outcome into an error before it gets here.
VideoShowCompletionState completionOf(SimVideoShowOutcome o) {
    switch (o) {
        case SimVideoShowOutcome::Skipped: return VideoShowCompletionState::Skipped;
        case SimVideoShowOutcome::Unknown: return VideoShowCompletionState::Unknown;
        case SimVideoShowOutcome::Completed:
        case SimVideoShowOutcome::Failed: break;
    }
    return VideoShowCompletionState::Completed;
}

}  // namespace

// The match is exact and case-sensitive; any other text gives nullopt, leaving the caller to
// report it.
std::optional<SimVideoShowOutcome> parseSimVideoShowOutcome(std::string_view name) {
    if (name == "completed") return SimVideoShowOutcome::Completed;
    if (name == "skipped") return SimVideoShowOutcome::Skipped;
    if (name == "unknown") return SimVideoShowOutcome::Unknown;
    if (name == "failed") return SimVideoShowOutcome::Failed;
    return std::nullopt;
}

struct SimVideoAds::State : std::enable_shared_from_this<State> {
    explicit State(Engine& e) : engine(e) {}

    // Held by reference, not owned: the engine has to outlive this state, since pending timers
    // still use it.
    Engine& engine;
    mutable std::mutex mutex;
    bool initSucceeds = true;
    bool initialized = false;
    // Stored when Initialize is called, so it is set even if that initialisation later fails.
    std::optional<InitArgs> lastInit;
    std::map<std::string, std::deque<bool>> queuedLoads;
    std::map<std::string, bool> defaultLoads;
    std::deque<SimVideoShowOutcome> queuedShows;
    // A set, so loading a placement twice before showing it still gives a single show.
    std::set<std::string> loadedPlacements;
    double latency = kDefaultLatency;
    std::optional<double> showLength = kDefaultShowLength;
    std::vector<Call> calls;

    struct OnScreen {
        std::string placementId;
        VideoShowCompletionState state;
        VideoShowListener listener;
        unsigned long long serial;
    };
    std::optional<OnScreen> onScreen;
    std::atomic<bool> live{true};  // false once the stand-in is gone (its engine may be too)
    unsigned long long serials = 0;

    struct Banner {
        std::string placementId;
        bool loaded = false;
        bool visible = false;
        VideoBannerShowOptions shown;  // the callbacks of the show on screen
    } bannerView;

    // The engine's real clock. Read on the game thread, or on the worker while the
    // game thread waits for it in its tick.
    double now() const { return engine.realtimeSinceStartup(); }
    // `due` is a point on the engine's real clock, not a delay; callers add now() themselves. They
    // also call this with the mutex released.
    void at(double due, std::function<void()> fn) { engine.deviceTimers().schedule(due, std::move(fn)); }

    // Callers hold the lock.
    void record(CallKind kind, const std::string& placementId) { calls.push_back({kind, placementId, now()}); }
    // Consumes one scripted outcome. With {false, true} queued for a placement, its loads give no
    // fill, fill, and from then on the default, which is fill unless setDefaultLoad said
    // otherwise.
    bool takeLoad(const std::string& placementId) {
        auto& q = queuedLoads[placementId];
        if (q.empty()) {
            auto it = defaultLoads.find(placementId);
            return it == defaultLoads.end() || it->second;
        }
        bool fill = q.front();
        q.pop_front();
        return fill;
    }
    // Called only for a show that passed present's checks, so a refused show leaves the queue
    // untouched.
    SimVideoShowOutcome takeShow() {
        if (queuedShows.empty()) return SimVideoShowOutcome::Completed;
        SimVideoShowOutcome o = queuedShows.front();
        queuedShows.pop_front();
        return o;
    }

    static void fail(const VideoShowListener& l, const std::string& placementId, VideoShowError e, const char* why) {
        if (l.OnShowFailure) l.OnShowFailure(placementId, e, why);
    }

    // Game thread: a Show call.
    void present(const std::string& placementId, VideoShowListener listener) {
        std::optional<VideoShowError> error;
        const char* why = "";
        unsigned long long serial = 0;
        std::optional<double> endAfter;
        {
            std::lock_guard lock(mutex);
            record(CallKind::Show, placementId);
            if (!initialized) {
                error = VideoShowError::NotInitialized;
                why = kNotInitialized;
            } else if (onScreen) {
                error = VideoShowError::AlreadyShowing;
                why = kAlreadyShowing;
            } else if (!loadedPlacements.count(placementId)) {
                error = VideoShowError::NotReady;
                why = kNotReady;
            } else {
                loadedPlacements.erase(placementId);
                SimVideoShowOutcome outcome = takeShow();
                if (outcome == SimVideoShowOutcome::Failed) {
                    error = VideoShowError::VideoPlayerError;
                    why = kPlayerError;
                } else {
                    serial = ++serials;
                    onScreen = OnScreen{placementId, completionOf(outcome), listener, serial};
                    endAfter = showLength;
                }
            }
        }
        double t = now();
        if (error) {
            at(t, [listener, placementId, e = *error, why] { fail(listener, placementId, e, why); });
            return;
        }
        if (live) engine.canvasLayout().setScreenCover(kScreenCover, true, kCoverKind);
        engine.requestBackground(true);
        at(t, [listener, placementId] {
            if (listener.OnShowStart) listener.OnShowStart(placementId);
            if (listener.OnShowPaid) listener.OnShowPaid(placementId, kImpressionMicros, kCurrency);
        });
        if (endAfter) {
            auto self = shared_from_this();
            at(t + *endAfter, [self, serial] { self->finish(serial); });
        }
    }

    // Worker thread: the show `serial` ends if it is still on screen.
    void finish(unsigned long long serial) {
        OnScreen shown;
        {
            std::lock_guard lock(mutex);
            if (!onScreen || onScreen->serial != serial) return;
            shown = std::move(*onScreen);
            onScreen.reset();
            if (live) engine.canvasLayout().setScreenCover(kScreenCover, false, kCoverKind);
        }
        if (shown.listener.OnShowComplete) shown.listener.OnShowComplete(shown.placementId, shown.state);
        engine.requestBackground(false);
    }

    // Copies the show rather than moving it out: a click leaves it on screen, to be clicked again
    // or finished.
    void click(unsigned long long serial) {
        OnScreen shown;
        {
            std::lock_guard lock(mutex);
            if (!onScreen || onScreen->serial != serial) return;
            shown = *onScreen;
        }
        if (shown.listener.OnShowClick) shown.listener.OnShowClick(shown.placementId);
    }

    // Fixes the target by its serial now and runs `act` later on the worker. True therefore means
    // the action was scheduled; if the show ends in between, the action does nothing.
    bool actOnScreen(void (State::*act)(unsigned long long)) {
        unsigned long long serial;
        {
            std::lock_guard lock(mutex);
            if (!onScreen) return false;
            serial = onScreen->serial;
        }
        auto self = shared_from_this();
        at(now(), [self, act, serial] { ((*self).*act)(serial); });
        return true;
    }
};

// The state has to be owned by a shared_ptr, because present and actOnScreen call shared_from_this
// to keep it alive in their timers.
SimVideoAds::SimVideoAds(Engine& engine) : s_(std::make_shared<State>(engine)) { VideoAdsSdk::setCurrent(this); }

SimVideoAds::~SimVideoAds() {
    s_->live = false;
    if (Engine::exists() && &Engine::current() == &s_->engine)
        s_->engine.canvasLayout().setScreenCover(kScreenCover, false, kCoverKind);
    if (VideoAdsSdk::current() == this) VideoAdsSdk::setCurrent(nullptr);
}

// ---------------------------------------------------------------- what the script sets

void SimVideoAds::setInitOutcome(bool succeeds) {
    std::lock_guard lock(s_->mutex);
    // Read when the initialisation timer fires, so a change made during the latency still counts
    // for a pending Initialize. Load outcomes, by contrast, are drawn at the call.
    s_->initSucceeds = succeeds;
}

void SimVideoAds::queueLoads(const std::string& placementId, const std::vector<bool>& fills) {
    std::lock_guard lock(s_->mutex);
    auto& q = s_->queuedLoads[placementId];
    q.insert(q.end(), fills.begin(), fills.end());
}

void SimVideoAds::setDefaultLoad(const std::string& placementId, bool fill) {
    std::lock_guard lock(s_->mutex);
    s_->defaultLoads[placementId] = fill;
}

void SimVideoAds::queueShows(const std::vector<SimVideoShowOutcome>& outcomes) {
    std::lock_guard lock(s_->mutex);
    s_->queuedShows.insert(s_->queuedShows.end(), outcomes.begin(), outcomes.end());
}

void SimVideoAds::setLatency(double seconds) {
    std::lock_guard lock(s_->mutex);
    // Negative values become 0. Reports already scheduled keep their due time.
    s_->latency = std::max(0.0, seconds);
}

void SimVideoAds::setShowLength(std::optional<double> seconds) {
    std::lock_guard lock(s_->mutex);
    s_->showLength = seconds ? std::optional<double>(std::max(0.0, *seconds)) : std::nullopt;
}

bool SimVideoAds::finishShow() { return s_->actOnScreen(&State::finish); }
bool SimVideoAds::clickShow() { return s_->actOnScreen(&State::click); }

// ---------------------------------------------------------------- what the script observes

std::vector<SimVideoAds::Call> SimVideoAds::callsSince(std::size_t from) const {
    std::lock_guard lock(s_->mutex);
    return recordedSince(s_->calls, from);
}

std::size_t SimVideoAds::callCount() const {
    std::lock_guard lock(s_->mutex);
    return s_->calls.size();
}

std::optional<SimVideoAds::InitArgs> SimVideoAds::lastInit() const {
    std::lock_guard lock(s_->mutex);
    return s_->lastInit;
}

bool SimVideoAds::initialized() const {
    std::lock_guard lock(s_->mutex);
    return s_->initialized;
}

bool SimVideoAds::loaded(const std::string& placementId) const {
    std::lock_guard lock(s_->mutex);
    return s_->loadedPlacements.count(placementId) > 0;
}

std::optional<std::string> SimVideoAds::showing() const {
    std::lock_guard lock(s_->mutex);
    if (!s_->onScreen) return std::nullopt;
    return s_->onScreen->placementId;
}

SimVideoAds::BannerState SimVideoAds::banner() const {
    std::lock_guard lock(s_->mutex);
    const auto& b = s_->bannerView;
    // Centred at the bottom edge: x = (1280 - 320) / 2 = 480, y = 720 - 50 = 670.
    return {b.placementId, (kScreenWidth - kBannerWidth) / 2, kScreenHeight - kBannerHeight,
            kBannerWidth, kBannerHeight, b.loaded, b.visible};
}

// ---------------------------------------------------------------- VideoAdsSdk

void SimVideoAds::Initialize(const std::string& gameId, bool testMode, VideoInitializationListener listener) {
    double due;
    {
        std::lock_guard lock(s_->mutex);
        s_->record(CallKind::Initialize, {});
        s_->lastInit = InitArgs{gameId, testMode};
        due = s_->now() + s_->latency;
    }
    auto self = s_;
    s_->at(due, [self, listener] {
        bool ok;
        {
            std::lock_guard lock(self->mutex);
            ok = self->initSucceeds;
            // Set only on success and never cleared, so a later failed initialisation leaves an
            // earlier success in force.
            if (ok) self->initialized = true;
        }
        if (ok && listener.OnInitializationComplete) listener.OnInitializationComplete();
        if (!ok && listener.OnInitializationFailed)
            listener.OnInitializationFailed(VideoInitializationError::InternalError, kInitFailed);
    });
}

// Readiness and fill are settled at the call, not at the report. With a latency of 0.5, Initialize
// at 0.0 and Load at 0.1, the load fails at 0.6 although initialisation completed at 0.5. Such a
// load takes nothing from the queue.
void SimVideoAds::Load(const std::string& placementId, VideoLoadListener listener) {
    bool ready, fill = false;
    double due;
    {
        std::lock_guard lock(s_->mutex);
        s_->record(CallKind::Load, placementId);
        ready = s_->initialized;
        if (ready) fill = s_->takeLoad(placementId);
        due = s_->now() + s_->latency;
    }
    auto self = s_;
    s_->at(due, [self, placementId, listener, ready, fill] {
        if (!ready) {
            if (listener.OnAdFailedToLoad) listener.OnAdFailedToLoad(placementId, VideoLoadError::InitializeFailed, kNotInitialized);
            return;
        }
        if (!fill) {
            if (listener.OnAdFailedToLoad) listener.OnAdFailedToLoad(placementId, VideoLoadError::NoFill, kNoFill);
            return;
        }
        {
            std::lock_guard lock(self->mutex);
            self->loadedPlacements.insert(placementId);
        }
        if (listener.OnAdLoaded) listener.OnAdLoaded(placementId);
    });
}

void SimVideoAds::Show(const std::string& placementId, VideoShowListener listener) {
    s_->present(placementId, std::move(listener));
}

// Fills the single banner slot and not loadedPlacements, so it does not make the placement ready
// for Show. Loading a second placement replaces the first, and a BannerShow for the first then
// shows nothing.
void SimVideoAds::BannerLoad(const std::string& placementId, VideoBannerLoadOptions options) {
    bool ready, fill = false;
    double due;
    {
        std::lock_guard lock(s_->mutex);
        s_->record(CallKind::BannerLoad, placementId);
        ready = s_->initialized;
        if (ready) fill = s_->takeLoad(placementId);
        due = s_->now() + s_->latency;
    }
    auto self = s_;
    s_->at(due, [self, placementId, options, ready, fill] {
        if (!ready || !fill) {
            if (options.errorCallback) options.errorCallback(ready ? kNoFill : kNotInitialized);
            return;
        }
        {
            std::lock_guard lock(self->mutex);
            self->bannerView.placementId = placementId;
            self->bannerView.loaded = true;
        }
        if (options.loadCallback) options.loadCallback();
    });
}

void SimVideoAds::BannerShow(const std::string& placementId, VideoBannerShowOptions options) {
    bool shows;
    {
        std::lock_guard lock(s_->mutex);
        s_->record(CallKind::BannerShow, placementId);
        auto& b = s_->bannerView;
        // Both must hold: a filled load, and that load being for this very placement. Otherwise
        // the call is logged but no callback runs.
        shows = b.loaded && b.placementId == placementId;
        if (shows) {
            b.visible = true;
            b.shown = options;
        }
    }
    if (shows && options.showCallback) s_->at(s_->now(), [cb = options.showCallback] { cb(); });
}

void SimVideoAds::BannerHide(bool destroy) {
    std::function<void()> hidden;
    {
        std::lock_guard lock(s_->mutex);
        s_->record(CallKind::BannerHide, {});
        auto& b = s_->bannerView;
        // Taken before `shown` is cleared below. Hiding a banner that is not visible reports
        // nothing.
        if (b.visible) hidden = b.shown.hideCallback;
        b.visible = false;
        b.shown = {};
        // Without `destroy` the load survives and BannerShow can bring the banner back; with it a
        // new BannerLoad is needed first.
        if (destroy) b.loaded = false;
    }
    if (hidden) s_->at(s_->now(), std::move(hidden));
}

}  // namespace sc
