/*
 * Guards each ad's handlers with that object's own mutex and publishes the session's SDK through
 * an atomic pointer.
 */
#include "platform/mobile_ads_sdk.h"

#include <atomic>

namespace sc {

namespace {
std::atomic<MobileAdsSdk*> gCurrent{nullptr};
}

void FullScreenAd::SetEvents(FullScreenContentEvents events) {
    std::lock_guard lock(mutex_);
    events_ = std::move(events);
}

FullScreenContentEvents FullScreenAd::Events() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller runs handlers after it is released and a
    // handler may call SetEvents without deadlock.
    return events_;
}

void BannerView::SetEvents(BannerEvents events) {
    std::lock_guard lock(mutex_);
    events_ = std::move(events);
}

BannerEvents BannerView::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

MobileAdsSdk* MobileAdsSdk::current() { return gCurrent.load(std::memory_order_acquire); }

void MobileAdsSdk::setCurrent(MobileAdsSdk* sdk) { gCurrent.store(sdk, std::memory_order_release); }

}  // namespace sc
