#pragma once
// The second-network stand-in of a desktop session: the game behaves as on a phone.
//
// - Every report comes from the engine's device-timer worker thread: the
//   initialisation and loads `latency` seconds of real time after they were asked
//   for (0.5 s), show reports at once, a show's completion `showLength` seconds
//   after it started (1 s; off: only finishShow ends it).
// - Initialisation succeeds unless told otherwise. Before it has succeeded a
//   load fails (InitializeFailed) and a show fails (NotInitialized).
// - Load outcomes are scripted per placement id, request by request: a queue of
//   fill / no fill, then that placement's default (fill) once the queue is empty.
//   The banner placement takes its outcomes from the same queues.
// - A show needs its placement loaded and nothing else on screen (else NotReady /
//   AlreadyShowing). Show outcomes are scripted in order, whatever the placement:
//   completed (the default), skipped, unknown, or failed (VideoPlayerError).
//   Every show that gets that far uses the load up. A show that starts sends the
//   app to the background and reports the impression's revenue (kImpressionMicros
//   of kCurrency); its end reports the completion and then brings the app back to
//   the foreground.
// - The banner is a 320 x 50 rectangle at the bottom centre of the 1280 x 720
//   screen. Showing it before it has loaded shows nothing.
// Thread-safe. The state lives as long as the longest of the stand-in and its
// pending timers, so nothing dangles whichever goes first.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video_ads_sdk.h"

namespace sc {

class Engine;

// What the scripted user does with a show that gets as far as the screen.
enum class SimVideoShowOutcome : int { Completed, Skipped, Unknown, Failed };

// The runner's names: "completed", "skipped", "unknown", "failed".
std::optional<SimVideoShowOutcome> parseSimVideoShowOutcome(std::string_view name);

class SimVideoAds final : public VideoAdsSdk {
public:
    static constexpr double kDefaultLatency = 0.5;
    static constexpr double kDefaultShowLength = 1.0;
    static constexpr long long kImpressionMicros = 18000;  // what one shown placement earns
    static constexpr const char* kCurrency = "USD";
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 720;
    static constexpr int kBannerWidth = 320;
    static constexpr int kBannerHeight = 50;

    // Becomes the current VideoAdsSdk until destroyed.
    explicit SimVideoAds(Engine& engine);
    ~SimVideoAds() override;
    SimVideoAds(const SimVideoAds&) = delete;
    SimVideoAds& operator=(const SimVideoAds&) = delete;

    // --- what the script sets
    void setInitOutcome(bool succeeds);
    void queueLoads(const std::string& placementId, const std::vector<bool>& fills);
    void setDefaultLoad(const std::string& placementId, bool fill);
    void queueShows(const std::vector<SimVideoShowOutcome>& outcomes);
    void setLatency(double seconds);
    void setShowLength(std::optional<double> seconds);

    // --- what the user does to the placement on screen (acts from the worker
    // thread on the next tick); false when nothing is on screen
    bool finishShow();
    bool clickShow();

    // --- what the script observes
    enum class CallKind : int { Initialize, Load, Show, BannerLoad, BannerShow, BannerHide };
    struct Call {
        CallKind kind;
        std::string placementId;  // empty for Initialize and BannerHide
        double time;              // engine real time of the call
    };
    std::vector<Call> callsSince(std::size_t from) const;
    std::size_t callCount() const;
    struct InitArgs {
        std::string gameId;
        bool testMode;
    };
    std::optional<InitArgs> lastInit() const;
    bool initialized() const;
    bool loaded(const std::string& placementId) const;
    std::optional<std::string> showing() const;
    struct BannerState {
        std::string placementId;  // the last one loaded
        int x, y, width, height;  // screen pixels, origin top-left
        bool loaded;
        bool visible;
    };
    BannerState banner() const;

    // --- VideoAdsSdk
    void Initialize(const std::string& gameId, bool testMode, VideoInitializationListener listener) override;
    void Load(const std::string& placementId, VideoLoadListener listener) override;
    void Show(const std::string& placementId, VideoShowListener listener) override;
    void BannerLoad(const std::string& placementId, VideoBannerLoadOptions options) override;
    void BannerShow(const std::string& placementId, VideoBannerShowOptions options) override;
    void BannerHide(bool destroy) override;

    struct State;

private:
    std::shared_ptr<State> s_;
};

}  // namespace sc
