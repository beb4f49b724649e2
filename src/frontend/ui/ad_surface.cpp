#include "frontend/ui/ad_surface.h"

#include <cmath>

#include "engine/app/engine.h"
#include "platform/sim/sim_consent.h"
#include "platform/sim/sim_mobile_ads.h"
#include "platform/sim/sim_video_ads.h"

namespace frontend {

AttendedAd attendedAd(const AdFullScreen& ad) {
    AttendedAd a;
    a.closeShown = ad.shownFor >= AttendedAd::kCloseDelay;
    if (ad.rewardedKind && !ad.rewarded) {
        double left = AttendedAd::kRewardSeconds - ad.shownFor;
        a.secondsToReward = left > 0 ? static_cast<int>(std::ceil(left)) : 0;
        a.payNow = left <= 0;
    }
    return a;
}

namespace {

// Reads the stand-ins that are the current ads and consent SDKs, whoever owns them.
class SimAdSurface final : public AdSurface {
public:
    std::vector<AdBanner> banners() override {
        std::vector<AdBanner> out;
        sc::SimMobileAds* sdk = ads();
        if (!sdk) return out;
        for (const auto& b : sdk->banners()) {
            if (!b.visible) continue;
            std::string label(sc::simAdFormatName(b.format));
            out.push_back({label, static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.width),
                           static_cast<float>(b.height), b.loaded});
        }
        return out;
    }

    std::optional<AdFullScreen> fullScreenAd() override {
        sc::SimMobileAds* sdk = ads();
        if (!sdk) return std::nullopt;
        auto shown = sdk->shownAd();
        if (!shown) return std::nullopt;
        bool rewardedKind = shown->format == sc::SimAdFormat::Rewarded || shown->format == sc::SimAdFormat::RewardedInterstitial;
        double now = sc::Engine::exists() ? sc::engine().realtimeSinceStartup() : shown->since;
        return AdFullScreen{std::string(sc::simAdFormatName(shown->format)), std::max(0.0, now - shown->since),
                            rewardedKind, shown->rewarded};
    }

    void rewardAd() override {
        if (auto* sdk = ads()) sdk->rewardAd();
    }

    void setAttended(bool attended) override {
        sc::SimMobileAds* sdk = ads();
        if (!sdk) return;
        sdk->setAutoClose(attended ? std::nullopt : std::optional<double>(sc::SimMobileAds::kDefaultAutoClose));
        sdk->setAutoReward(!attended);
    }

    void closeAd() override {
        if (auto* sdk = ads()) sdk->closeAd();
    }
    void clickAd() override {
        if (auto* sdk = ads()) sdk->clickAd();
    }

    std::optional<AdConsentForm> consentForm() override {
        sc::SimConsent* c = consent();
        if (!c || !c->formShown()) return std::nullopt;
        return AdConsentForm{"Your privacy",
                             "We and our partners use data to show you ads. You can change your choice later in the "
                             "settings.",
                             {"Consent", "Do not consent"}};
    }

    void chooseConsent(int choice) override {
        // Either answer is a choice made: the form does not come back by itself.
        sc::SimConsent* c = consent();
        if (!c) return;
        if (choice == 0) c->dismiss();
        else c->refuse();
    }

    void debugLines(std::vector<std::string>& out) override {
        if (sc::SimMobileAds* sdk = ads()) {
            auto on = sdk->adOnScreen();
            out.push_back("ads SDK: " + std::to_string(sdk->requestCount()) + " requests, on screen: " +
                          (on ? std::string(sc::simAdFormatName(*on)) : std::string("none")));
            for (const auto& b : sdk->banners()) {
                out.push_back("  " + std::string(sc::simAdFormatName(b.format)) + " " + b.unitId +
                              (b.visible ? " shown" : " hidden") + (b.loaded ? ", loaded" : ", not loaded"));
            }
        } else {
            out.push_back("ads SDK: none in this session");
        }
        if (sc::SimConsent* c = consent()) {
            static const char* kStatus[] = {"unknown", "not required", "required", "obtained"};
            int s = static_cast<int>(c->GetConsentStatus());
            out.push_back(std::string("consent: ") + (s >= 0 && s < 4 ? kStatus[s] : "?") +
                          (c->formShown() ? ", form on screen" : ""));
        }
    }

    void inspect(MediationSnapshot& s) override {
        if (sc::SimConsent* c = consent()) {
            static const char* kChoice[] = {"no choice yet", "consent given", "consent refused"};
            s.consent += std::string(", ") + kChoice[static_cast<int>(c->choice())] + (c->formShown() ? ", form on screen" : "");
        }
        if (auto* v = dynamic_cast<sc::SimVideoAds*>(sc::VideoAdsSdk::current()))
            for (DebuggerPlacement& p : s.placements)
                if (p.kind != "banner") p.networkHolds = v->loaded(p.id);
    }

private:
    static sc::SimMobileAds* ads() { return dynamic_cast<sc::SimMobileAds*>(sc::MobileAdsSdk::current()); }
    static sc::SimConsent* consent() { return dynamic_cast<sc::SimConsent*>(sc::ConsentSdk::current()); }
};

}  // namespace

std::unique_ptr<AdSurface> makeAdSurface(sc::Engine& engine) {
    (void)engine;
    return std::make_unique<SimAdSurface>();
}

}  // namespace frontend
