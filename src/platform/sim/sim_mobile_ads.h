#pragma once
// The ads-SDK stand-in of a desktop session: the game behaves as on a phone.
//
// - Every result comes from the engine's device-timer worker thread, `latency`
//   seconds of real time after it was asked for (initialisation, loads). Callers
//   hand what they get to the game thread themselves.
// - Load outcomes are scripted per format, request by request: a queue of fill /
//   no fill, then the format's default (fill) once the queue is empty. A market,
//   when set, takes the default's place: it is asked for each request's fill,
//   latency and paid value on the thread that asked for the load.
// - Showing a full-screen ad sends the app to the background. Its events come in
//   the order of a phone: opened, impression, paid (micros and a currency code);
//   clicked when the user clicks; the reward of a rewarded kind; on close the
//   closed event and then the return to the foreground. A scripted show failure,
//   an ad already used and a second ad while one is on screen report "failed to
//   show" instead and the app stays in the foreground.
// - The unattended user closes an ad `autoclose` seconds after it opened (1 s;
//   off: only closeAd closes it) and, with autoreward on (the default), earns the
//   reward of a rewarded kind just before it closes unless already paid.
// - Banner views are rectangles with a size, a position on a screen of the
//   canvas's shape (CanvasLayout::size: 1280 x 720 headless; an anchored
//   adaptive view spans its width)
//   and a visibility; they are never destroyed.
// - The initialisation report lists the adapters in order: the ads SDK's own
//   ("...MobileAds") and the second network's, both ready unless told otherwise.
// Thread-safe. The state lives as long as the longest of the stand-in, its ads
// and its pending timers, so nothing dangles whichever goes first.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mobile_ads_sdk.h"

namespace sc {

class Engine;

enum class SimAdFormat : int {
    Interstitial,
    Rewarded,
    RewardedInterstitial,
    AppOpen,
    Banner,
    AdaptiveBanner,
    MediumBanner,
};
constexpr int kSimAdFormatCount = 7;

// The runner's names: "interstitial", "rewarded", "rewarded-interstitial",
// "app-open", "banner", "adaptive-banner", "medium-banner".
std::string_view simAdFormatName(SimAdFormat f);
std::optional<SimAdFormat> parseSimAdFormat(std::string_view name);

class SimMobileAds final : public MobileAdsSdk {
public:
    static constexpr double kDefaultLatency = 0.5;
    static constexpr double kDefaultAutoClose = 1.0;
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 720;
    static constexpr const char* kMobileAdsAdapter = "sandcrest.sim.ads.MobileAds";
    static constexpr const char* kSecondNetworkAdapter = "sandcrest.sim.mediation.VidroMediationAdapter";

    // Becomes the current MobileAdsSdk until destroyed.
    explicit SimMobileAds(Engine& engine);
    ~SimMobileAds() override;
    SimMobileAds(const SimMobileAds&) = delete;
    SimMobileAds& operator=(const SimMobileAds&) = delete;

    // --- what the script sets
    void queueOutcomes(SimAdFormat format, const std::vector<bool>& fills);
    void setDefaultOutcome(SimAdFormat format, bool fill);
    void setLatency(double seconds);
    void failNextShow(SimAdFormat format);
    void setAutoClose(std::optional<double> seconds);
    void setAutoReward(bool on);
    // Adds the adapter, or changes the one of that class name, keeping the order.
    void setAdapter(const std::string& className, int state, const std::string& description);
    // What the market answers for one load request: fill or not, the seconds
    // until the result, and what one impression of the ad pays (micros of USD).
    struct MarketDraw {
        bool fill = true;
        double latency = kDefaultLatency;
        std::int64_t valueMicros = 0;
    };
    using Market = std::function<MarketDraw(SimAdFormat, const std::string& unitId)>;
    // Empty: back to the defaults. The scripted queue still comes first.
    void setMarket(Market market);

    // --- what the user does to the full-screen ad on screen (acts from the
    // worker thread on the next tick); false when no ad is on screen
    bool closeAd();
    bool clickAd();
    bool rewardAd();
    // What the user does to a banner on screen: the last visible view of `format`
    // (of that unit id, if given) reports a click, or the close of the content the
    // click opened. Acts from the worker thread on the next tick; false when no
    // such view is visible.
    bool clickBanner(SimAdFormat format, const std::optional<std::string>& unitId);
    bool closeBannerContent(SimAdFormat format, const std::optional<std::string>& unitId);

    // --- what the script observes
    struct Request {
        SimAdFormat format;
        std::string unitId;
        double time;  // engine real time of the request
    };
    std::vector<Request> requestsSince(std::size_t from) const;
    std::size_t requestCount() const;
    int initializeCount() const;
    std::optional<SimAdFormat> adOnScreen() const;
    struct ShownAd {
        SimAdFormat format;
        double since;   // engine real time it went on screen
        bool rewarded;  // the reward of a rewarded kind has been paid
    };
    std::optional<ShownAd> shownAd() const;
    struct BannerState {
        SimAdFormat format;
        std::string unitId;
        AdPosition position;
        int x, y, width, height;  // screen pixels, origin top-left
        bool visible;
        bool loaded;
    };
    std::vector<BannerState> banners() const;

    // --- MobileAdsSdk
    void Initialize(InitCompletion completion) override;
    void LoadInterstitial(const std::string& unitId, const AdRequest& request,
                          LoadCompletion<InterstitialAd> completion) override;
    void LoadRewarded(const std::string& unitId, const AdRequest& request,
                      LoadCompletion<RewardedAd> completion) override;
    void LoadRewardedInterstitial(const std::string& unitId, const AdRequest& request,
                                  LoadCompletion<RewardedInterstitialAd> completion) override;
    void LoadAppOpen(const std::string& unitId, std::optional<ScreenOrientation> orientation,
                     const AdRequest& request, LoadCompletion<AppOpenAd> completion) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                 AdPosition position) override;
    void RunOnGameThread(std::function<void()> action) override;

    struct State;

private:
    std::shared_ptr<State> s_;
};

}  // namespace sc
