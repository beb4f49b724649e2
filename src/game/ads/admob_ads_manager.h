#pragma once
// The ad manager: one instance for the whole run, created in the launch scene and
// kept across scene loads. Game code reaches it only through `instance`; while no
// manager lives, `instance` is empty, callers skip the ad and their flow goes on.
//
// Every format is served from up to three ad units of falling eCPM (high, medium,
// low). Exactly one class-wide tier flag per format names its current tier; a load
// requests that tier only, and a failure moves to the next tier inside the failure
// handling itself, through the format's next-tier events.
//
// Every operation runs on the game thread. Every report of the ads and consent
// SDKs (completion, ad event, reward) is handed to the game thread before it
// touches the manager, in the order it was raised; the one exception is an
// app-open load completion, which keeps its ad, load time and handlers at once
// (under appOpenStore_) and queues the rest for the next frame. Loads and shows
// never report failure to their callers: they do nothing when a guard fails, and
// the outcome shows in the readiness queries, the status fields and the reward
// callback.
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "game/ads/ad_timeline.h"
#include "game/ads/ad_types.h"
#include "game/ads/admob_id.h"
#include "game/ads/mediation_handler.h"
#include "game/ads/next_tier_event.h"
#include "platform/consent_sdk.h"
#include "platform/mobile_ads_sdk.h"

namespace sc {
class Engine;
class Object;
}

template <class Owner>
class ConsentFlow;

// What an operation that the game does not support raises.
class NotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class AdmobAdsManager : public MediationHandler {
public:
    using AdType = ::AdType;

    // Writes any message to the debug log (the manager's "GG >> " lines).
    class Logging {
    public:
        // The manager's own lines also go to the debugger's timeline.
        static void Log(std::string_view message) {
            sc::Log::info(message);
            AdTimeline::note(message);
        }
        static void Log(const std::string& message) { Log(std::string_view(message)); }
        static void Log(const char* message) { Log(std::string_view(message)); }
        template <class T>
        static void Log(const T& message) {
            std::ostringstream os;
            os << message;
            Log(std::string_view(os.str()));
        }
    };

    // The eighteen next-tier callback types: the manager's own load operation,
    // bound to the manager object.
    using TierCallback = BoundOperation<AdmobAdsManager>;
#define SANDCREST_TIER_CALLBACK(Name)          \
    struct Name : TierCallback {               \
        using TierCallback::TierCallback;      \
        bool operator==(const Name&) const = default; \
    }
    SANDCREST_TIER_CALLBACK(MediumECPM);
    SANDCREST_TIER_CALLBACK(LowECPM);
    SANDCREST_TIER_CALLBACK(VideoMediumECPM);
    SANDCREST_TIER_CALLBACK(VideoLowECPM);
    SANDCREST_TIER_CALLBACK(SmallBannerLowECPM);
    SANDCREST_TIER_CALLBACK(SmallBannerMediumEcpm);
    SANDCREST_TIER_CALLBACK(SmallAdaptiveBannerMediumECPM);
    SANDCREST_TIER_CALLBACK(SmallAdaptiveBannerLowECPM);
    SANDCREST_TIER_CALLBACK(SmallSmartBannerMediumECPM);
    SANDCREST_TIER_CALLBACK(SmallSmartBannerLowECPM);
    SANDCREST_TIER_CALLBACK(MediumBannerLowECPM);
    SANDCREST_TIER_CALLBACK(MediumBannerMediumECPM);
    SANDCREST_TIER_CALLBACK(RewardVideoMediumEcpm);
    SANDCREST_TIER_CALLBACK(RewardVideoLowEcpm);
    SANDCREST_TIER_CALLBACK(RewardInterstitialMediumEcpm);
    SANDCREST_TIER_CALLBACK(RewardInterstitialLowEcpm);
    SANDCREST_TIER_CALLBACK(AppOpenMediumECPM);
    SANDCREST_TIER_CALLBACK(AppOpenLowECPM);
#undef SANDCREST_TIER_CALLBACK

    // ---------------------------------------------------------------- fields
    bool enableTestAds = false;
    bool rewardedInterstitialLoaded = false;

private:
    static inline RewardUserDelegate NotifyReward;

public:
    bool LogTest = false;
    bool Show_MediumBanner = false;
    bool Medium_BottomLeft = false;
    bool Medium_BottomRight = false;
    bool TwoIds_Setting = false;
    bool OneIds_Setting = false;
    bool TwoIdsBanner_Setting = false;
    bool OneIdsBanner_Setting = false;
    bool TwoIds_Interstitial_Setting = false;
    bool OneIds_Interstitial_Setting = false;
    bool TwoIds_AppOpen_Setting = false;
    bool OneIds_AppOpen_Setting = false;
    bool IsBanner = false;
    AdmobId AndroidAdmob_ID;
    AdmobId IosAndroid_ID;
    AdmobId TestAdmob_ID;
    AdmobId ADMOB_ID;

private:
    std::shared_ptr<sc::ConsentForm> _consentForm;

public:
    std::shared_ptr<sc::InterstitialAd> interstitial, interstitial2, interstitial3;
    static inline NextTierEvent<MediumECPM> mediumECPM;
    static inline NextTierEvent<LowECPM> lowEcpm;
    static inline bool Interstitial_High = true, Interstitial_Medium = false, Interstitial_Low = false;

    std::shared_ptr<sc::InterstitialAd> videoAd, videoAd2, videoAd3;
    static inline NextTierEvent<VideoMediumECPM> videomediumEcpm;
    static inline NextTierEvent<VideoLowECPM> videoLowEcpm;
    static inline bool Video_High_Ecpm = true, Video_Medium_Ecpm = false, Video_Low_Ecpm = false;

    std::shared_ptr<sc::BannerView> SmallBanner_High_ECPM, SmallBanner_Medium_ECPM, SmallBanner_Low_ECPM;
    static inline NextTierEvent<SmallBannerLowECPM> SmallBannerLowEcpm;
    static inline NextTierEvent<SmallBannerMediumEcpm> SmallBannerMediumECPM;
    static inline bool SmallBanner_High_Ecpm = true, SmallBanner_Medium_Ecpm = false, SmallBanner_LowEcpm = false;

    std::shared_ptr<sc::BannerView> SmallAdaptiveBannerhighEcpm, SmallAdaptiveBannerMediumEcpm,
        SmallAdaptiveBannerLowEcpm;
    static inline NextTierEvent<SmallAdaptiveBannerMediumECPM> SmallAdaptivebannerMediumEcpm;
    static inline NextTierEvent<SmallAdaptiveBannerLowECPM> SmallAdaptivebannerLowEcpm;
    static inline bool smallAdaptiveBanner_High_Ecpm = true,
        SmallAdaptiveBanner_Medium_Ecpm = false,
        SmallAdaptiveBanner_Low_Ecpm = false;

    std::shared_ptr<sc::BannerView> SmallSmartBannerHighEcpm, SmallSmartBannermediumEcpm, SmallSmartBannerLowEcpm;
    static inline NextTierEvent<SmallSmartBannerMediumECPM> SmallsmartBannermediumEcpm;
    static inline NextTierEvent<SmallSmartBannerLowECPM> SmallsmartBannerLowEcpm;
    static inline bool SmallSmartBanner_High_Ecpm = true,
        SmallSmartBanner_Medium_Ecpm = false,
        SmallSmartBanner_Low_Ecpm = false;

    std::shared_ptr<sc::BannerView> MediumBannerHighEcpm, MediumBannerMediumEcpm, MediumBannerLowEcpm;
    static inline NextTierEvent<MediumBannerLowECPM> MediumbannerLowEcpm;
    static inline NextTierEvent<MediumBannerMediumECPM> MediumbannerMediumEcpm;
    static inline bool MediumBanner_High_Ecpm = true, MediumBanner_Medium_Ecpm = false, MediumBanner_Low_Ecpm = false;

    std::shared_ptr<sc::RewardedAd> rewardBasedVideoHighEcpm, rewardBasedVideoMediumEcpm, rewardBasedVideoLowEcpm;
    static inline NextTierEvent<RewardVideoMediumEcpm> RewardVideoMediumECPM;
    static inline NextTierEvent<RewardVideoLowEcpm> RewardVideoLowECPM;
    static inline bool RewardVideo_High_ECPM = true, RewardVideo_Medium_Ecpm = false, RewardVideo_Low_Ecpm = false;

    std::shared_ptr<sc::RewardedInterstitialAd> rewardedInterstitialAdHighECPM, rewardedInterstitialAdMediumECPM,
        rewardedInterstitialAdLowECPM;
    static inline NextTierEvent<RewardInterstitialMediumEcpm> RewardInterstitialMediumECPM;
    static inline NextTierEvent<RewardInterstitialLowEcpm> RewardInterstitialLowECPM;
    static inline bool RewardInterstitial_High_ECPM = true,
        RewardInterstitial_Medium_Ecpm = false,
        RewardInterstitial_Low_Ecpm = false;
    bool rewardedInterstitialHighECPMLoaded = false;
    bool rewardedInterstitialMediumECPMLoaded = false;
    bool rewardedInterstitialLowECPMLoaded = false;

    std::shared_ptr<sc::AppOpenAd> appOpenAdHigh, appOpenAdLow, appOpenAdMedium;
    static inline NextTierEvent<AppOpenMediumECPM> appOpenMediumECPM;
    static inline NextTierEvent<AppOpenLowECPM> appOpenLowECPM;
    static inline bool appOpen_High = true, appOpen_Medium = false, appOpen_Low = false;

private:
    bool isShowingAppOpenAd = false;
    // UTC seconds since the epoch on the device clock (Engine::deviceClock). Written
    // by the SDK's load completion, so it is read and written under appOpenStore_.
    double AppOpenAdloadTime = 0;

public:
    int CPValue = 0;

private:
    bool canShowAppOpen = true;

public:
    bool appopenHighECPMLoaded = false;
    bool appopenMediumECPMLoaded = false;
    bool appopenLowECPMLoaded = false;
    static inline bool isSmallBannerLoaded = false;

private:
    bool isSmallAdaptiveBannerLoaded = false;
    bool isSmallSmartBannerLoaded = false;

public:
    static inline bool isMediumBannerLoaded = false;

private:
    bool isAdmobInitialized = false;

public:
    bool firstTime = false;
    static inline sc::Handle<AdmobAdsManager> instance;
    bool isSmallBannerFailed = false;
    bool isMediumBannerFailed = false;
    bool isInterstitialADFailed = false;
    bool isRewardedAdFailed = false;
    sc::Handle<sc::Object> Loading;
    bool ForeGroundedAD = false;

private:
    bool isInternetAvailable = false;

public:
    AdType AdTypes = AdType::Ad;
    sc::Handle<sc::Object> LoadingPanel;
    sc::Handle<sc::Object> AdLoadingPanel;
    // The hashed id of the one test device on which consent behaves as inside
    // the European Economic Area (32 hexadecimal digits; configuration).
    std::string ConsentTestDeviceId;

    AdmobAdsManager();
    ~AdmobAdsManager() override;
    AdmobAdsManager(const AdmobAdsManager&) = delete;
    AdmobAdsManager& operator=(const AdmobAdsManager&) = delete;

    // ---------------------------------------------------------------- engine calls
    void Awake() override;  // the creation steps
    void Start() override;  // the first-frame steps
    void OnApplicationPause(bool paused) override;
    void Update() override;  // the ad policy's timers

    // ---------------------------------------------------------------- facade, in slot order
    bool IsRewardedAdReady() override;
    bool IsRewardedInterstitialAdReady() override;
    bool IsMediumBannerReady() override;
    bool IsSmallBannerReady() override;
    bool IsSmallAdaptiveBannerReady() override;
    bool IsSmallSmartBannerReady() override;
    bool IsVideoAdReady() override;
    bool IsInterstitialAdReady() override;
    void LoadSmallBanner() override;
    void LoadMediumBanner() override;
    void LoadSmallAdaptiveBanner() override;
    void LoadInterstitial() override;
    void LoadVideo() override;  // not supported: throws NotImplementedError
    void LoadRewardedVideo() override;
    void LoadRewardedInterstitial() override;
    void LoadAppOpenAd() override;
    void ShowInterstitial() override;
    void ShowVideo() override;
    void ShowSmallBanner(AdPosition pos) override;
    void ShowSmallAdaptiveBanner(AdPosition pos) override;
    void ShowMediumBanner(AdPosition pos) override;
    void HideSmallBannerEvent() override;
    void HideSmallAdaptiveBannerEvent() override;
    void HideSmallSmartBannerEvent() override;
    void HideMediumBannerEvent() override;
    void ShowRewardedVideo(RewardUserDelegate callback) override;
    void ShowRewardedInterstitialAd(RewardUserDelegate callback) override;
    void ShowAppOpenAd() override;
    void showLoading() override;

    // ---------------------------------------------------------------- the manager's own
    void Init();
    // The settings' "Privacy options": loads the consent form and shows it whatever
    // the consent status, so the player can change the choice made.
    void ShowPrivacyOptionsForm();
    void ShowInterstitialMain();
    void RequestLowInterstitial();
    void ShowBothRewardedVideoAd(RewardUserDelegate callback);
    bool IsAppOpenAdAvailable();
    void HideMediumBannerApOpen();
    void ShowTopAdaptiveBanner();
    void HideTopAdaptiveBanner();
    void ShowBottomLeftLargeBanner();
    void ShowBottomRightLargeBanner();
    void HideBottomLeftLargeBanner();
    void HideBottomRightLargeBanner();
    // Level moments: each shows the interstitial of `instance`, whichever
    // manager object it is called on.
    void LevelComplete();
    void LevelFail();
    void LevelPause();
    void LevelPlay();

    // Empties the next-tier events and drops the reward callback. The session
    // start does this too, with every other class-wide field of the manager,
    // through the reflected statics.
    static void ResetStatics();

    // The eCPM tiers of every format, and the kinds the banner and rewarded code
    // is shared between.
    enum class Tier { High, Medium, Low };
    enum class BannerKind { Small, Adaptive, Medium };
    enum class RewardKind { Video, Interstitial };
    // Every format with tiers, in the order of the format table (admob_formats.h).
    enum class Tiered {
        Interstitial,
        Video,
        SmallBanner,
        AdaptiveBanner,
        SmartBanner,
        MediumBanner,
        RewardedVideo,
        RewardedInterstitial,
        AppOpen
    };

private:
    friend class AdmobAdsManagerTestAccess;
    friend class AdmobAdsManagerReflection;

    // --- consent flow (consent_flow.h: OnConsentInfoUpdated, LoadConsentForm, OnLoadConsentForm, LoadForm, OnShowForm)
    friend class ConsentFlow<AdmobAdsManager>;

    // --- initialisation
    void OnInitializationComplete(const sc::InitializationStatus& status);
    void MediationAdapterConsent(const std::string& className);

    // --- what the mediation debugger reads (mediation_debugger.h)
public:
    enum class Format { Interstitial, RewardedVideo, RewardedInterstitial, AppOpen, SmallBanner, AdaptiveBanner, MediumBanner };
    static constexpr int kFormatCount = 7;
    struct FormatRecord {
        int requests = 0;
        std::string lastError;
        std::string unit[3];               // the unit last asked for at each tier
        double arrival[3] = {-1, -1, -1};  // engine real time its ad arrived; < 0: none yet
    };
    const FormatRecord& formatRecord(Format f) const { return records_[static_cast<int>(f)]; }

private:
    FormatRecord records_[kFormatCount];
    friend class MediationDebuggerReader;
    void noteRequest(Format f, Tier t, const std::string& unit);
    void noteArrival(Format f, Tier t);
    void noteError(Format f, const std::string& error);
    static Format bannerFormat(BannerKind k);
    static Format rewardedFormat(RewardKind k);

    // --- the ad policy (ad_policy.h); every part does nothing while it is off
public:
    enum class Waterfall { Interstitial, RewardedVideo, RewardedInterstitial, AppOpen };
    static constexpr int kWaterfallCount = 4;
    struct WaterfallRetry {
        int failures = 0;  // whole waterfalls failed in a row
        double due = -1;   // engine real time of the next try; < 0: none waiting
    };
    const WaterfallRetry& waterfallRetry(Waterfall w) const { return retries_[static_cast<int>(w)]; }

private:
    WaterfallRetry retries_[kWaterfallCount];
    std::vector<std::string> adaptersWaitingForNetwork_;
    double lastInterstitialShown_ = -1e18;
    double lastFullScreenReturn_ = -1e18;
    void scheduleWaterfallRetry(Waterfall w);
    void waterfallFilled(Waterfall w);
    void retryWaterfall(Waterfall w);
    bool interstitialHeldBack() const;
    bool appOpenHeldBack() const;

    // --- tiers
    static Tier startingTier(bool oneIds, bool twoIds);
    // The format's flags set to exactly t; the tier they name, H before M before L.
    static void setTier(Tiered f, Tier t);
    static std::optional<Tier> currentTier(Tiered f);
    static Tiered tiered(BannerKind k);
    static Tiered tiered(RewardKind k);
    void resetInterstitialTier();
    void resetAppOpenTier();
    void resetRewardedTiers();
    void resetRewardedVideoTier();
    void resetRewardedInterstitialTier();
    void resetBannerTiers();
    static bool online();
    // Wraps a handler so that the SDK's call is handed to the game thread and
    // runs there on this manager, if it still lives.
    template <class... Args>
    auto onGameThread(void (AdmobAdsManager::*handler)(Args...));
    template <class... Args, class Fn>
    auto onGameThreadDo(Fn fn);

    // --- interstitials
    bool interstitialLoadGuards();
    std::shared_ptr<sc::InterstitialAd>& interstitialSlot(Tier t);
    bool& interstitialFlag(Tier t);
    void OnInterstitialLoaded(Tier t, std::shared_ptr<sc::InterstitialAd> ad, std::optional<sc::LoadAdError> error);
    void OnLowInterstitialDirect(std::shared_ptr<sc::InterstitialAd> ad, std::optional<sc::LoadAdError> error);
    void RegisterHInterEventHandlers(const std::shared_ptr<sc::InterstitialAd>& ad);
    void RegisterMInterEventHandlers(const std::shared_ptr<sc::InterstitialAd>& ad);
    void RegisterSInterEventHandlers(const std::shared_ptr<sc::InterstitialAd>& ad);
    void registerInterEventHandlers(Tier t, const std::shared_ptr<sc::InterstitialAd>& ad);
    void OnInterstitialImpression(Tier t);
    void OnInterstitialClicked(Tier t);
    void OnInterstitialOpened(Tier t);
    void OnInterstitialClosed(Tier t);
    void OnInterstitialFailedToShow(Tier t, const sc::AdError& error);
    const std::string& interstitialUnit(Tier t) const;
    void showInterstitialNow();
    MediumECPM loadInterstitialOnMedium() { return {sc::Handle<AdmobAdsManager>(this), &AdmobAdsManager::LoadInterstitial}; }
    LowECPM loadInterstitialOnLow() { return {sc::Handle<AdmobAdsManager>(this), &AdmobAdsManager::LoadInterstitial}; }

    // --- banners (admob_banner.cpp)
    std::shared_ptr<sc::BannerView>& bannerView(BannerKind k, Tier t);
    static bool& bannerFlag(BannerKind k, Tier t);
    void resetBannerTier(BannerKind k);
    void subscribeBannerNext(BannerKind k, Tier next);
    void unsubscribeBannerNext(BannerKind k, Tier next);
    void raiseBannerNext(BannerKind k, Tier next);
    void loadBanner(BannerKind k);
    void showBanner(BannerKind k, AdPosition pos);
    void showBannerSteps(BannerKind k, AdPosition pos);
    void hideBannerViews(BannerKind k);
    void BindSmallBannerEvents(const std::shared_ptr<sc::BannerView>& view);
    void BindSmallBannerEvents2(const std::shared_ptr<sc::BannerView>& view);
    void BindSmallBannerEvents3(const std::shared_ptr<sc::BannerView>& view);
    void BindSmallAdaptiveBannerEvents(const std::shared_ptr<sc::BannerView>& view);
    void BindSmallAdaptiveBannerEvents2(const std::shared_ptr<sc::BannerView>& view);
    void BindSmallAdaptiveBannerEvents3(const std::shared_ptr<sc::BannerView>& view);
    void BindMediumBannerEvents(const std::shared_ptr<sc::BannerView>& view);
    void BindMediumBannerEvents2(const std::shared_ptr<sc::BannerView>& view);
    void BindMediumBannerEvents3(const std::shared_ptr<sc::BannerView>& view);
    void bindBannerEvents(BannerKind k, Tier t, const std::shared_ptr<sc::BannerView>& view);
    void OnBannerLoaded(BannerKind k, Tier t, std::weak_ptr<sc::BannerView> view);
    void OnBannerLoadFailed(BannerKind k, Tier t, const sc::LoadAdError& error);
    void OnBannerClicked(BannerKind k, Tier t);
    void OnBannerClosed(BannerKind k, Tier t);

    // --- rewarded video and rewarded interstitial (admob_rewarded.cpp)
    static bool& rewardedFlag(RewardKind k, Tier t);
    static AdLoadingStatus& rewardedStatus(RewardKind k);
    sc::FullScreenAd* rewardedSlot(RewardKind k, Tier t);
    void resetRewardedTier(RewardKind k);
    void subscribeRewardedNext(RewardKind k, Tier next);
    void unsubscribeRewardedNext(RewardKind k, Tier next);
    void raiseRewardedNext(RewardKind k, Tier next);
    void requestRewarded(RewardKind k, Tier t);
    const std::string& rewardedUnit(RewardKind k, Tier t) const;
    void OnRewardedVideoLoaded(Tier t, std::shared_ptr<sc::RewardedAd> ad, std::optional<sc::LoadAdError> error);
    void OnRewardedInterstitialLoaded(Tier t, std::shared_ptr<sc::RewardedInterstitialAd> ad,
                                      std::optional<sc::LoadAdError> error);
    void onRewardedResult(RewardKind k, Tier t, const std::shared_ptr<sc::FullScreenAd>& ad,
                          const std::optional<sc::LoadAdError>& error);
    void RegisterH_RewardEventHandlers(const std::shared_ptr<sc::RewardedAd>& ad);
    void RegisterM_RewardEventHandlers(const std::shared_ptr<sc::RewardedAd>& ad);
    void RegisterS_RewardEventHandlers(const std::shared_ptr<sc::RewardedAd>& ad);
    void RegisterH_RewardInterEventHandlers(const std::shared_ptr<sc::RewardedInterstitialAd>& ad);
    void RegisterM_RewardInterEventHandlers(const std::shared_ptr<sc::RewardedInterstitialAd>& ad);
    void RegisterS_RewardInterEventHandlers(const std::shared_ptr<sc::RewardedInterstitialAd>& ad);
    void registerRewardedEventHandlers(RewardKind k, Tier t, sc::FullScreenAd& ad);
    void OnRewardedShowEvent(RewardKind k, Tier t, bool impression);
    void showRewarded(RewardKind k, RewardUserDelegate callback);
    void OnRewardEarned(RewardKind k, Tier shown);

    // --- app-open ads (admob_app_open.cpp)
    // What the SDK's load completion writes from its own thread: the tier's ad,
    // the load time and the ad's handlers. `owner` is cleared when the manager goes.
    // `self` and the queues are set once at creation, before any request.
    struct AppOpenStore {
        std::mutex mutex;
        AdmobAdsManager* owner = nullptr;
        sc::Handle<AdmobAdsManager> self;
        sc::Engine* engine = nullptr;
    };
    std::shared_ptr<AppOpenStore> appOpenStore_;
    static bool& appOpenFlag(Tier t);
    bool& appOpenLoadedFlag(Tier t);
    std::shared_ptr<sc::AppOpenAd>& appOpenSlot(Tier t);  // under appOpenStore_->mutex
    void requestAppOpen(Tier t);
    void OnAppOpenLoadedStep(Tier t);
    void OnAppOpenNoInventoryStep(Tier t, const sc::LoadAdError& error);
    void RegisterHAppOpenEventHandlers(const std::shared_ptr<sc::AppOpenAd>& ad);
    void RegisterMAppOpenEventHandlers(const std::shared_ptr<sc::AppOpenAd>& ad);
    void RegisterSAppOpenEventHandlers(const std::shared_ptr<sc::AppOpenAd>& ad);
    sc::FullScreenContentEvents appOpenEventHandlers(Tier t) const;  // any thread
    void OnAppOpenOpened(Tier t);
    void OnAppOpenClosed(Tier t);
    void OnAppOpenFailedToShow(Tier t, const sc::AdError& error);
    // What a closed and a failed show share: the slot emptied, the event, and
    // when `t` is the tier in use its reload chain reset, `line` logged and the
    // cover lifted. False when `t` was not the tier in use.
    bool endAppOpenShow(Tier t, const std::string& line);
    void setLoadingCover(bool on);
    void appOpenShowedNothing();
    void showBannersAfterAppOpen();
    // The return to the foreground hid the banners for an app-open ad.
    bool bannersHiddenForAppOpen_ = false;
    AppOpenMediumECPM loadAppOpenOnMedium() { return {sc::Handle<AdmobAdsManager>(this), &AdmobAdsManager::LoadAppOpenAd}; }
    AppOpenLowECPM loadAppOpenOnLow() { return {sc::Handle<AdmobAdsManager>(this), &AdmobAdsManager::LoadAppOpenAd}; }
};

// The settings panel's "Privacy options" button: asks the ad manager, if one
// lives, to show the consent form again.
class PrivacyOptionsButton : public sc::Component {
public:
    void ShowPrivacyOptions();
};

void registerAdTypes(sc::TypeRegistry& r);
