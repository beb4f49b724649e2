/*
 * Publishes the session's consent SDK through one atomic pointer, which is null until setCurrent
 * stores one.
 */
#include "platform/consent_sdk.h"

#include <atomic>

namespace sc {

namespace {
std::atomic<ConsentSdk*> gCurrent{nullptr};
}

ConsentSdk* ConsentSdk::current() { return gCurrent.load(std::memory_order_acquire); }

void ConsentSdk::setCurrent(ConsentSdk* sdk) { gCurrent.store(sdk, std::memory_order_release); }

}  // namespace sc
