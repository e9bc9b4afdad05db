// Folds the save file's write-ahead log back into the file on a worker thread of its
// own, with a connection of its own, so a save on the game thread only appends to the
// log and never waits for the file's pages to be copied and synced. The game thread
// asks after a commit that left the log long; the worker's checkpoint lets writers go
// on meanwhile, and one it cannot finish (a reader in the way) is asked for again by the
// next long commit.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class StoreCheckpointer {
public:
    // Log pages after which a commit asks for a checkpoint (SQLite's own default).
    static constexpr int kPagesBeforeCheckpoint = 1000;

    explicit StoreCheckpointer(std::string file);
    ~StoreCheckpointer();  // finishes a checkpoint under way, then stops
    StoreCheckpointer(const StoreCheckpointer&) = delete;
    StoreCheckpointer& operator=(const StoreCheckpointer&) = delete;

    // Called from the game thread's connection after each commit with the log's length.
    void Committed(int logPages);
    // Checkpoints the worker has run, for tests and benchmarks.
    std::uint64_t checkpoints() const { return done_.load(); }

private:
    void Run();

    std::string file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false;
    bool stop_ = false;
    std::atomic<std::uint64_t> done_{0};
    std::thread worker_;  // last: starts once the rest is ready
};

}  // namespace engine
