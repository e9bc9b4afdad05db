/*
 * Post adds work under the lock up to the capacity, and Drain takes the whole queue at once and
 * runs it.
 */
#include "sdk/MainThreadDispatcher.h"

namespace sdk {

bool MainThreadDispatcher::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= capacity_) {
        ++dropped_;
        return false;
    }
    queue_.push_back(std::move(work));
    return true;
}

std::size_t MainThreadDispatcher::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // The swap lets the lock go before the work runs, so that work may call Post without a
        // deadlock.
        batch.swap(queue_);
    }
    for (auto& work : batch) work();
    return batch.size();
}

std::size_t MainThreadDispatcher::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::size_t MainThreadDispatcher::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

}  // namespace sdk
