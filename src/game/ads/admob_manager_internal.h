#pragma once
// Shared by the files of the ad manager: handing SDK reports to the game thread,
// and the online test.
#include <utility>

#include "engine/app/engine.h"
#include "game/ads/admob_ads_manager.h"

template <class... Args, class Fn>
auto AdmobAdsManager::onGameThreadDo(Fn fn) {
    sc::Handle<AdmobAdsManager> self(this);
    sc::GameThreadQueue* queue = &sc::engine().gameThread();
    return [self, queue, fn](Args... args) {
        queue->post([self, fn, args...]() mutable {
            if (AdmobAdsManager* m = self.get()) fn(*m, std::move(args)...);
        });
    };
}

template <class... Args>
auto AdmobAdsManager::onGameThread(void (AdmobAdsManager::*handler)(Args...)) {
    return onGameThreadDo<Args...>(
        [handler](AdmobAdsManager& m, auto&&... args) { (m.*handler)(std::forward<decltype(args)>(args)...); });
}
