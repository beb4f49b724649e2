#pragma once
// AdmobId: one set of AdMob identifiers, the application id and three ad units
// (high, medium, low eCPM) per format. A plain record edited in the scene as part
// of the ad manager's configuration; default construction leaves every field empty.
// The odd spellings (INTERTITIAL, the double underscore of the banner groups, the
// mixed-case tiers of the rewarded groups) are the configuration's field names.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class AdmobId {
public:
    std::string ADMOB_APP_ID;
    std::string ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM;
    std::string ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM;
    std::string ADMOB_INTERTITIAL_AD_ID_LOW_ECPM;
    std::string ADMOB_VIDEO_AD_ID_HIGH_ECPM;
    std::string ADMOB_VIDEO_AD_ID_MEDIUM_ECPM;
    std::string ADMOB_VIDEO_AD_ID_LOW_ECPM;
    std::string ADMOB_BANNER_AD_ID_HIGH__ECPM;
    std::string ADMOB_BANNER_AD_ID_MEDIUM__ECPM;
    std::string ADMOB_BANNER_AD_ID_LOW__ECPM;
    std::string ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM;
    std::string ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM;
    std::string ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM;
    std::string ADMOB_REWARDED_AD_ID_High_ECPM;
    std::string ADMOB_REWARDED_AD_ID_Medium_ECPM;
    std::string ADMOB_REWARDED_AD_ID_Low_ECPM;
    std::string ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM;
    std::string ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM;
    std::string ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM;
    std::string ADMOB_APPOPEN_AD_ID_HIGH_ECPM;
    std::string ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM;
    std::string ADMOB_APPOPEN_AD_ID_LOW_ECPM;

    static constexpr std::size_t kFieldCount = 22;

    // One field as the configuration names it, for loaders and inspectors that
    // walk the record (e.g. as "ADMOB_ID.ADMOB_APP_ID").
    struct Field {
        std::string_view name;
        std::string AdmobId::*member;
    };
    // Every field, in declaration order.
    static const std::array<Field, kFieldCount>& Fields();

    // The network's published sample units, used when test ads are on. The video
    // interstitial units have no sample and stay empty.
    static AdmobId TestValues();

    bool operator==(const AdmobId&) const = default;
};
