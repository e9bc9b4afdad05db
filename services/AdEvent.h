// A class-wide event of the ad service: any number of listeners, subscribed and
// unsubscribed from any thread. Raising calls a snapshot of the listeners, so a
// listener that subscribes or unsubscribes while it runs changes only the next raise.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ads {

class AdEvent {
public:
    using Listener = std::function<void()>;
    // Returns a token for Unsubscribe.
    int Subscribe(Listener l) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<std::vector<Entry>>(*entries_);
        next->push_back({++lastToken_, std::move(l)});
        entries_ = std::move(next);
        return lastToken_;
    }
    void Unsubscribe(int token) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<std::vector<Entry>>();
        for (const Entry& e : *entries_)
            if (e.token != token) next->push_back(e);
        entries_ = std::move(next);
    }
    bool HasListeners() const {
        std::lock_guard lock(mutex_);
        return !entries_->empty();
    }
    // Raised only when it has listeners.
    void Raise() const {
        std::shared_ptr<const std::vector<Entry>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = entries_;
        }
        for (const Entry& e : *snapshot) e.listener();
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        entries_ = std::make_shared<std::vector<Entry>>();
    }

private:
    struct Entry {
        int token;
        Listener listener;
    };
    mutable std::mutex mutex_;
    std::shared_ptr<const std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
    int lastToken_ = 0;
};

}  // namespace ads
