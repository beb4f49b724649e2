#include "game/ads/admob_ads_manager.h"

sc::Handle<AdmobAdsManager> AdmobAdsManager::instance;

void AdmobAdsManager::ShowAppOpenAd() {}

void registerAdTypes(sc::TypeRegistry& r) {
    r.add<AdmobAdsManager>("AdmobAdsManager")
        .staticField("instance", &AdmobAdsManager::instance, sc::Handle<AdmobAdsManager>{})
        .handler("ShowAppOpenAd", &AdmobAdsManager::ShowAppOpenAd);
}
