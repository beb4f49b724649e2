#pragma once
// VideoAdsSdk: what the game needs from the second ad network, and nothing more.
// The network serves placements by id: full-screen placements are loaded, then
// shown; one banner placement is loaded, shown and hidden.
//
// - Initialize reports once, later, to its listener: completed or failed.
// - Load reports once per call, later: loaded (with the placement id) or failed.
//   A placement that has been shown must be loaded again before its next show.
// - Show reports failed (nothing goes on screen) or started, then the revenue of
//   the impression (micros of a currency), then clicked while the user clicks,
//   then completed with the placement id and how it ended.
//   While a placement is on screen the app is in the background.
// - The banner placement loads (loaded / error callback), shows (shown, clicked,
//   hidden callbacks of that show) and hides; a hide that keeps the banner lets
//   it show again without a new load.
//
// Listener and banner callbacks may come from any thread of the SDK: a caller that
// touches game state hands them to the game thread first. A callback left empty is
// not called. The game reaches the SDK of its session through current(), null
// while no session has installed one.
#include <functional>
#include <string>

namespace sc {

enum class VideoInitializationError : int { Unknown = 0, InternalError = 1, InvalidArgument = 2, AdBlockerDetected = 3 };

enum class VideoLoadError : int { Unknown = 0, InitializeFailed = 1, InternalError = 2, InvalidArgument = 3, NoFill = 4, Timeout = 5 };

enum class VideoShowError : int {
    Unknown = 0,
    NotInitialized = 1,
    NotReady = 2,
    VideoPlayerError = 3,
    InvalidArgument = 4,
    NoConnection = 5,
    AlreadyShowing = 6,
    InternalError = 7,
};

// How a show ended, as the network's codes.
enum class VideoShowCompletionState : int { Skipped = 0, Completed = 1, Unknown = 2 };

struct VideoInitializationListener {
    std::function<void()> OnInitializationComplete;
    std::function<void(VideoInitializationError, const std::string& message)> OnInitializationFailed;
};

struct VideoLoadListener {
    std::function<void(const std::string& placementId)> OnAdLoaded;
    std::function<void(const std::string& placementId, VideoLoadError, const std::string& message)> OnAdFailedToLoad;
};

struct VideoShowListener {
    std::function<void(const std::string& placementId, VideoShowError, const std::string& message)> OnShowFailure;
    std::function<void(const std::string& placementId)> OnShowStart;
    std::function<void(const std::string& placementId)> OnShowClick;
    std::function<void(const std::string& placementId, VideoShowCompletionState)> OnShowComplete;
    std::function<void(const std::string& placementId, long long valueMicros, const std::string& currency)> OnShowPaid;
};

struct VideoBannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string& message)> errorCallback;
};

struct VideoBannerShowOptions {
    std::function<void()> clickCallback;
    std::function<void()> hideCallback;
    std::function<void()> showCallback;
};

class VideoAdsSdk {
public:
    virtual ~VideoAdsSdk() = default;

    virtual void Initialize(const std::string& gameId, bool testMode, VideoInitializationListener listener) = 0;
    virtual void Load(const std::string& placementId, VideoLoadListener listener) = 0;
    virtual void Show(const std::string& placementId, VideoShowListener listener) = 0;
    virtual void BannerLoad(const std::string& placementId, VideoBannerLoadOptions options) = 0;
    virtual void BannerShow(const std::string& placementId, VideoBannerShowOptions options) = 0;
    // destroy false: hidden and kept, ready to show again.
    virtual void BannerHide(bool destroy) = 0;

    static VideoAdsSdk* current();
    static void setCurrent(VideoAdsSdk* sdk);
};

}  // namespace sc
