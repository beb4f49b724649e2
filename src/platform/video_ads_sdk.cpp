/*
 * Holds one process-wide pointer to the session's SDK, stored with release and loaded with
 * acquire, so a thread that sees the pointer also sees the setup done before it was set.
 */
#include "platform/video_ads_sdk.h"

#include <atomic>

namespace sc {

namespace {
std::atomic<VideoAdsSdk*> gCurrent{nullptr};
}

VideoAdsSdk* VideoAdsSdk::current() { return gCurrent.load(std::memory_order_acquire); }

void VideoAdsSdk::setCurrent(VideoAdsSdk* sdk) { gCurrent.store(sdk, std::memory_order_release); }

}  // namespace sc
