/*
 * Provides two things for the AdmobId record: a compile-time table that pairs each field's name
 * with a pointer to that field, and a ready-made record filled with sample identifiers. Fields()
 * hands out the table by reference, so code that walks the record reads or writes a field through
 * its member pointer without naming it. TestValues() builds a fresh record by value on each call,
 * so a caller may change its result without affecting later calls.
 */
#include "game/ads/admob_id.h"

namespace {

// Both the text and the member pointer come from the same token, so a listed name cannot drift
// from the field it points to.
#define ADMOB_ID_FIELD(name) AdmobId::Field{#name, &AdmobId::name}

// The array size is fixed by kFieldCount. An extra entry fails to compile, but a missing one would
// compile and leave a last entry with an empty name and a null member pointer, so change the count
// and this list together.
constexpr std::array<AdmobId::Field, AdmobId::kFieldCount> kFields{
    ADMOB_ID_FIELD(ADMOB_APP_ID),
    ADMOB_ID_FIELD(ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM),
    ADMOB_ID_FIELD(ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM),
    ADMOB_ID_FIELD(ADMOB_INTERTITIAL_AD_ID_LOW_ECPM),
    ADMOB_ID_FIELD(ADMOB_VIDEO_AD_ID_HIGH_ECPM),
    ADMOB_ID_FIELD(ADMOB_VIDEO_AD_ID_MEDIUM_ECPM),
    ADMOB_ID_FIELD(ADMOB_VIDEO_AD_ID_LOW_ECPM),
    ADMOB_ID_FIELD(ADMOB_BANNER_AD_ID_HIGH__ECPM),
    ADMOB_ID_FIELD(ADMOB_BANNER_AD_ID_MEDIUM__ECPM),
    ADMOB_ID_FIELD(ADMOB_BANNER_AD_ID_LOW__ECPM),
    ADMOB_ID_FIELD(ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM),
    ADMOB_ID_FIELD(ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM),
    ADMOB_ID_FIELD(ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM),
    ADMOB_ID_FIELD(ADMOB_REWARDED_AD_ID_High_ECPM),
    ADMOB_ID_FIELD(ADMOB_REWARDED_AD_ID_Medium_ECPM),
    ADMOB_ID_FIELD(ADMOB_REWARDED_AD_ID_Low_ECPM),
    ADMOB_ID_FIELD(ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM),
    ADMOB_ID_FIELD(ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM),
    ADMOB_ID_FIELD(ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM),
    ADMOB_ID_FIELD(ADMOB_APPOPEN_AD_ID_HIGH_ECPM),
    ADMOB_ID_FIELD(ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM),
    ADMOB_ID_FIELD(ADMOB_APPOPEN_AD_ID_LOW_ECPM),
};

#undef ADMOB_ID_FIELD

// An application id has a tilde before its last part, while the ad unit ids below have a slash.
constexpr const char* kTestAppId = "ca-app-pub-3940256099942544~3347511713";
constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestRewarded = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kTestRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";
constexpr const char* kTestAppOpen = "ca-app-pub-3940256099942544/3419835294";

}  // namespace

const std::array<AdmobId::Field, AdmobId::kFieldCount>& AdmobId::Fields() { return kFields; }

AdmobId AdmobId::TestValues() {
    AdmobId id;
    id.ADMOB_APP_ID = kTestAppId;

    // The three tiers share one sample unit, so with these values a step from High to Medium
    // changes the tier flags and log lines but not the unit requested.
    id.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM = kTestInterstitial;
    id.ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM = kTestInterstitial;
    id.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM = kTestInterstitial;

    id.ADMOB_BANNER_AD_ID_HIGH__ECPM = kTestBanner;
    id.ADMOB_BANNER_AD_ID_MEDIUM__ECPM = kTestBanner;
    id.ADMOB_BANNER_AD_ID_LOW__ECPM = kTestBanner;
    id.ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM = kTestBanner;
    id.ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM = kTestBanner;
    id.ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM = kTestBanner;

    id.ADMOB_REWARDED_AD_ID_High_ECPM = kTestRewarded;
    id.ADMOB_REWARDED_AD_ID_Medium_ECPM = kTestRewarded;
    id.ADMOB_REWARDED_AD_ID_Low_ECPM = kTestRewarded;

    id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM = kTestRewardedInterstitial;
    id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM = kTestRewardedInterstitial;
    id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM = kTestRewardedInterstitial;

    id.ADMOB_APPOPEN_AD_ID_HIGH_ECPM = kTestAppOpen;
    id.ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM = kTestAppOpen;
    id.ADMOB_APPOPEN_AD_ID_LOW_ECPM = kTestAppOpen;
    return id;
}
