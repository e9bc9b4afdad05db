// Hands work from worker threads to the main thread: a bounded, locked queue that the
// frame loop drains once a frame. Anything that touches game state runs in Drain.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace sdk {

class MainThreadDispatcher {
public:
    static constexpr std::size_t kDefaultCapacity = 1024;
    explicit MainThreadDispatcher(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

    // Any thread. False when the queue is full: the work is dropped and counted.
    bool Post(std::function<void()> work);
    // Main thread: runs what was queued before the call, in order; returns how many ran.
    // Work posted while draining waits for the next frame.
    std::size_t Drain();
    std::size_t pending() const;
    std::size_t dropped() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    std::size_t capacity_;
    std::size_t dropped_ = 0;
};

}  // namespace sdk
