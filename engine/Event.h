// A list of callbacks that can be added to, removed from by the id Add returned, and
// invoked. Callbacks added or removed while it is being invoked take effect next time.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Id = std::uint64_t;

    Id Add(std::function<void(Args...)> fn) {
        const Id id = nextId_++;
        entries_.push_back({id, std::move(fn)});
        return id;
    }
    void Remove(Id id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void Invoke(Args... args) const {
        const auto copy = entries_;
        for (const Entry& e : copy)
            if (e.fn) e.fn(args...);
    }
    std::size_t size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        Id id;
        std::function<void(Args...)> fn;
    };
    std::vector<Entry> entries_;
    Id nextId_ = 1;
};

}  // namespace engine
