#pragma once
// An ads SDK that stands between the game and the session's stand-in and
// watches the full-screen load requests: the soak installs it as the current
// MobileAdsSdk for a session, and everything is passed on unchanged.
//
// What it checks, for the formats whose status guards their loads
// (interstitial `iAdStatus`, rewarded `rAdStatus`, rewarded interstitial
// `riAdStatus`): a request is never sent while an earlier request of the same
// format has not reported yet, and the status reads `Loading` when the request
// goes out (the game sets it first). For app-open ads, whose requests never set
// `Loading`, the status must not read `Loading` at a request. Statuses are read
// through the reflection registry. A request counts as reported when the SDK
// calls its completion.
//
// Requests are made and statuses read on the game thread; completions come from
// the SDK's worker. Thread-safe.
#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/mobile_ads_sdk.h"

namespace cli::soak {

class AdRequestProbe final : public sc::MobileAdsSdk {
public:
    enum Format { Interstitial, Rewarded, RewardedInterstitial, AppOpen, kFormats };

    // Passes everything on to `inner`, which must outlive the probe.
    explicit AdRequestProbe(sc::MobileAdsSdk& inner);

    // The faults seen since the last call.
    std::vector<std::string> takeViolations();
    long requests() const;
    long checks() const;

    void Initialize(InitCompletion completion) override;
    void LoadInterstitial(const std::string& unitId, const sc::AdRequest& request,
                          LoadCompletion<sc::InterstitialAd> completion) override;
    void LoadRewarded(const std::string& unitId, const sc::AdRequest& request,
                      LoadCompletion<sc::RewardedAd> completion) override;
    void LoadRewardedInterstitial(const std::string& unitId, const sc::AdRequest& request,
                                  LoadCompletion<sc::RewardedInterstitialAd> completion) override;
    void LoadAppOpen(const std::string& unitId, std::optional<sc::ScreenOrientation> orientation,
                     const sc::AdRequest& request, LoadCompletion<sc::AppOpenAd> completion) override;
    std::shared_ptr<sc::BannerView> CreateBannerView(const std::string& unitId, sc::AdSize size,
                                                     sc::AdPosition position) override;
    void RunOnGameThread(std::function<void()> action) override;

    // The status field that guards `f`'s loads ("iAdStatus", ...).
    static const char* statusField(Format f);

private:
    // Checks a request of `f` and marks it outstanding; the returned wrapper of
    // `completion` marks it reported.
    template <class Ad>
    LoadCompletion<Ad> track(Format f, const std::string& unitId, LoadCompletion<Ad> completion);
    void violation(std::string what);

    // Shared with the completions, which may outlive the probe.
    struct State {
        std::mutex mutex;
        std::array<int, kFormats> outstanding{};
        std::vector<std::string> violations;
        long requests = 0;
        long checks = 0;
    };
    sc::MobileAdsSdk& inner_;
    std::shared_ptr<State> s_ = std::make_shared<State>();
};

}  // namespace cli::soak
