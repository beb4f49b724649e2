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
#include "game/ads/admob_ga_helper.h"
#include "game/ads/admob_manager_internal.h"
#include "game/ads/constantss.h"

// ---------------------------------------------------------------- class-wide state

MediationHandler::RewardUserDelegate AdmobAdsManager::NotifyReward;
// Set in Awake. The level hooks and the privacy button reach the manager through this handle and
// do nothing to ads when it gives null.
sc::Handle<AdmobAdsManager> AdmobAdsManager::instance;

// Each format below has the same set of state: two event lists for the steps to the medium and low
// tier, and three flags that say which tier is current. The flags start at High. The same starting
// values are written again as reset values in AdmobAdsManagerReflection::add, so a change here has
// to be made there too.
NextTierEvent<AdmobAdsManager::MediumECPM> AdmobAdsManager::mediumECPM;
NextTierEvent<AdmobAdsManager::LowECPM> AdmobAdsManager::lowEcpm;
bool AdmobAdsManager::Interstitial_High = true;
bool AdmobAdsManager::Interstitial_Medium = false;
bool AdmobAdsManager::Interstitial_Low = false;

// The tier resets that Awake runs do not touch the Video, SmallBanner or SmallSmartBanner flags;
// in this file those change only through their reflected entries.
NextTierEvent<AdmobAdsManager::VideoMediumECPM> AdmobAdsManager::videomediumEcpm;
NextTierEvent<AdmobAdsManager::VideoLowECPM> AdmobAdsManager::videoLowEcpm;
bool AdmobAdsManager::Video_High_Ecpm = true;
bool AdmobAdsManager::Video_Medium_Ecpm = false;
bool AdmobAdsManager::Video_Low_Ecpm = false;

NextTierEvent<AdmobAdsManager::SmallBannerLowECPM> AdmobAdsManager::SmallBannerLowEcpm;
NextTierEvent<AdmobAdsManager::SmallBannerMediumEcpm> AdmobAdsManager::SmallBannerMediumECPM;
bool AdmobAdsManager::SmallBanner_High_Ecpm = true;
bool AdmobAdsManager::SmallBanner_Medium_Ecpm = false;
bool AdmobAdsManager::SmallBanner_LowEcpm = false;

NextTierEvent<AdmobAdsManager::SmallAdaptiveBannerMediumECPM> AdmobAdsManager::SmallAdaptivebannerMediumEcpm;
NextTierEvent<AdmobAdsManager::SmallAdaptiveBannerLowECPM> AdmobAdsManager::SmallAdaptivebannerLowEcpm;
bool AdmobAdsManager::smallAdaptiveBanner_High_Ecpm = true;
bool AdmobAdsManager::SmallAdaptiveBanner_Medium_Ecpm = false;
bool AdmobAdsManager::SmallAdaptiveBanner_Low_Ecpm = false;

NextTierEvent<AdmobAdsManager::SmallSmartBannerMediumECPM> AdmobAdsManager::SmallsmartBannermediumEcpm;
NextTierEvent<AdmobAdsManager::SmallSmartBannerLowECPM> AdmobAdsManager::SmallsmartBannerLowEcpm;
bool AdmobAdsManager::SmallSmartBanner_High_Ecpm = true;
bool AdmobAdsManager::SmallSmartBanner_Medium_Ecpm = false;
bool AdmobAdsManager::SmallSmartBanner_Low_Ecpm = false;

NextTierEvent<AdmobAdsManager::MediumBannerLowECPM> AdmobAdsManager::MediumbannerLowEcpm;
NextTierEvent<AdmobAdsManager::MediumBannerMediumECPM> AdmobAdsManager::MediumbannerMediumEcpm;
bool AdmobAdsManager::MediumBanner_High_Ecpm = true;
bool AdmobAdsManager::MediumBanner_Medium_Ecpm = false;
bool AdmobAdsManager::MediumBanner_Low_Ecpm = false;

NextTierEvent<AdmobAdsManager::RewardVideoMediumEcpm> AdmobAdsManager::RewardVideoMediumECPM;
NextTierEvent<AdmobAdsManager::RewardVideoLowEcpm> AdmobAdsManager::RewardVideoLowECPM;
bool AdmobAdsManager::RewardVideo_High_ECPM = true;
bool AdmobAdsManager::RewardVideo_Medium_Ecpm = false;
bool AdmobAdsManager::RewardVideo_Low_Ecpm = false;

NextTierEvent<AdmobAdsManager::RewardInterstitialMediumEcpm> AdmobAdsManager::RewardInterstitialMediumECPM;
NextTierEvent<AdmobAdsManager::RewardInterstitialLowEcpm> AdmobAdsManager::RewardInterstitialLowECPM;
bool AdmobAdsManager::RewardInterstitial_High_ECPM = true;
bool AdmobAdsManager::RewardInterstitial_Medium_Ecpm = false;
bool AdmobAdsManager::RewardInterstitial_Low_Ecpm = false;

NextTierEvent<AdmobAdsManager::AppOpenMediumECPM> AdmobAdsManager::appOpenMediumECPM;
NextTierEvent<AdmobAdsManager::AppOpenLowECPM> AdmobAdsManager::appOpenLowECPM;
bool AdmobAdsManager::appOpen_High = true;
bool AdmobAdsManager::appOpen_Medium = false;
bool AdmobAdsManager::appOpen_Low = false;

bool AdmobAdsManager::isSmallBannerLoaded = false;
bool AdmobAdsManager::isMediumBannerLoaded = false;

// Empties the reward delegate and the event lists, so that no listener of an earlier session is
// called in the next one. The tier flags, the banner flags and instance are not touched here:
// their reset values are given to staticField in the reflection. A new event list needs a line
// here and an eventCount entry there.
void AdmobAdsManager::ResetStatics() {
    NotifyReward = nullptr;
    mediumECPM.clear();
    lowEcpm.clear();
    videomediumEcpm.clear();
    videoLowEcpm.clear();
    SmallBannerLowEcpm.clear();
    SmallBannerMediumECPM.clear();
    SmallAdaptivebannerMediumEcpm.clear();
    SmallAdaptivebannerLowEcpm.clear();
    SmallsmartBannermediumEcpm.clear();
    SmallsmartBannerLowEcpm.clear();
    MediumbannerLowEcpm.clear();
    MediumbannerMediumEcpm.clear();
    RewardVideoMediumECPM.clear();
    RewardVideoLowECPM.clear();
    RewardInterstitialMediumECPM.clear();
    RewardInterstitialLowECPM.clear();
    appOpenMediumECPM.clear();
    appOpenLowECPM.clear();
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

// Starts two independent chains: the consent request, whose answer arrives in
// OnConsentInfoUpdated, and the SDK initialisation, whose answer arrives in
// OnInitializationComplete. Without a consent SDK only the first is left out; Init is called in
// both cases.
void AdmobAdsManager::Start() {
    sc::PreferenceStore::current().setInt(kCanShowAppOpenKey, 1);
    if (sc::ConsentSdk* consent = sc::ConsentSdk::current()) {
        sc::ConsentRequestParameters request;
        request.tagForUnderAgeOfConsent = false;
        request.debugSettings.geography = sc::DebugGeography::EEA;
        request.debugSettings.testDeviceHashedIds = {ConsentTestDeviceId};
        consent->Update(request, onGameThread(&AdmobAdsManager::OnConsentInfoUpdated));
    } else {
        sc::Log::warning("GG >> No consent SDK in this session: consent is not requested");
    }
    Init();
}

// ---------------------------------------------------------------- consent

void AdmobAdsManager::OnConsentInfoUpdated(std::optional<sc::FormError> error) {
    // An error ends the consent chain with a log line. Ad loading is not touched, since it hangs
    // on the initialisation callback and not on this one.
    if (error) {
        sc::Log::error(error->message);
        return;
    }
    // This runs as a later callback, so the SDK is looked up and tested again instead of being
    // relied on from Start. With no form available the chain simply ends.
    sc::ConsentSdk* consent = sc::ConsentSdk::current();
    if (consent && consent->IsConsentFormAvailable()) LoadConsentForm();
}

void AdmobAdsManager::LoadConsentForm() {
    if (sc::ConsentSdk* consent = sc::ConsentSdk::current())
        consent->LoadConsentForm(onGameThread(&AdmobAdsManager::OnLoadConsentForm));
}

void AdmobAdsManager::LoadForm() { LoadConsentForm(); }

// Forms a loop with OnShowForm: a form is loaded, shown if consent is still required, and after it
// closes the next one is loaded. For example, with status Required the first form is shown; the
// player answers, a second form is loaded, the status is no longer Required, and that form stays
// unshown in _consentForm.
void AdmobAdsManager::OnLoadConsentForm(std::shared_ptr<sc::ConsentForm> form, std::optional<sc::FormError> error) {
    if (error) {
        sc::Log::error(error->message);
        return;
    }
    // Stored before the status test, so the newest form is held even when it is not shown now.
    _consentForm = std::move(form);
    sc::ConsentSdk* consent = sc::ConsentSdk::current();
    if (consent && consent->GetConsentStatus() == sc::ConsentStatus::Required)
        consent->ShowConsentForm(_consentForm, onGameThread(&AdmobAdsManager::OnShowForm));
}

// Runs after a form from either path has closed. Loading the next form brings the flow back to
// OnLoadConsentForm, which decides by the consent status whether to show it. An error stops the
// loop, so a form that cannot be shown is not asked for again and again.
void AdmobAdsManager::OnShowForm(std::optional<sc::FormError> error) {
    if (error) {
        sc::Log::error(error->message);
        return;
    }
    LoadForm();
}

// Lets the player open the form on request. It uses its own load callback because
// OnLoadConsentForm would show nothing once consent is no longer required.
void AdmobAdsManager::ShowPrivacyOptionsForm() {
    Log::Log("GG >> Privacy options: showing the consent form");
    if (sc::ConsentSdk* consent = sc::ConsentSdk::current())
        consent->LoadConsentForm(onGameThread(&AdmobAdsManager::OnLoadPrivacyOptionsForm));
}

void AdmobAdsManager::OnLoadPrivacyOptionsForm(std::shared_ptr<sc::ConsentForm> form,
                                               std::optional<sc::FormError> error) {
    if (error) {
        sc::Log::error(error->message);
        return;
    }
    _consentForm = std::move(form);
    // There is no status test here, unlike in OnLoadConsentForm: the player asked for the form, so
    // it is shown whatever was answered before. Closing it goes through OnShowForm and so back to
    // the normal, status-checked path.
    if (sc::ConsentSdk* consent = sc::ConsentSdk::current())
        consent->ShowConsentForm(_consentForm, onGameThread(&AdmobAdsManager::OnShowForm));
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

// Writes all three flags on each call, so exactly one is true afterwards. Setting a single flag by
// hand would leave the old one up, and currentTier would go on returning whichever is higher.
void AdmobAdsManager::setTier(bool& high, bool& medium, bool& low, Tier t) {
    high = t == Tier::High;
    medium = t == Tier::Medium;
    low = t == Tier::Low;
}

// The highest raised flag wins. With none raised the result is empty; setTier cannot produce that
// state, but callers still have to handle it.
std::optional<AdmobAdsManager::Tier> AdmobAdsManager::currentTier(bool high, bool medium, bool low) {
    if (high) return Tier::High;
    if (medium) return Tier::Medium;
    if (low) return Tier::Low;
    return std::nullopt;
}

// Interstitials have their own pair of settings, so their starting tier can differ from that of
// the rewarded formats and the banners.
void AdmobAdsManager::resetInterstitialTier() {
    setTier(Interstitial_High, Interstitial_Medium, Interstitial_Low,
            startingTier(OneIds_Interstitial_Setting, TwoIds_Interstitial_Setting));
}

void AdmobAdsManager::resetAppOpenTier() {
    setTier(appOpen_High, appOpen_Medium, appOpen_Low, startingTier(OneIds_AppOpen_Setting, TwoIds_AppOpen_Setting));
}

// Both rewarded formats start from the same two settings but have separate flags and separate
// resets, so one can begin its waterfall again while the other is still partway through.
void AdmobAdsManager::resetRewardedTiers() {
    resetRewardedVideoTier();
    resetRewardedInterstitialTier();
}

void AdmobAdsManager::resetRewardedVideoTier() {
    setTier(RewardVideo_High_ECPM, RewardVideo_Medium_Ecpm, RewardVideo_Low_Ecpm,
            startingTier(OneIds_Setting, TwoIds_Setting));
}

void AdmobAdsManager::resetRewardedInterstitialTier() {
    setTier(RewardInterstitial_High_ECPM, RewardInterstitial_Medium_Ecpm, RewardInterstitial_Low_Ecpm,
            startingTier(OneIds_Setting, TwoIds_Setting));
}

// The adaptive and the medium banner share one pair of settings, so the tier is worked out once
// and written to both sets of flags.
void AdmobAdsManager::resetBannerTiers() {
    Tier t = startingTier(OneIdsBanner_Setting, TwoIdsBanner_Setting);
    setTier(smallAdaptiveBanner_High_Ecpm, SmallAdaptiveBanner_Medium_Ecpm, SmallAdaptiveBanner_Low_Ecpm, t);
    setTier(MediumBanner_High_Ecpm, MediumBanner_Medium_Ecpm, MediumBanner_Low_Ecpm, t);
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

// Reflection of values the engine's field builder cannot reach by a member
// pointer (the ad-id records, and read-only views of ad slots and event lists).
sc::TypeInfo& mutableInfo(sc::TypeRegistry& r, const sc::TypeInfo& t) {
    (void)r;
    return const_cast<sc::TypeInfo&>(t);  // the registry owns its descriptions mutably
}

// Gives each id of one record its own string field named record, dot, id, for example
// "ADMOB_ID.ADMOB_VIDEO_AD_ID_LOW_ECPM". The getter follows two member pointers, first to the
// record in the manager and then to the id in the record. It returns a reference, so a write
// through the field changes the manager's own string. The cast is unchecked: the component has to
// be an AdmobAdsManager.
void addIdFields(sc::TypeInfo& t, const std::string& record, AdmobId AdmobAdsManager::*member) {
    for (const AdmobId::Field& f : AdmobId::Fields()) {
        // A copy of the member pointer, so that the getter does not depend on the loop's
        // reference.
        auto m = f.member;
        t.fields.push_back(sc::makeField<std::string>(
            record + "." + std::string(f.name),
            [member, m](sc::Component* c) -> std::string& { return (static_cast<AdmobAdsManager*>(c)->*member).*m; }));
    }
}

// A read-only bool: reads `get`, refuses every write.
template <class Get>
sc::FieldInfo readOnlyBool(std::string name, Get get) {
    sc::FieldInfo f;
    f.name = std::move(name);
    f.kind = sc::FieldKind::Bool;
    f.get = [get](sc::Component* c, int) -> sc::Value { return get(c); };
    // Returning false tells the caller that the write was refused.
    f.set = [](sc::Component*, int, const sc::Value&) { return false; };
    return f;
}

// A class-wide event list shown as its number of entries; reset empties it.
template <class Event>
sc::FieldInfo eventCount(std::string name, Event& event) {
    sc::FieldInfo f;
    f.name = std::move(name);
    f.kind = sc::FieldKind::Int;
    // The event is captured by reference, so it has to live as long as the registry's entry. That
    // holds for the class-wide lists passed in below; a member of one manager must not be given
    // here.
    f.get = [&event](sc::Component*, int) -> sc::Value { return static_cast<int>(event.size()); };
    f.set = [](sc::Component*, int, const sc::Value&) { return false; };
    f.reset = [&event] { event.clear(); };
    return f;
}

// Shows only whether a slot holds something, never the ad itself. Works for any slot type that can
// be compared with nullptr, and gives false for a null component. It takes no lock, which is why
// the app-open slots have their own reader further down.
template <class Slot>
sc::FieldInfo slotHeld(std::string name, Slot AdmobAdsManager::*slot) {
    return readOnlyBool(std::move(name),
                        [slot](sc::Component* c) { return c && (static_cast<AdmobAdsManager*>(c)->*slot) != nullptr; });
}

// Stand-in component so the class-wide ad flags can be named "Constantss.x" in
// scene files and scripts, and are reset with the other statics.
struct ConstantssStatics : sc::Component {};

}  // namespace

class AdmobAdsManagerReflection {
public:
    static void add(sc::TypeRegistry& r);
};

// Builds the descriptions in two steps: the builder chains cover what a member pointer can reach,
// then the remaining fields, handlers and statics are pushed straight into the manager's
// description. The quoted names are what scene files and scripts use, so renaming one breaks the
// data that refers to it even though the code still compiles.
void AdmobAdsManagerReflection::add(sc::TypeRegistry& r) {
    using M = AdmobAdsManager;
    using S = AdLoadingStatus;
    // Registered first because the manager's own entry looks this one up as its base.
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

    // The reset values come from the constants in Constantss, so there is no second copy of them
    // here to keep in step.
    r.add<ConstantssStatics>("Constantss")
        .staticField("adsRemoteConfigStatus", &Constantss::adsRemoteConfigStatus,
                     std::string(Constantss::kDefaultAdsRemoteConfigStatus))
        .staticField("isAdPlaying", &Constantss::isAdPlaying, Constantss::kDefaultIsAdPlaying)
        .staticField("isGamePaused", &Constantss::isGamePaused, Constantss::kDefaultIsGamePaused)
        .staticField("showInterstitial", &Constantss::showInterstitial, Constantss::kDefaultShowInterstitial);

    // A staticField carries the value it is reset to, and that value has to equal the one in the
    // definitions at the top of this file. Otherwise a reset session would start with different
    // tiers than a fresh run.
    r.add<M>("AdmobAdsManager")
        .base(r.get<MediationHandler>())
        .field("enableTestAds", &M::enableTestAds)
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
        .field("IsBanner", &M::IsBanner)
        .staticField("Interstitial_High", &M::Interstitial_High, true)
        .staticField("Interstitial_Medium", &M::Interstitial_Medium, false)
        .staticField("Interstitial_Low", &M::Interstitial_Low, false)
        .staticField("Video_High_Ecpm", &M::Video_High_Ecpm, true)
        .staticField("Video_Medium_Ecpm", &M::Video_Medium_Ecpm, false)
        .staticField("Video_Low_Ecpm", &M::Video_Low_Ecpm, false)
        .staticField("SmallBanner_High_Ecpm", &M::SmallBanner_High_Ecpm, true)
        .staticField("SmallBanner_Medium_Ecpm", &M::SmallBanner_Medium_Ecpm, false)
        .staticField("SmallBanner_LowEcpm", &M::SmallBanner_LowEcpm, false)
        .staticField("smallAdaptiveBanner_High_Ecpm", &M::smallAdaptiveBanner_High_Ecpm, true)
        .staticField("SmallAdaptiveBanner_Medium_Ecpm", &M::SmallAdaptiveBanner_Medium_Ecpm, false)
        .staticField("SmallAdaptiveBanner_Low_Ecpm", &M::SmallAdaptiveBanner_Low_Ecpm, false)
        .staticField("SmallSmartBanner_High_Ecpm", &M::SmallSmartBanner_High_Ecpm, true)
        .staticField("SmallSmartBanner_Medium_Ecpm", &M::SmallSmartBanner_Medium_Ecpm, false)
        .staticField("SmallSmartBanner_Low_Ecpm", &M::SmallSmartBanner_Low_Ecpm, false)
        .staticField("MediumBanner_High_Ecpm", &M::MediumBanner_High_Ecpm, true)
        .staticField("MediumBanner_Medium_Ecpm", &M::MediumBanner_Medium_Ecpm, false)
        .staticField("MediumBanner_Low_Ecpm", &M::MediumBanner_Low_Ecpm, false)
        .staticField("RewardVideo_High_ECPM", &M::RewardVideo_High_ECPM, true)
        .staticField("RewardVideo_Medium_Ecpm", &M::RewardVideo_Medium_Ecpm, false)
        .staticField("RewardVideo_Low_Ecpm", &M::RewardVideo_Low_Ecpm, false)
        .staticField("RewardInterstitial_High_ECPM", &M::RewardInterstitial_High_ECPM, true)
        .staticField("RewardInterstitial_Medium_Ecpm", &M::RewardInterstitial_Medium_Ecpm, false)
        .staticField("RewardInterstitial_Low_Ecpm", &M::RewardInterstitial_Low_Ecpm, false)
        .field("rewardedInterstitialHighECPMLoaded", &M::rewardedInterstitialHighECPMLoaded)
        .field("rewardedInterstitialMediumECPMLoaded", &M::rewardedInterstitialMediumECPMLoaded)
        .field("rewardedInterstitialLowECPMLoaded", &M::rewardedInterstitialLowECPMLoaded)
        .staticField("appOpen_High", &M::appOpen_High, true)
        .staticField("appOpen_Medium", &M::appOpen_Medium, false)
        .staticField("appOpen_Low", &M::appOpen_Low, false)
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
        .field("ConsentTestDeviceId", &M::ConsentTestDeviceId)
        // facade operations with no argument
        .handler("IsRewardedAdReady", &M::IsRewardedAdReady)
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
        .handler("hideMediumBanner", &M::hideMediumBanner)
        // the manager's own
        .handler("Init", &M::Init)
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

    // The description already in the registry is extended in place, so this has to come after the
    // chain that creates it.
    sc::TypeInfo& t = mutableInfo(r, r.get<M>());
    addIdFields(t, "AndroidAdmob_ID", &M::AndroidAdmob_ID);
    addIdFields(t, "IosAndroid_ID", &M::IosAndroid_ID);
    addIdFields(t, "TestAdmob_ID", &M::TestAdmob_ID);
    addIdFields(t, "ADMOB_ID", &M::ADMOB_ID);
    // One entry per tier slot, so an inspector can tell which tier of a format is filled. A new
    // slot stays invisible there until it is added to this list.
    t.fields.push_back(slotHeld("interstitial", &M::interstitial));
    t.fields.push_back(slotHeld("interstitial2", &M::interstitial2));
    t.fields.push_back(slotHeld("interstitial3", &M::interstitial3));
    t.fields.push_back(slotHeld("videoAd", &M::videoAd));
    t.fields.push_back(slotHeld("videoAd2", &M::videoAd2));
    t.fields.push_back(slotHeld("videoAd3", &M::videoAd3));
    t.fields.push_back(slotHeld("_consentForm", &M::_consentForm));
    t.fields.push_back(slotHeld("SmallBanner_High_ECPM", &M::SmallBanner_High_ECPM));
    t.fields.push_back(slotHeld("SmallBanner_Medium_ECPM", &M::SmallBanner_Medium_ECPM));
    t.fields.push_back(slotHeld("SmallBanner_Low_ECPM", &M::SmallBanner_Low_ECPM));
    t.fields.push_back(slotHeld("SmallAdaptiveBannerhighEcpm", &M::SmallAdaptiveBannerhighEcpm));
    t.fields.push_back(slotHeld("SmallAdaptiveBannerMediumEcpm", &M::SmallAdaptiveBannerMediumEcpm));
    t.fields.push_back(slotHeld("SmallAdaptiveBannerLowEcpm", &M::SmallAdaptiveBannerLowEcpm));
    t.fields.push_back(slotHeld("SmallSmartBannerHighEcpm", &M::SmallSmartBannerHighEcpm));
    t.fields.push_back(slotHeld("SmallSmartBannermediumEcpm", &M::SmallSmartBannermediumEcpm));
    t.fields.push_back(slotHeld("SmallSmartBannerLowEcpm", &M::SmallSmartBannerLowEcpm));
    t.fields.push_back(slotHeld("MediumBannerHighEcpm", &M::MediumBannerHighEcpm));
    t.fields.push_back(slotHeld("MediumBannerMediumEcpm", &M::MediumBannerMediumEcpm));
    t.fields.push_back(slotHeld("MediumBannerLowEcpm", &M::MediumBannerLowEcpm));
    t.fields.push_back(slotHeld("rewardBasedVideoHighEcpm", &M::rewardBasedVideoHighEcpm));
    t.fields.push_back(slotHeld("rewardBasedVideoMediumEcpm", &M::rewardBasedVideoMediumEcpm));
    t.fields.push_back(slotHeld("rewardBasedVideoLowEcpm", &M::rewardBasedVideoLowEcpm));
    t.fields.push_back(slotHeld("rewardedInterstitialAdHighECPM", &M::rewardedInterstitialAdHighECPM));
    t.fields.push_back(slotHeld("rewardedInterstitialAdMediumECPM", &M::rewardedInterstitialAdMediumECPM));
    t.fields.push_back(slotHeld("rewardedInterstitialAdLowECPM", &M::rewardedInterstitialAdLowECPM));
    // The banner shows, reachable with the SDK's position code (0 to 6) as argument.
    using Show = void (M::*)(AdPosition);
    // The member pointer type fixes the signature with one position argument. Handlers made here
    // take an integer, which the plain handler calls above do not supply.
    for (auto [name, show] : {std::pair<const char*, Show>{"ShowSmallBanner", &M::ShowSmallBanner},
                              std::pair<const char*, Show>{"ShowSmallAdaptiveBanner", &M::ShowSmallAdaptiveBanner},
                              std::pair<const char*, Show>{"ShowMediumBanner", &M::ShowMediumBanner},
                              std::pair<const char*, Show>{"ShowSbanner", &M::ShowSbanner},
                              std::pair<const char*, Show>{"showSAdaptiveBanner", &M::showSAdaptiveBanner},
                              std::pair<const char*, Show>{"ShowMbanner", &M::ShowMbanner}}) {
        sc::HandlerInfo h;
        h.name = name;
        h.arg = sc::ArgKind::Int;
        // Both values are captured by copy, because the handler is called long after the loop has
        // ended.
        h.call = [show, name](sc::Component& self, const sc::Value& v) {
            // Starts outside the valid range, so if the conversion writes nothing the test below
            // turns the call away instead of placing a banner at Top.
            int code = -1;
            sc::FieldTraits<int>::from(v, code);
            // Checked before the cast, so no value outside the enumeration reaches a show method:
            // 0 to 6 pass, while -1 and 7 are logged and dropped. Center has to remain the highest
            // position for this test to hold.
            if (code < 0 || code > static_cast<int>(AdPosition::Center)) {
                sc::Log::warning(std::string(name) + ": no banner position " + std::to_string(code));
                return;
            }
            (static_cast<M&>(self).*show)(static_cast<AdPosition>(code));
        };
        t.handlers.push_back(std::move(h));
    }
    // The rewarded shows, from a button or a script: with no reward callback.
    using RewardedShow = void (M::*)(RewardUserDelegate);
    // The argument is ignored and the callback is null, so a show started this way has no callback
    // of its own to report the reward to.
    for (auto [name, show] : {std::pair<const char*, RewardedShow>{"ShowRewardedVideo", &M::ShowRewardedVideo},
                              std::pair<const char*, RewardedShow>{"ShowRewardedInterstitialAd", &M::ShowRewardedInterstitialAd},
                              std::pair<const char*, RewardedShow>{"ShowBothRewardedVideoAd", &M::ShowBothRewardedVideoAd},
                              std::pair<const char*, RewardedShow>{"showRewardedVideoAd", &M::showRewardedVideoAd}}) {
        sc::HandlerInfo h;
        h.name = name;
        h.call = [show](sc::Component& self, const sc::Value&) { (static_cast<M&>(self).*show)(nullptr); };
        t.handlers.push_back(std::move(h));
    }
    // The app-open slots are written by the SDK's thread: read them under their lock.
    for (auto [name, tier] : {std::pair{"appOpenAdHigh", M::Tier::High}, std::pair{"appOpenAdMedium", M::Tier::Medium},
                              std::pair{"appOpenAdLow", M::Tier::Low}}) {
        // The null test comes first because the mutex is reached through the manager. The lock is
        // held until the comparison has been made, and it is the same mutex that Awake and the
        // destructor take.
        t.fields.push_back(readOnlyBool(name, [tier](sc::Component* c) {
            auto* m = static_cast<M*>(c);
            if (!m) return false;
            std::lock_guard lock(m->appOpenStore_->mutex);
            return m->appOpenSlot(tier) != nullptr;
        }));
    }
    // The lists appear under the class's statics with their number of entries. Resetting one entry
    // clears that list alone, while ResetStatics clears them all together.
    t.statics.push_back(eventCount("mediumECPM", M::mediumECPM));
    t.statics.push_back(eventCount("lowEcpm", M::lowEcpm));
    t.statics.push_back(eventCount("videomediumEcpm", M::videomediumEcpm));
    t.statics.push_back(eventCount("videoLowEcpm", M::videoLowEcpm));
    t.statics.push_back(eventCount("SmallBannerLowEcpm", M::SmallBannerLowEcpm));
    t.statics.push_back(eventCount("SmallBannerMediumECPM", M::SmallBannerMediumECPM));
    t.statics.push_back(eventCount("SmallAdaptivebannerMediumEcpm", M::SmallAdaptivebannerMediumEcpm));
    t.statics.push_back(eventCount("SmallAdaptivebannerLowEcpm", M::SmallAdaptivebannerLowEcpm));
    t.statics.push_back(eventCount("SmallsmartBannermediumEcpm", M::SmallsmartBannermediumEcpm));
    t.statics.push_back(eventCount("SmallsmartBannerLowEcpm", M::SmallsmartBannerLowEcpm));
    t.statics.push_back(eventCount("MediumbannerLowEcpm", M::MediumbannerLowEcpm));
    t.statics.push_back(eventCount("MediumbannerMediumEcpm", M::MediumbannerMediumEcpm));
    t.statics.push_back(eventCount("RewardVideoMediumECPM", M::RewardVideoMediumECPM));
    t.statics.push_back(eventCount("RewardVideoLowECPM", M::RewardVideoLowECPM));
    t.statics.push_back(eventCount("RewardInterstitialMediumECPM", M::RewardInterstitialMediumECPM));
    t.statics.push_back(eventCount("RewardInterstitialLowECPM", M::RewardInterstitialLowECPM));
    t.statics.push_back(eventCount("appOpenMediumECPM", M::appOpenMediumECPM));
    t.statics.push_back(eventCount("appOpenLowECPM", M::appOpenLowECPM));
    // Reads as true while a reward callback is set. Its reset drops the callback, as ResetStatics
    // does, so one left from an earlier session cannot be called with objects that are gone.
    sc::FieldInfo reward = readOnlyBool("NotifyReward", [](sc::Component*) { return bool(M::NotifyReward); });
    reward.reset = [] { M::NotifyReward = nullptr; };
    t.statics.push_back(std::move(reward));
}

// Registers the manager with its base and the class-wide flags first, then the privacy button. The
// button's entry depends on none of them, since it finds the manager through instance only when it
// is pressed.
void registerAdTypes(sc::TypeRegistry& r) {
    AdmobAdsManagerReflection::add(r);
    r.add<PrivacyOptionsButton>("PrivacyOptionsButton").handler("ShowPrivacyOptions", &PrivacyOptionsButton::ShowPrivacyOptions);
}
