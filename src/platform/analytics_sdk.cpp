/*
 * Keeps the session's SDK pointer in one atomic, whose release store pairs with the acquire load
 * across threads.
 */
#include "platform/analytics_sdk.h"

#include <atomic>

namespace sc {

namespace {
std::atomic<AnalyticsSdk*> gCurrent{nullptr};
}

AnalyticsSdk* AnalyticsSdk::current() { return gCurrent.load(std::memory_order_acquire); }

void AnalyticsSdk::setCurrent(AnalyticsSdk* sdk) { gCurrent.store(sdk, std::memory_order_release); }

}  // namespace sc
