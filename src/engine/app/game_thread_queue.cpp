#include "engine/app/game_thread_queue.h"

namespace sc {

std::size_t GameThreadQueue::drain() {
    std::size_t budget = queue_.size_approx();
    std::size_t ran = 0;
    if (batch_.size() < 256) batch_.resize(256);
    // Keep pulling while there is work that was queued before the drain began;
    // a producer racing with us is picked up on the next frame at the latest.
    while (ran < budget || ran == 0) {
        std::size_t n = queue_.try_dequeue_bulk(batch_.begin(), batch_.size());
        if (n == 0) break;
        for (std::size_t i = 0; i < n; ++i) {
            Task t = std::move(batch_[i]);
            batch_[i] = nullptr;
            t();
        }
        ran += n;
    }
    return ran;
}

}  // namespace sc
