#pragma once
// The ad manager: one instance for the whole run, created in the launch scene and
// kept across scene loads. Game code reaches it only through `instance`; while no
// manager lives, `instance` is empty, callers skip the ad and their flow goes on.
#include "engine/core/handle.h"
#include "engine/scene/component.h"

class AdmobAdsManager : public sc::Component {
public:
    static sc::Handle<AdmobAdsManager> instance;

    void ShowAppOpenAd();
};

void registerAdTypes(sc::TypeRegistry& r);
