// The ad manager's core: class-wide state, creation and first frame, the consent
// flow, the initialisation of the ads SDK, starting tiers, level hooks and the
// resume handling, and the reflection of the whole class.
#include "game/ads/admob_ads_manager.h"

#include <cmath>

#include "game/ads/ad_policy.h"
#include "engine/app/engine.h"
#include "engine/io/preference_store.h"
#include "engine/scene/object.h"
#include "game/ads/ad_enum_names.h"
#include "game/ads/admob_formats.h"
#include "game/ads/admob_ga_helper.h"
#include "game/ads/admob_manager_internal.h"
#include "game/ads/consent_flow.h"
#include "game/ads/constantss.h"

// ---------------------------------------------------------------- class-wide state

// The class-wide fields are defined in the header; the next-tier events are listed in the format table.
void AdmobAdsManager::ResetStatics() {
    NotifyReward = nullptr;
    for (const AdmobFormats::Row& row : AdmobFormats::rows()) {
        row.toMedium.clear();
        row.toLow.clear();
    }
}

namespace {

// Preference key that Start sets to 1.
constexpr const char* kCanShowAppOpenKey = "canShowAppOpen";
// The adapter words are searched as case-sensitive substrings of the adapter's class name, so a
// package prefix in front of the word does no harm.
constexpr const char* kMobileAdsAdapterWord = "MobileAds";
constexpr const char* kSecondNetworkAdapterWord = "Vidro";

using Log = AdmobAdsManager::Logging;

void ga(AdmobGAEvents e) { AdmobGA_Helper::GA_Log(e); }

}  // namespace

// ---------------------------------------------------------------- creation and first frame

AdmobAdsManager::AdmobAdsManager() : appOpenStore_(std::make_shared<AppOpenStore>()) {}

// The store is shared and can outlive the manager. Clearing owner under the mutex means that code
// holding the same lock sees either a whole manager or null. The body runs before the members are
// destroyed, so the manager is still complete while it waits for the lock.
AdmobAdsManager::~AdmobAdsManager() {
    std::lock_guard lock(appOpenStore_->mutex);
    appOpenStore_->owner = nullptr;
}

// Prepares everything a load depends on: the app-open store's links back to this manager, the
// instance handle, the ad ids in use and the starting tiers. No ad is requested here; that begins
// when the SDK reports an adapter ready.
void AdmobAdsManager::Awake() {
    {
        // The three links are written under one lock, so a reader on another thread cannot see the
        // owner without the handle and engine that go with it. The block ends the lock before the
        // rest of Awake runs.
        std::lock_guard lock(appOpenStore_->mutex);
        appOpenStore_->owner = this;
        appOpenStore_->self = sc::Handle<AdmobAdsManager>(this);
        appOpenStore_->engine = &sc::engine();
    }
    instance = sc::Handle<AdmobAdsManager>(this);
    sc::engine().world().makePersistent(gameObject());
    if (enableTestAds) {
        // The test record starts from the built-in test values, but the three video ids are taken
        // over from the configured TestAdmob_ID. They have to be copied before the move below
        // replaces that record. Other ids configured in TestAdmob_ID are overwritten when test ads
        // are on.
        AdmobId test = AdmobId::TestValues();
        test.ADMOB_VIDEO_AD_ID_HIGH_ECPM = TestAdmob_ID.ADMOB_VIDEO_AD_ID_HIGH_ECPM;
        test.ADMOB_VIDEO_AD_ID_MEDIUM_ECPM = TestAdmob_ID.ADMOB_VIDEO_AD_ID_MEDIUM_ECPM;
        test.ADMOB_VIDEO_AD_ID_LOW_ECPM = TestAdmob_ID.ADMOB_VIDEO_AD_ID_LOW_ECPM;
        TestAdmob_ID = std::move(test);
        // Copied from TestAdmob_ID and not from test, which has been moved from by now.
        ADMOB_ID = TestAdmob_ID;
    } else {
        ADMOB_ID = AndroidAdmob_ID;
    }
    // The tier flags are class-wide and keep their values after a manager is gone, so each new
    // manager sets them again from its own settings.
    resetInterstitialTier();
    resetAppOpenTier();
    resetRewardedTiers();
    resetBannerTiers();
}

void AdmobAdsManager::Start() {
    sc::PreferenceStore::current().setInt(kCanShowAppOpenKey, 1);
    ConsentFlow<AdmobAdsManager>::Request(*this, ConsentTestDeviceId,
                                          "GG >> No consent SDK in this session: consent is not requested");
    Init();
}

// ---------------------------------------------------------------- consent (consent_flow.h)

void AdmobAdsManager::ShowPrivacyOptionsForm() {
    Log::Log("GG >> Privacy options: showing the consent form");
    ConsentFlow<AdmobAdsManager>::ShowPrivacyOptionsForm(*this);
}

void PrivacyOptionsButton::ShowPrivacyOptions() {
    // The button holds no reference of its own, so it works from any scene in which the handle
    // still gives a manager.
    if (AdmobAdsManager* m = AdmobAdsManager::instance.get()) m->ShowPrivacyOptionsForm();
    else sc::Log::warning("Privacy options: no ad manager in this session");
}

// ---------------------------------------------------------------- initialisation

void AdmobAdsManager::Init() {
    // Sent before the SDK is looked up, so the event is also logged in a session that has no ads
    // SDK.
    ga(AdmobGAEvents::Initializing);
    sc::MobileAdsSdk* sdk = sc::MobileAdsSdk::current();
    if (!sdk) {
        sc::Log::warning("GG >> No ads SDK in this session: ads stay off");
        return;
    }
    sdk->Initialize(onGameThread(&AdmobAdsManager::OnInitializationComplete));
}

// Sorts the reported adapters by state and network. State 0 is not ready, state 1 is ready, and
// other states are passed over. A ready adapter goes on to MediationAdapterConsent when the device
// is online. When it is offline it is queued for Update, but only with the policy and its
// initWhenOnline switched on.
void AdmobAdsManager::OnInitializationComplete(const sc::InitializationStatus& status) {
    Log::Log("GG >> Admob:AttemptingInit");
    for (const auto& [className, adapter] : status.adapterStatusMap) {
        if (adapter.initializationState == 0) {
            Log::Log("GG >> Adapter: " + adapter.description + " not ready.Name=" + className);
            // Not being ready is logged in any case, but the event is sent only when online, so a
            // missing network is not counted as an adapter problem.
            if (online()) ga(AdmobGAEvents::AdaptersNotInitialized);
        } else if (adapter.initializationState == 1 && online()) {
            Log::Log("GG >> Adapter: " + className + " is initialized.");
            ga(AdmobGAEvents::Initialized);
            // The first ad loads start from here, for the adapter whose name carries the ads SDK's
            // word.
            MediationAdapterConsent(className);
        } else if (adapter.initializationState == 1 && AdPolicy::active().enabled && AdPolicy::active().initWhenOnline) {
            // Reached only when the test before it failed for a state 1 adapter, which means the
            // device is offline. The order of the two branches matters: placed first, this one
            // would also queue adapters that could start at once.
            Log::Log("GG >> Adapter: " + className + " is ready; initialising when the network comes back");
            adaptersWaitingForNetwork_.push_back(className);
        }
    }
}

// Called from OnInitializationComplete when online, or from Update once the network is back. The
// two name tests are independent of each other: the first raises the initialised flag and starts
// the first loads, the second only writes a log line. A name with neither word does nothing.
void AdmobAdsManager::MediationAdapterConsent(const std::string& className) {
    if (className.find(kMobileAdsAdapterWord) != std::string::npos) {
        Log::Log("GG >> Admob consent is sent");
        // Raised before the loads, so that they already see the manager as initialised. Rewarded
        // formats are not loaded here.
        isAdmobInitialized = true;
        LoadAppOpenAd();
        LoadSmallAdaptiveBanner();
        LoadMediumBanner();
        LoadInterstitial();
    }
    if (className.find(kSecondNetworkAdapterWord) != std::string::npos)
        Log::Log("GG >> Vidro adapter is initialized: its consent goes with the AdMob consent");
}

// ---------------------------------------------------------------- tiers

AdmobAdsManager::Tier AdmobAdsManager::startingTier(bool oneIds, bool twoIds) {
    // oneIds is tested first and wins when both settings are on: (true, true) gives Low, (false,
    // true) gives Medium and (false, false) gives High. Swapping the tests would make a format set
    // to a single id start at Medium.
    if (oneIds) return Tier::Low;
    if (twoIds) return Tier::Medium;
    return Tier::High;
}

void AdmobAdsManager::setTier(Tiered f, Tier t) {
    for (Tier each : {Tier::High, Tier::Medium, Tier::Low}) AdmobFormats::flag(f, each) = each == t;
}

std::optional<AdmobAdsManager::Tier> AdmobAdsManager::currentTier(Tiered f) {
    for (Tier each : {Tier::High, Tier::Medium, Tier::Low})
        if (AdmobFormats::flag(f, each)) return each;
    return std::nullopt;
}

AdmobAdsManager::Tiered AdmobAdsManager::tiered(BannerKind k) {
    switch (k) {
        case BannerKind::Small: return Tiered::SmallBanner;
        case BannerKind::Adaptive: return Tiered::AdaptiveBanner;
        case BannerKind::Medium: break;
    }
    return Tiered::MediumBanner;
}

AdmobAdsManager::Tiered AdmobAdsManager::tiered(RewardKind k) {
    return k == RewardKind::Video ? Tiered::RewardedVideo : Tiered::RewardedInterstitial;
}

void AdmobAdsManager::resetInterstitialTier() {
    setTier(Tiered::Interstitial, startingTier(OneIds_Interstitial_Setting, TwoIds_Interstitial_Setting));
}

void AdmobAdsManager::resetAppOpenTier() {
    setTier(Tiered::AppOpen, startingTier(OneIds_AppOpen_Setting, TwoIds_AppOpen_Setting));
}

// Both rewarded formats start from the same two settings but have separate flags and separate
// resets, so one can begin its waterfall again while the other is still partway through.
void AdmobAdsManager::resetRewardedTiers() {
    resetRewardedVideoTier();
    resetRewardedInterstitialTier();
}

void AdmobAdsManager::resetRewardedVideoTier() {
    setTier(Tiered::RewardedVideo, startingTier(OneIds_Setting, TwoIds_Setting));
}

void AdmobAdsManager::resetRewardedInterstitialTier() {
    setTier(Tiered::RewardedInterstitial, startingTier(OneIds_Setting, TwoIds_Setting));
}

void AdmobAdsManager::resetBannerTiers() {
    Tier t = startingTier(OneIdsBanner_Setting, TwoIdsBanner_Setting);
    setTier(Tiered::AdaptiveBanner, t);
    setTier(Tiered::MediumBanner, t);
}

// Only the codes 1 and 2 count as online; 0 and any other value count as offline.
bool AdmobAdsManager::online() {
    int r = sc::engine().internetReachability();
    return r == 1 || r == 2;
}

// ---------------------------------------------------------------- level hooks

void AdmobAdsManager::LevelComplete() {
    // The level hooks all do the same: they ask the current manager for an interstitial and are
    // silent when there is none. Any limit on how often one appears has to come from
    // ShowInterstitial and what it calls.
    if (AdmobAdsManager* m = instance.get()) m->ShowInterstitial();
}

void AdmobAdsManager::LevelFail() {
    if (AdmobAdsManager* m = instance.get()) m->ShowInterstitial();
}

void AdmobAdsManager::LevelPause() {
    if (AdmobAdsManager* m = instance.get()) m->ShowInterstitial();
}

void AdmobAdsManager::LevelPlay() {
    if (AdmobAdsManager* m = instance.get()) m->ShowInterstitial();
}

// ---------------------------------------------------------------- resume

void AdmobAdsManager::OnApplicationPause(bool paused) {
    // Only the return to the game matters. The tests below run in a fixed order: the first scene
    // is left alone, then a return from a full-screen ad is recognised, then a held app-open ad is
    // shown, and otherwise one is requested.
    if (paused) return;
    // Leaves before ForeGroundedAD is read, so a resume in scene 0 neither shows an app-open ad
    // nor uses up that flag.
    if (sc::engine().activeSceneIndex() == 0) return;
    // The flag marks this resume as the return from a full-screen ad, and an app-open ad right
    // behind it is not wanted. It is lowered here so that it covers one resume only. The time
    // noted is what appOpenHeldBack measures its quiet period from.
    if (ForeGroundedAD) {
        ForeGroundedAD = false;
        lastFullScreenReturn_ = sc::engine().realtimeSinceStartup();
        return;
    }
    // One loaded tier is enough. The banners are hidden and the loading panel is put up before the
    // ad is asked for, so neither banner is left on screen beside it.
    if (appopenHighECPMLoaded || appopenMediumECPMLoaded || appopenLowECPMLoaded) {
        HideSmallAdaptiveBanner();
        HideMediumBannerApOpen();
        // Records that the banners were hidden by this path and not by the game's own hide calls.
        bannersHiddenForAppOpen_ = true;
        showLoading();
        ShowAppOpenAd();
        return;
    }
    // No tier holds an ad, so one is requested and the banners stay as they are.
    LoadAppOpenAd();
}

// ---------------------------------------------------------------- the debugger's record

void AdmobAdsManager::noteRequest(Format f, Tier t, const std::string& unit) {
    // The count is per format and the unit per tier: a waterfall that asks High, Medium and Low
    // adds three requests and fills three units. The enum values are used directly as array
    // indexes, so a new Format or Tier value needs arrays that are large enough.
    FormatRecord& r = records_[static_cast<int>(f)];
    ++r.requests;
    r.unit[static_cast<int>(t)] = unit;
}

void AdmobAdsManager::noteArrival(Format f, Tier t) {
    // Holds the latest arrival only; a second ad at the same tier overwrites the time of the
    // first.
    records_[static_cast<int>(f)].arrival[static_cast<int>(t)] = sc::engine().realtimeSinceStartup();
}

void AdmobAdsManager::noteError(Format f, const std::string& error) {
    // Empty error text is replaced, so a recorded failure never looks like a blank entry.
    records_[static_cast<int>(f)].lastError = error.empty() ? "(no error text)" : error;
}

AdmobAdsManager::Format AdmobAdsManager::bannerFormat(BannerKind k) {
    // Any kind other than Small and Adaptive falls through to MediumBanner, so a new banner kind
    // needs its own test here or its figures are added to the medium banner's.
    return k == BannerKind::Small ? Format::SmallBanner : k == BannerKind::Adaptive ? Format::AdaptiveBanner : Format::MediumBanner;
}

AdmobAdsManager::Format AdmobAdsManager::rewardedFormat(RewardKind k) {
    // Works the same way: whatever is not Video is counted as a rewarded interstitial.
    return k == RewardKind::Video ? Format::RewardedVideo : Format::RewardedInterstitial;
}

// ---------------------------------------------------------------- the ad policy

namespace {
// Indexed by the Waterfall value, so the order has to match that enumeration, and a new waterfall
// needs its tag at the same position.
const char* const kWaterfallTags[] = {"iad", "rad", "riad", "aoad"};
}

void AdmobAdsManager::scheduleWaterfallRetry(Waterfall w) {
    // Only sets a due time; the load itself is started by Update. With the policy or its retry off
    // it returns before touching the record, so failures are not counted either. Calling it again
    // before the retry is due replaces the earlier due time.
    const AdPolicy& p = AdPolicy::active();
    if (!p.enabled || !p.retry) return;
    WaterfallRetry& r = retries_[static_cast<int>(w)];
    // Uses the count before it is raised. With the default policy and a draw of 0.5, the first
    // failure gives 1 * 1.1 = 1.10 s and the second 2 * 1.1 = 2.20 s. From the seventh on the base
    // stays at 64 s, and because the jitter is applied after the cap the delay lies between 51.2
    // and 76.8 s.
    double delay = p.retryDelay(r.failures, AdPolicy::jitterDraw());
    ++r.failures;
    // Real time since startup, the same clock that Update compares with.
    r.due = sc::engine().realtimeSinceStartup() + delay;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", delay);
    Log::Log(std::string("GG >> Admob:") + kWaterfallTags[static_cast<int>(w)] + ":RetryIn " + buf + " s");
}

// Puts the whole record back to its initial values, not just the failure count, so the due time of
// an earlier failure is dropped as well.
void AdmobAdsManager::waterfallFilled(Waterfall w) { retries_[static_cast<int>(w)] = {}; }

void AdmobAdsManager::retryWaterfall(Waterfall w) {
    Log::Log(std::string("GG >> Admob:") + kWaterfallTags[static_cast<int>(w)] + ":Retry");
    // Interstitial and rewarded video each have a failed mark, which is lowered before the load so
    // that the new attempt does not begin as a failed one. The other two waterfalls are simply
    // loaded again. A new Waterfall value needs a case here, or its retry only writes the log
    // line.
    switch (w) {
        case Waterfall::Interstitial:
            isInterstitialADFailed = false;
            LoadInterstitial();
            break;
        case Waterfall::RewardedVideo:
            isRewardedAdFailed = false;
            LoadRewardedVideo();
            break;
        case Waterfall::RewardedInterstitial: LoadRewardedInterstitial(); break;
        case Waterfall::AppOpen: LoadAppOpenAd(); break;
    }
}

// The policy's work in each frame: start the retries that are due, then hand over adapters that
// became ready while offline. With the policy off nothing here runs.
void AdmobAdsManager::Update() {
    if (!AdPolicy::active().enabled) return;
    // Read once, so all waterfalls are judged against the same moment.
    double now = sc::engine().realtimeSinceStartup();
    for (int i = 0; i < kWaterfallCount; ++i) {
        // A negative due time means that no retry is waiting. With due at 12.5, a frame at 12.4
        // skips the entry and a frame at 12.6 starts it.
        if (retries_[i].due < 0 || now < retries_[i].due) continue;
        // Cleared before the retry and not after it: a load that fails at once may schedule the
        // next retry inside this call, and clearing afterwards would wipe out that new time.
        // Without clearing at all, the retry would start again in each frame.
        retries_[i].due = -1;
        retryWaterfall(static_cast<Waterfall>(i));
    }
    // The list is tested first, so the network state is not queried in each frame when nothing is
    // waiting.
    if (!adaptersWaitingForNetwork_.empty() && online()) {
        std::vector<std::string> ready;
        // The waiting list is emptied before its names are handled. Each adapter is therefore
        // started once, and anything added to the member list during the loop cannot disturb the
        // iteration; it waits for a later frame.
        ready.swap(adaptersWaitingForNetwork_);
        for (const std::string& className : ready) {
            // Same steps as the online branch of OnInitializationComplete, so a change to one
            // belongs in the other.
            Log::Log("GG >> Adapter: " + className + " is initialized.");
            ga(AdmobGAEvents::Initialized);
            MediationAdapterConsent(className);
        }
    }
}

namespace {

// True, with `line` and the seconds since `last` logged, while the policy is on
// and fewer than `wait` seconds have passed since `last` (engine real time).
bool heldBack(double last, double wait, const std::string& line, const char* after) {
    // With last at 100 and wait at 60, a call at 130 has 30 seconds behind it, logs "30" and
    // returns true; a call at 160 has exactly 60 and returns false. The logged number is cut to
    // whole seconds, so 59.9 appears as 59. Each refusal writes a line, so this is meant to be
    // asked once per attempt to show and not in each frame.
    double since = sc::engine().realtimeSinceStartup() - last;
    if (!AdPolicy::active().enabled || since >= wait) return false;
    Log::Log(line + std::to_string(static_cast<int>(since)) + after);
    return true;
}

}  // namespace

bool AdmobAdsManager::interstitialHeldBack() const {
    // Measured from the moment the last interstitial went on screen, so the time the player spends
    // watching it counts towards the interval.
    return heldBack(lastInterstitialShown_, AdPolicy::active().minInterstitialInterval,
                    "GG >> Admob:iad:HeldBack :: ", " s since the last");
}

bool AdmobAdsManager::appOpenHeldBack() const {
    // Measured from the return to the game, which OnApplicationPause notes, so the length of the
    // ad itself does not count.
    return heldBack(lastFullScreenReturn_, AdPolicy::active().appOpenQuietSeconds, "GG >> Admob:aoad:HeldBack :: ",
                    " s after a full-screen ad");
}

// ---------------------------------------------------------------- reflection

namespace {

// Stand-in component so the class-wide ad flags can be named "Constantss.x" in
// scene files and scripts, and are reset with the other statics.
struct ConstantssStatics : sc::Component {};

void addFacadeStatuses(sc::TypeRegistry& r) {
    using S = AdLoadingStatus;
    r.add<MediationHandler>("MediationHandler")
        .staticField("iAdStatus", &MediationHandler::iAdStatus, S::NotLoaded)
        .staticField("smallBannerStatus", &MediationHandler::smallBannerStatus, S::NotLoaded)
        .staticField("smallAdaptiveBannerStatus", &MediationHandler::smallAdaptiveBannerStatus, S::NotLoaded)
        .staticField("smallSmartBannerStatus", &MediationHandler::smallSmartBannerStatus, S::NotLoaded)
        .staticField("mediumBannerStatus", &MediationHandler::mediumBannerStatus, S::NotLoaded)
        .staticField("vAdStatus", &MediationHandler::vAdStatus, S::NotLoaded)
        .staticField("rAdStatus", &MediationHandler::rAdStatus, S::NotLoaded)
        .staticField("riAdStatus", &MediationHandler::riAdStatus, S::NotLoaded)
        .staticField("aoAdStatus", &MediationHandler::aoAdStatus, S::NotLoaded);
}

void addConstantss(sc::TypeRegistry& r) {
    r.add<ConstantssStatics>("Constantss")
        .staticField("adsRemoteConfigStatus", &Constantss::adsRemoteConfigStatus,
                     std::string(Constantss::kDefaultAdsRemoteConfigStatus))
        .staticField("isAdPlaying", &Constantss::isAdPlaying, Constantss::kDefaultIsAdPlaying)
        .staticField("isGamePaused", &Constantss::isGamePaused, Constantss::kDefaultIsGamePaused)
        .staticField("showInterstitial", &Constantss::showInterstitial, Constantss::kDefaultShowInterstitial);
}

}  // namespace

// The manager's reflection: a friend, since scenes and scripts name private fields too.
class AdmobAdsManagerReflection {
public:
    static void add(sc::TypeRegistry& r);

private:
    using M = AdmobAdsManager;
    using B = sc::TypeBuilder<M>;
    static void addSettings(B& t);
    static void addTierState(B& t);
    static void addIdRecord(B& t, const std::string& record, AdmobId M::*member);
    static void addSlots(B& t);
    static void addFacadeHandlers(B& t);
    static void addOwnHandlers(B& t);
    static void addBannerShows(B& t);
    static void addRewardedShows(B& t);
    static void addNextTierEvents(B& t);
};

void AdmobAdsManagerReflection::addSettings(B& t) {
    t.field("enableTestAds", &M::enableTestAds)
        .field("rewardedInterstitialLoaded", &M::rewardedInterstitialLoaded)
        .field("LogTest", &M::LogTest)
        .field("Show_MediumBanner", &M::Show_MediumBanner)
        .field("Medium_BottomLeft", &M::Medium_BottomLeft)
        .field("Medium_BottomRight", &M::Medium_BottomRight)
        .field("TwoIds_Setting", &M::TwoIds_Setting)
        .field("OneIds_Setting", &M::OneIds_Setting)
        .field("TwoIdsBanner_Setting", &M::TwoIdsBanner_Setting)
        .field("OneIdsBanner_Setting", &M::OneIdsBanner_Setting)
        .field("TwoIds_Interstitial_Setting", &M::TwoIds_Interstitial_Setting)
        .field("OneIds_Interstitial_Setting", &M::OneIds_Interstitial_Setting)
        .field("TwoIds_AppOpen_Setting", &M::TwoIds_AppOpen_Setting)
        .field("OneIds_AppOpen_Setting", &M::OneIds_AppOpen_Setting)
        .field("IsBanner", &M::IsBanner);
}

// The tier flags of every format (each starts on its high tier) and the state beside them.
void AdmobAdsManagerReflection::addTierState(B& t) {
    for (const AdmobFormats::Row& row : AdmobFormats::rows())
        for (std::size_t i = 0; i < 3; ++i) t.staticField(row.flagNames[i], row.flags[i], i == 0);
    t.field("rewardedInterstitialHighECPMLoaded", &M::rewardedInterstitialHighECPMLoaded)
        .field("rewardedInterstitialMediumECPMLoaded", &M::rewardedInterstitialMediumECPMLoaded)
        .field("rewardedInterstitialLowECPMLoaded", &M::rewardedInterstitialLowECPMLoaded)
        .field("isShowingAppOpenAd", &M::isShowingAppOpenAd)
        .field("CPValue", &M::CPValue)
        .field("canShowAppOpen", &M::canShowAppOpen)
        .field("appopenHighECPMLoaded", &M::appopenHighECPMLoaded)
        .field("appopenMediumECPMLoaded", &M::appopenMediumECPMLoaded)
        .field("appopenLowECPMLoaded", &M::appopenLowECPMLoaded)
        .staticField("isSmallBannerLoaded", &M::isSmallBannerLoaded, false)
        .field("isSmallAdaptiveBannerLoaded", &M::isSmallAdaptiveBannerLoaded)
        .field("isSmallSmartBannerLoaded", &M::isSmallSmartBannerLoaded)
        .staticField("isMediumBannerLoaded", &M::isMediumBannerLoaded, false)
        .field("isAdmobInitialized", &M::isAdmobInitialized)
        .field("firstTime", &M::firstTime)
        .staticField("instance", &M::instance, sc::Handle<M>{})
        .field("isSmallBannerFailed", &M::isSmallBannerFailed)
        .field("isMediumBannerFailed", &M::isMediumBannerFailed)
        .field("isInterstitialADFailed", &M::isInterstitialADFailed)
        .field("isRewardedAdFailed", &M::isRewardedAdFailed)
        .field("Loading", &M::Loading)
        .field("ForeGroundedAD", &M::ForeGroundedAD)
        .field("isInternetAvailable", &M::isInternetAvailable)
        .field("AdTypes", &M::AdTypes)
        .field("LoadingPanel", &M::LoadingPanel)
        .field("AdLoadingPanel", &M::AdLoadingPanel)
        .field("ConsentTestDeviceId", &M::ConsentTestDeviceId);
}

// "RECORD.FIELD" for each of the 22 ids of an AdmobId record.
void AdmobAdsManagerReflection::addIdRecord(B& t, const std::string& record, AdmobId M::*member) {
    for (const AdmobId::Field& f : AdmobId::Fields()) {
        auto id = f.member;
        t.computed(
            record + "." + std::string(f.name), [member, id](const M& m) { return (m.*member).*id; },
            [member, id](M& m, const std::string& v) { (m.*member).*id = v; });
    }
}

// Whether each ad slot holds an ad (read-only), from the format table.
void AdmobAdsManagerReflection::addSlots(B& t) {
    using Tier = M::Tier;
    const Tier tiers[] = {Tier::High, Tier::Medium, Tier::Low};
    for (const AdmobFormats::Row& row : AdmobFormats::rows()) {
        if (row.format == M::Tiered::AppOpen) continue;
        for (Tier tier : tiers)
            t.computed(row.slotNames[static_cast<std::size_t>(tier)],
                       [held = row.held, tier](const M& m) { return held(m, tier); });
        if (row.format == M::Tiered::Video)
            t.computed("_consentForm", [](const M& m) { return m._consentForm != nullptr; });
    }
    // The app-open slots are written by the SDK's thread: read them under their lock.
    const AdmobFormats::Row& appOpen = AdmobFormats::row(M::Tiered::AppOpen);
    for (Tier tier : tiers) {
        t.computed(appOpen.slotNames[static_cast<std::size_t>(tier)], [held = appOpen.held, tier](const M& m) {
            std::lock_guard lock(m.appOpenStore_->mutex);
            return held(m, tier);
        });
    }
}

void AdmobAdsManagerReflection::addFacadeHandlers(B& t) {
    t.handler("IsRewardedAdReady", &M::IsRewardedAdReady)
        .handler("IsRewardedInterstitialAdReady", &M::IsRewardedInterstitialAdReady)
        .handler("IsMediumBannerReady", &M::IsMediumBannerReady)
        .handler("IsSmallBannerReady", &M::IsSmallBannerReady)
        .handler("IsSmallAdaptiveBannerReady", &M::IsSmallAdaptiveBannerReady)
        .handler("IsSmallSmartBannerReady", &M::IsSmallSmartBannerReady)
        .handler("IsVideoAdReady", &M::IsVideoAdReady)
        .handler("IsInterstitialAdReady", &M::IsInterstitialAdReady)
        .handler("LoadSmallBanner", &M::LoadSmallBanner)
        .handler("LoadMediumBanner", &M::LoadMediumBanner)
        .handler("LoadSmallAdaptiveBanner", &M::LoadSmallAdaptiveBanner)
        .handler("LoadInterstitial", &M::LoadInterstitial)
        .handler("LoadVideo", &M::LoadVideo)
        .handler("LoadRewardedVideo", &M::LoadRewardedVideo)
        .handler("LoadRewardedInterstitial", &M::LoadRewardedInterstitial)
        .handler("LoadAppOpenAd", &M::LoadAppOpenAd)
        .handler("ShowInterstitial", &M::ShowInterstitial)
        .handler("ShowVideo", &M::ShowVideo)
        .handler("HideSmallBannerEvent", &M::HideSmallBannerEvent)
        .handler("HideSmallAdaptiveBannerEvent", &M::HideSmallAdaptiveBannerEvent)
        .handler("HideSmallSmartBannerEvent", &M::HideSmallSmartBannerEvent)
        .handler("HideMediumBannerEvent", &M::HideMediumBannerEvent)
        .handler("ShowAppOpenAd", &M::ShowAppOpenAd)
        .handler("showLoading", &M::showLoading)
        .handler("hideSmallBanner", &M::hideSmallBanner)
        .handler("HideSmallAdaptiveBanner", &M::HideSmallAdaptiveBanner)
        .handler("hideMediumBanner", &M::hideMediumBanner);
}

void AdmobAdsManagerReflection::addOwnHandlers(B& t) {
    t.handler("Init", &M::Init)
        .handler("ShowPrivacyOptionsForm", &M::ShowPrivacyOptionsForm)
        .handler("ShowInterstitialMain", &M::ShowInterstitialMain)
        .handler("RequestLowInterstitial", &M::RequestLowInterstitial)
        .handler("IsAppOpenAdAvailable", &M::IsAppOpenAdAvailable)
        .handler("HideMediumBannerApOpen", &M::HideMediumBannerApOpen)
        .handler("ShowTopAdaptiveBanner", &M::ShowTopAdaptiveBanner)
        .handler("HideTopAdaptiveBanner", &M::HideTopAdaptiveBanner)
        .handler("ShowBottomLeftLargeBanner", &M::ShowBottomLeftLargeBanner)
        .handler("ShowBottomRightLargeBanner", &M::ShowBottomRightLargeBanner)
        .handler("HideBottomLeftLargeBanner", &M::HideBottomLeftLargeBanner)
        .handler("HideBottomRightLargeBanner", &M::HideBottomRightLargeBanner)
        .handler("LevelComplete", &M::LevelComplete)
        .handler("LevelFail", &M::LevelFail)
        .handler("LevelPause", &M::LevelPause)
        .handler("LevelPlay", &M::LevelPlay);
}

// The banner shows, reachable with the SDK's position code (0 to 6) as argument.
void AdmobAdsManagerReflection::addBannerShows(B& t) {
    using Show = void (M::*)(AdPosition);
    const std::pair<const char*, Show> shows[] = {
        {"ShowSmallBanner", &M::ShowSmallBanner}, {"ShowSmallAdaptiveBanner", &M::ShowSmallAdaptiveBanner},
        {"ShowMediumBanner", &M::ShowMediumBanner}, {"ShowSbanner", &M::ShowSbanner},
        {"showSAdaptiveBanner", &M::showSAdaptiveBanner}, {"ShowMbanner", &M::ShowMbanner},
    };
    for (auto [name, show] : shows) {
        t.handler(name, sc::ArgKind::Int, [show, name](M& m, const sc::Value& v) {
            int code = -1;
            sc::FieldTraits<int>::from(v, code);
            if (code < 0 || code > static_cast<int>(AdPosition::Center)) {
                sc::Log::warning(std::string(name) + ": no banner position " + std::to_string(code));
                return;
            }
            (m.*show)(static_cast<AdPosition>(code));
        });
    }
}

// The rewarded shows, from a button or a script: with no reward callback.
void AdmobAdsManagerReflection::addRewardedShows(B& t) {
    using RewardedShow = void (M::*)(RewardUserDelegate);
    const std::pair<const char*, RewardedShow> shows[] = {
        {"ShowRewardedVideo", &M::ShowRewardedVideo},
        {"ShowRewardedInterstitialAd", &M::ShowRewardedInterstitialAd},
        {"ShowBothRewardedVideoAd", &M::ShowBothRewardedVideoAd},
        {"showRewardedVideoAd", &M::showRewardedVideoAd},
    };
    for (auto [name, show] : shows)
        t.handler(name, sc::ArgKind::None, [show](M& m, const sc::Value&) { (m.*show)(nullptr); });
}

// Each class-wide next-tier event list as its number of entries; reset empties
// it. The reward callback as whether one is held.
void AdmobAdsManagerReflection::addNextTierEvents(B& t) {
    for (const AdmobFormats::Row& row : AdmobFormats::rows()) {
        for (const AdmobFormats::NextEvent& e : {row.toMedium, row.toLow})
            t.staticComputed(e.name, [size = e.size] { return static_cast<int>(size()); }, e.clear);
    }
    t.staticComputed("NotifyReward", [] { return bool(M::NotifyReward); }, [] { M::NotifyReward = nullptr; });
}

void AdmobAdsManagerReflection::add(sc::TypeRegistry& r) {
    addFacadeStatuses(r);
    addConstantss(r);
    B t = r.add<M>("AdmobAdsManager");
    t.base(r.get<MediationHandler>());
    addSettings(t);
    addTierState(t);
    addFacadeHandlers(t);
    addOwnHandlers(t);
    addIdRecord(t, "AndroidAdmob_ID", &M::AndroidAdmob_ID);
    addIdRecord(t, "IosAndroid_ID", &M::IosAndroid_ID);
    addIdRecord(t, "TestAdmob_ID", &M::TestAdmob_ID);
    addIdRecord(t, "ADMOB_ID", &M::ADMOB_ID);
    addSlots(t);
    addBannerShows(t);
    addRewardedShows(t);
    addNextTierEvents(t);
}

// Registers the manager with its base and the class-wide flags first, then the privacy button. The
// button's entry depends on none of them, since it finds the manager through instance only when it
// is pressed.
void registerAdTypes(sc::TypeRegistry& r) {
    AdmobAdsManagerReflection::add(r);
    r.add<PrivacyOptionsButton>("PrivacyOptionsButton").handler("ShowPrivacyOptions", &PrivacyOptionsButton::ShowPrivacyOptions);
}
