// Folds the save file's write-ahead log back into the file on a worker thread of its
// own, with a connection of its own, so a save on the game thread only appends to the
// log and never waits for the file's pages to be copied and synced.
//
// A commit that leaves the log long asks for a fold; the worker runs it once the saves
// have paused for a moment (the game saves seconds apart), so it folds in the whole log.
// Then, while the game is still not saving, the worker itself writes first into the log:
// that write starts the log over from its beginning and syncs the log's header, which
// the next save of the game would otherwise have to do. So the log's file stays about
// one fold long and is rewritten in place, and the game's saves neither sync nor meet
// the worker's syncs. Saves that never pause (only a benchmark makes them) are not
// folded in until they pause, as if no worker were there.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

class StoreCheckpointer {
public:
    // Log pages after which a commit asks for a fold (SQLite's own default).
    static constexpr int kPagesBeforeCheckpoint = 1000;
    // How long the saves must pause before the worker folds the log in: less than a
    // frame, so even a save every frame leaves room.
    static constexpr std::chrono::milliseconds kQuietBeforeCheckpoint{5};

    explicit StoreCheckpointer(std::string file);
    ~StoreCheckpointer();  // finishes a fold under way, then stops
    StoreCheckpointer(const StoreCheckpointer&) = delete;
    StoreCheckpointer& operator=(const StoreCheckpointer&) = delete;

    // Held by every write of the game's connection: the worker's own write waits for it.
    std::mutex& writeGate() { return gate_; }
    // Called from the game thread's connection after each commit, inside the write
    // gate, with the log's length. Wakes the worker only when the log first grows long.
    void Committed(int logPages);
    // Returns once every save so far is folded in and the log started over (asking the
    // worker for a fold when none did), or after a few folds that could not: for tests
    // and benchmarks.
    void WaitIdle();
    // Folds the worker has run, for tests and benchmarks.
    std::uint64_t checkpoints() const { return done_.load(); }

private:
    void Run();
    // With the lock held: waits for a pause in the saves. False when stopping.
    bool WaitForQuiet(std::unique_lock<std::mutex>& lock);
    // Folds in the log and, when it all went in and no save since `seen` commits came
    // meanwhile, starts it over. Whether the log holds none of those saves now.
    bool Fold(sqlite3* db, std::uint64_t seen);
    static constexpr int kFoldsWaitedFor = 4;

    std::string file_;
    std::mutex gate_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::atomic<std::uint64_t> commits_{0};
    std::atomic<bool> wanted_{false};  // asked for and not yet run
    bool running_ = false;
    bool stop_ = false;
    std::atomic<std::uint64_t> done_{0};
    std::uint64_t foldedAt_ = 0;  // the commits all out of the log at the last fold
    std::thread worker_;  // last: starts once the rest is ready
};

}  // namespace engine
