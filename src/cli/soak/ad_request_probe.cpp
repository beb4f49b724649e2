/*
 * Passes each call on to the wrapped SDK. The four load calls first go through track(), which
 * compares the request with the game's status field and with the number of unreported requests of
 * that format. The completion given to the inner SDK is a wrapper that lowers that number and then
 * runs the game's own completion. Counts and messages sit in one mutex-guarded State shared with
 * those wrappers.
 */
#include "cli/soak/ad_request_probe.h"

#include <utility>

#include "cli/soak/game_statics.h"

namespace cli::soak {

namespace {

// Indexed by Format, so the order must follow the enum; statusField() holds a second table with
// the same rule.
const char* kFormatNames[] = {"interstitial", "rewarded", "rewarded interstitial", "app-open"};

}  // namespace

AdRequestProbe::AdRequestProbe(sc::MobileAdsSdk& inner) : inner_(inner) {}

const char* AdRequestProbe::statusField(Format f) {
    static const char* fields[] = {"iAdStatus", "rAdStatus", "riAdStatus", "aoAdStatus"};
    return fields[f];
}

std::vector<std::string> AdRequestProbe::takeViolations() {
    std::lock_guard lock(s_->mutex);
    return std::exchange(s_->violations, {});
}

long AdRequestProbe::requests() const {
    std::lock_guard lock(s_->mutex);
    return s_->requests;
}

long AdRequestProbe::checks() const {
    std::lock_guard lock(s_->mutex);
    return s_->checks;
}

// Takes the mutex itself, and std::mutex is not recursive, so a caller must not hold it.
void AdRequestProbe::violation(std::string what) {
    std::lock_guard lock(s_->mutex);
    s_->violations.push_back(std::move(what));
}

template <class Ad>
sc::MobileAdsSdk::LoadCompletion<Ad> AdRequestProbe::track(Format f, const std::string& unitId,
                                                           LoadCompletion<Ad> completion) {
    const std::string name = kFormatNames[f];
    // An unreadable status is itself a violation, and the two status comparisons below are then
    // skipped.
    std::optional<int> status = readIntStatic("MediationHandler", statusField(f));
    if (!status) violation(std::string("cannot read MediationHandler.") + statusField(f));
    const bool guarded = f != AppOpen;
    int before;
    {
        std::lock_guard lock(s_->mutex);
        ++s_->requests;
        s_->checks += 2;
        // Keeps the old count while adding this request: with one unreported, before is 1 and the
        // count becomes 2. It happens before the inner SDK sees the request, so a completion
        // called at once still finds its request counted.
        before = s_->outstanding[f]++;
    }
    if (guarded && before > 0) {
        violation(name + " requested (\"" + unitId + "\") while " + std::to_string(before) +
                  " earlier request(s) had not reported: its status guard let it through");
    }
    if (status && guarded && *status != kStatusLoading) {
        violation(name + " requested (\"" + unitId + "\") with " + statusField(f) + " " + std::to_string(*status) +
                  " instead of Loading");
    }
    if (status && !guarded && *status == kStatusLoading) {
        violation(name + " requested (\"" + unitId + "\") while " + statusField(f) + " reads Loading");
    }
    return [state = s_, f, completion = std::move(completion)](std::shared_ptr<Ad> ad,
                                                                 std::optional<sc::LoadAdError> error) {
        {
            // The count drops and the lock is released before the game's completion runs, because
            // that completion may request the next ad: track() then takes this mutex again and
            // must see this request as reported.
            std::lock_guard lock(state->mutex);
            --state->outstanding[f];
        }
        if (completion) completion(std::move(ad), std::move(error));
    };
}

void AdRequestProbe::Initialize(InitCompletion completion) { inner_.Initialize(std::move(completion)); }

void AdRequestProbe::LoadInterstitial(const std::string& unitId, const sc::AdRequest& request,
                                      LoadCompletion<sc::InterstitialAd> completion) {
    inner_.LoadInterstitial(unitId, request, track(Interstitial, unitId, std::move(completion)));
}

void AdRequestProbe::LoadRewarded(const std::string& unitId, const sc::AdRequest& request,
                                  LoadCompletion<sc::RewardedAd> completion) {
    inner_.LoadRewarded(unitId, request, track(Rewarded, unitId, std::move(completion)));
}

void AdRequestProbe::LoadRewardedInterstitial(const std::string& unitId, const sc::AdRequest& request,
                                              LoadCompletion<sc::RewardedInterstitialAd> completion) {
    inner_.LoadRewardedInterstitial(unitId, request, track(RewardedInterstitial, unitId, std::move(completion)));
}

void AdRequestProbe::LoadAppOpen(const std::string& unitId, std::optional<sc::ScreenOrientation> orientation,
                                 const sc::AdRequest& request, LoadCompletion<sc::AppOpenAd> completion) {
    inner_.LoadAppOpen(unitId, orientation, request, track(AppOpen, unitId, std::move(completion)));
}

// Banners have no Format entry, so they are neither counted nor checked.
std::shared_ptr<sc::BannerView> AdRequestProbe::CreateBannerView(const std::string& unitId, sc::AdSize size,
                                                                 sc::AdPosition position) {
    return inner_.CreateBannerView(unitId, size, position);
}

void AdRequestProbe::RunOnGameThread(std::function<void()> action) { inner_.RunOnGameThread(std::move(action)); }

}  // namespace cli::soak
