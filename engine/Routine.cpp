/*
 * Runs coroutines up to their next wait and decides when each may go on. An await lands in
 * await_transform, which writes the wait into the promise; Step later reads it through Ready and
 * calls Resume. An entry owns its coroutine frame from Start until the routine ends, is stopped or
 * is cleared. While a routine runs, current_ and running_ name its scheduler and entry, which is
 * how awaitables find the clocks and children find their owner.
 */
#include "engine/Routine.h"

#include <algorithm>
#include <string>

#include "engine/Check.h"
#include "engine/Log.h"

namespace engine {

RoutineScheduler* RoutineScheduler::current_ = nullptr;

struct RoutineScheduler::Entry {
    RoutineHandle id;
    const Behaviour* owner = nullptr;
    Routine::Handle coro;
    bool finished = false;
    // Marks an entry whose frame is executing and so cannot be destroyed yet; Resume finishes the
    // job.
    bool stopRequested = false;
    bool onStack = false;  // being resumed right now (maybe further down the stack)
};

namespace {
using Awaiter = Routine::promise_type::Awaiter;

RoutineScheduler& scheduler() {
    RoutineScheduler* s = RoutineScheduler::Current();
    ENGINE_CHECK(s != nullptr && "a routine waited outside of a running scheduler");
    return *s;
}
}  // namespace

Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    // Drops what the previous wait left, so an old predicate and its captures do not linger.
    wait = {};
    wait.kind = WaitKind::GameTime;
    // The clock is the one given to the latest Step. A wait of 2 s begun at 10.0 ends in the first
    // Step whose game time is at least 12.0.
    wait.until = scheduler().gameTime() + w.seconds;
    return {false};
}

Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = {};
    wait.kind = WaitKind::RealTime;
    wait.until = scheduler().realTime() + w.seconds;
    return {false};
}

Awaiter Routine::promise_type::await_transform(NextFrame) {
    wait = {};
    wait.kind = WaitKind::NextFrame;
    // Ready asks for a greater number, so a routine that suspends during the Step of frame 7 goes
    // on in that of frame 8.
    wait.frame = scheduler().frame();
    return {false};
}

Awaiter Routine::promise_type::await_transform(WaitUntil w) {
    wait = {};
    // A condition that already holds does not suspend. An empty predicate does suspend, and counts
    // as ready at the next check.
    if (w.predicate && w.predicate()) return {true};
    wait.kind = WaitKind::Until;
    wait.predicate = std::move(w.predicate);
    return {false};
}

Awaiter Routine::promise_type::await_transform(WaitWhile w) {
    auto pred = std::move(w.predicate);
    return await_transform(WaitUntil([pred] { return !pred || !pred(); }));
}

Awaiter Routine::promise_type::await_transform(Routine child) {
    wait = {};
    // Runs the child to its first wait inside this await, nesting one Resume in another.
    RoutineHandle h = scheduler().StartChild(std::move(child));
    if (!h) return {true};  // finished at once
    wait.kind = WaitKind::Child;
    wait.child = h;
    return {false};
}

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineScheduler* RoutineScheduler::Current() { return current_; }

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    if (!routine) return {};
    auto entry = std::make_unique<Entry>();
    // Ids start at 1, because 0 is the null handle.
    entry->id = RoutineHandle{nextId_++};
    entry->owner = owner;
    entry->coro = routine.release();
    // The Entry is on the heap, so this reference survives routines started inside Resume that
    // make entries_ reallocate.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    Resume(e);
    return e.finished ? RoutineHandle{} : e.id;
}

RoutineHandle RoutineScheduler::StartChild(Routine routine) {
    // A child takes the owner of the routine that awaits it, so StopAll for that behaviour ends
    // both.
    const Behaviour* owner = running_ ? running_->owner : nullptr;
    return Start(const_cast<Behaviour*>(owner), std::move(routine));
}

void RoutineScheduler::Resume(Entry& e) {
    if (e.finished) return;
    // Saved and put back because resumes nest: a routine that starts another is still on the stack
    // while the new one runs.
    RoutineScheduler* previousCurrent = current_;
    Entry* previousRunning = running_;
    current_ = this;
    running_ = &e;
    ++depth_;
    e.onStack = true;
    e.coro.resume();
    e.onStack = false;
    --depth_;
    running_ = previousRunning;
    current_ = previousCurrent;
    if (e.coro.done()) {
        // The promise keeps an exception instead of letting it out of resume. It is thrown again
        // here to get at its text, before the frame that holds it is destroyed.
        if (e.coro.promise().error) {
            try {
                std::rethrow_exception(e.coro.promise().error);
            } catch (const std::exception& ex) {
                Debug::LogError(std::string("Routine stopped by an exception: ") + ex.what());
            } catch (...) {
                Debug::LogError("Routine stopped by an exception");
            }
        }
        e.finished = true;
    }
    // A Stop or Clear made while the routine ran could only leave this mark; the routine is
    // suspended now, so its frame can go.
    if (e.stopRequested) e.finished = true;
    if (e.finished && e.coro) {
        e.coro.destroy();
        e.coro = {};
    }
}

bool RoutineScheduler::Ready(const Entry& e) const {
    const RoutineWait& w = e.coro.promise().wait;
    switch (w.kind) {
        case WaitKind::None: return true;
        case WaitKind::GameTime: return gameTime_ >= w.until;
        case WaitKind::RealTime: return realTime_ >= w.until;
        case WaitKind::NextFrame: return frame_ > w.frame;
        case WaitKind::Until: return !w.predicate || w.predicate();
        // Also ready when the child was stopped or already removed by Compact, since IsRunning is
        // false for an unknown handle.
        case WaitKind::Child: return !IsRunning(w.child);
    }
    return true;
}

void RoutineScheduler::Step(double gameTime, double realTime, std::uint64_t frame) {
    gameTime_ = gameTime;
    realTime_ = realTime;
    frame_ = frame;
    RoutineScheduler* previous = current_;
    // Ready calls game predicates outside Resume, so the current scheduler is set here too.
    current_ = this;
    // Walk by index: a resumed routine may start others, which grow the list.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.finished || e.stopRequested) continue;
        if (Ready(e)) Resume(e);
    }
    current_ = previous;
    Compact();
}

RoutineScheduler::Entry* RoutineScheduler::Find(RoutineHandle h) const {
    if (!h) return nullptr;
    for (const auto& e : entries_)
        if (e->id == h) return e.get();
    return nullptr;
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    const Entry* e = Find(h);
    return e && !e->finished && !e->stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle h) {
    Entry* e = Find(h);
    if (!e || e->finished) return;
    e->stopRequested = true;
    // A routine stopping itself is torn down when it next suspends.
    if (e->onStack) return;
    // Not on the stack means suspended, the state a coroutine must be in to be destroyed. Its
    // locals are destroyed right here.
    e->finished = true;
    if (e->coro) {
        e->coro.destroy();
        e->coro = {};
    }
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    // By index, because destroying a frame runs the destructors of its locals, which could start
    // routines and grow the list.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.owner == owner && !e.finished) Stop(e.id);
    }
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
        return !e->finished && !e->stopRequested;
    }));
}

// Erasing frees the Entry that an outer Resume still holds by reference, hence the depth test.
void RoutineScheduler::Compact() {
    if (depth_ > 0) return;  // never while a routine is on the stack
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const auto& e) { return e->finished; }),
                   entries_.end());
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) {
        // A running frame is only marked, and Resume tears it down. The list is kept in that case,
        // because depth_ is above 0.
        if (e->onStack) {
            e->stopRequested = true;
            continue;
        }
        if (e->coro) e->coro.destroy();
        e->coro = {};
        e->finished = true;
    }
    if (depth_ == 0) entries_.clear();
}

}  // namespace engine

