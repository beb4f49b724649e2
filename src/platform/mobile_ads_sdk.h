#pragma once
// MobileAdsSdk: what the game needs from the ads SDK, and nothing more.
//
// - Initialize reports once, later, with every mediation adapter's state.
// - Each Load* call reports once, later, with the ad or none and a load error or
//   none. Requests are default requests: nothing is ever added to them.
// - A full-screen ad shows once; CanShowAd is false afterwards, after Destroy and
//   while another full-screen ad is on screen elsewhere in its life. Its events
//   (paid, impression, clicked, opened, closed, failed to show) and a rewarded
//   ad's reward callback arrive in the order they happen on the device.
// - A banner view is a rectangle of a size at a screen position; it loads with a
//   request, shows, hides and moves; its events report load, failure, click, close.
//
// Completions, events and reward callbacks may come from any thread of the SDK:
// a caller that touches game state hands them to the game thread first (or asks
// RunOnGameThread to do it). Handlers are set before the ad is shown; setting them
// is thread-safe. The game reaches the SDK of its session through current(), null
// while no session has installed one.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sc {

// The SDK's banner position codes.
enum class AdPosition : std::int32_t { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

enum class ScreenOrientation : std::int32_t { Portrait = 0, Landscape = 1 };

// A default ad request; nothing is ever added to it.
struct AdRequest {};

struct LoadAdError {
    int code = 0;
    std::string message;
    std::string ToString() const { return message; }
};

struct AdError {
    int code = 0;
    std::string message;
    std::string ToString() const { return message; }
};

// What an impression earned: a value in micros of the currency.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

// The reward a rewarded ad reports; the game does not use amount or type.
struct Reward {
    std::string type;
    double amount = 0;
};

struct AdapterStatus {
    int initializationState = 0;  // 0 not ready, 1 ready
    std::string description;
};

// Adapter class name to state, in the SDK's order.
struct InitializationStatus {
    std::vector<std::pair<std::string, AdapterStatus>> adapterStatusMap;
};

// The handlers of one full-screen ad; any may be empty.
struct FullScreenContentEvents {
    std::function<void(AdValue)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(AdError)> OnAdFullScreenContentFailed;
};

// Interstitials, rewarded, rewarded-interstitial and app-open ads share this.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual std::string GetResponseInfo() const = 0;

    // Replaces the handlers. Thread-safe.
    void SetEvents(FullScreenContentEvents events);
    // A copy of the handlers, for the SDK to call. Thread-safe.
    FullScreenContentEvents Events() const;

private:
    mutable std::mutex mutex_;
    FullScreenContentEvents events_;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    virtual void Show(std::function<void(Reward)> onReward) = 0;
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    virtual void Show(std::function<void(Reward)> onReward) = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

struct AdSize {
    int width = 0;
    int height = 0;
    enum class Kind { Standard, MediumRectangle, AnchoredAdaptive } kind = Kind::Standard;

    static AdSize Banner() { return {320, 50, Kind::Standard}; }
    static AdSize MediumRectangle() { return {300, 250, Kind::MediumRectangle}; }
    // Full screen width for the current orientation; the SDK picks the height.
    static AdSize AnchoredAdaptive(int screenWidth) { return {screenWidth, 0, Kind::AnchoredAdaptive}; }
};

struct BannerEvents {
    std::function<void()> OnBannerAdLoaded;
    std::function<void(LoadAdError)> OnBannerAdLoadFailed;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentClosed;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetPosition(AdPosition position) = 0;
    virtual std::string GetResponseInfo() const = 0;

    void SetEvents(BannerEvents events);
    BannerEvents Events() const;

private:
    mutable std::mutex mutex_;
    BannerEvents events_;
};

class MobileAdsSdk {
public:
    virtual ~MobileAdsSdk() = default;

    using InitCompletion = std::function<void(const InitializationStatus&)>;
    template <class Ad>
    using LoadCompletion = std::function<void(std::shared_ptr<Ad>, std::optional<LoadAdError>)>;

    virtual void Initialize(InitCompletion completion) = 0;
    virtual void LoadInterstitial(const std::string& unitId, const AdRequest& request,
                                  LoadCompletion<InterstitialAd> completion) = 0;
    virtual void LoadRewarded(const std::string& unitId, const AdRequest& request,
                              LoadCompletion<RewardedAd> completion) = 0;
    virtual void LoadRewardedInterstitial(const std::string& unitId, const AdRequest& request,
                                          LoadCompletion<RewardedInterstitialAd> completion) = 0;
    virtual void LoadAppOpen(const std::string& unitId, std::optional<ScreenOrientation> orientation,
                             const AdRequest& request, LoadCompletion<AppOpenAd> completion) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) = 0;
    // Runs `action` on the game thread during the next frame. Thread-safe.
    virtual void RunOnGameThread(std::function<void()> action) = 0;

    static MobileAdsSdk* current();
    static void setCurrent(MobileAdsSdk* sdk);
};

}  // namespace sc
