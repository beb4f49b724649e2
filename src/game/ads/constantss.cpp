/*
 * Defines the shared ad flags and resets them; both paths read the same kDefault constants, so a
 * reset leaves the values a fresh process starts with.
 */
#include "game/ads/constantss.h"

std::string Constantss::adsRemoteConfigStatus = Constantss::kDefaultAdsRemoteConfigStatus;
bool Constantss::isAdPlaying = Constantss::kDefaultIsAdPlaying;
bool Constantss::isGamePaused = Constantss::kDefaultIsGamePaused;
bool Constantss::showInterstitial = Constantss::kDefaultShowInterstitial;

void Constantss::ResetStatics() {
    adsRemoteConfigStatus = kDefaultAdsRemoteConfigStatus;
    isAdPlaying = kDefaultIsAdPlaying;
    isGamePaused = kDefaultIsGamePaused;
    showInterstitial = kDefaultShowInterstitial;
}
