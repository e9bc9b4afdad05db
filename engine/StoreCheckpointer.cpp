#include "engine/StoreCheckpointer.h"

#include <sqlite3.h>

#include <utility>

#include "engine/Log.h"

namespace engine {
namespace {

// Opens the worker's own connection, ready to fold; null when it cannot.
sqlite3* OpenForCheckpoints(const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        Debug::LogWarning("Store: the log of " + file + " is folded in only at quit (" +
                          (db ? sqlite3_errmsg(db) : "no memory") + ")");
        sqlite3_close(db);
        return nullptr;
    }
    // Never wait for a lock: the worker holds the game's write gate while it writes, and
    // a fold or a write that cannot have the file now is simply asked for again.
    sqlite3_busy_timeout(db, 0);
    sqlite3_wal_autocheckpoint(db, 0);
    // The game's own connection folds in the rest when it closes, at quit.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Syncs as the game's connection does: the log's header when it starts over, the
    // log and the file around each fold; not each commit.
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    return db;
}

// A connection learns that the file keeps a log only when it first reads it; until then
// a fold does nothing and says it succeeded, and the log would grow for good.
void ReadOnce(sqlite3* db) { sqlite3_exec(db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr); }

// Folds in what it can without holding up the game's writes. The log's length and how
// much of it went in, in pages; -1 when the file could not be read.
std::pair<int, int> Checkpoint(sqlite3* db) {
    int log = -1, folded = -1;
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &folded);
    if (log < 0) {  // the first read failed (the file was locked): try once more
        ReadOnce(db);
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &folded);
    }
    return {log, folded};
}

// The first write after a whole fold starts the log over. It rewrites the file's first
// page with what it holds (the unused user version), so the saved values stay as they are.
// Whether it did.
bool StartLogOver(sqlite3* db) {
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    sqlite3_stmt* read = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK &&
        sqlite3_step(read) == SQLITE_ROW)
        version = sqlite3_column_int(read, 0);
    sqlite3_finalize(read);
    const bool wrote = version >= 0 && sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(version)).c_str(),
                                                    nullptr, nullptr, nullptr) == SQLITE_OK;
    return sqlite3_exec(db, wrote ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && wrote;
}

}  // namespace

StoreCheckpointer::StoreCheckpointer(std::string file) : file_(std::move(file)), worker_([this] { Run(); }) {}

StoreCheckpointer::~StoreCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void StoreCheckpointer::Committed(int logPages) {
    commits_.fetch_add(1, std::memory_order_relaxed);
    if (logPages < kPagesBeforeCheckpoint || wanted_.load(std::memory_order_relaxed)) return;
    {
        std::lock_guard lock(mutex_);
        wanted_ = true;
    }
    wake_.notify_one();
}

void StoreCheckpointer::WaitIdle() {
    std::unique_lock lock(mutex_);
    // A fold under way, or one just run, may have begun before the caller's last saves
    // and left them in the log: ask for folds until one takes every save in, a few at
    // most, so a file that cannot be folded does not hold the caller for good.
    for (int asked = 0; asked < kFoldsWaitedFor; ++asked) {
        idle_.wait(lock, [&] { return !wanted_ && !running_; });
        if (stop_ || foldedAt_ == commits_.load(std::memory_order_relaxed)) return;
        wanted_ = true;
        wake_.notify_one();
    }
    idle_.wait(lock, [&] { return !wanted_ && !running_; });
}

bool StoreCheckpointer::WaitForQuiet(std::unique_lock<std::mutex>& lock) {
    while (true) {
        const std::uint64_t seen = commits_.load(std::memory_order_relaxed);
        if (wake_.wait_for(lock, kQuietBeforeCheckpoint, [&] { return stop_; })) return false;
        if (commits_.load(std::memory_order_relaxed) == seen) return true;
    }
}

bool StoreCheckpointer::Fold(sqlite3* db, std::uint64_t seen) {
    const auto [log, folded] = Checkpoint(db);
    if (log == 0) return true;  // the log holds nothing
    if (log < 0 || folded != log) return false;
    // Commits count inside the gate, so none can slip in between the check and the write.
    std::lock_guard gate(gate_);
    return commits_.load(std::memory_order_relaxed) == seen && StartLogOver(db);
}

void StoreCheckpointer::Run() {
    sqlite3* db = OpenForCheckpoints(file_);
    if (db) ReadOnce(db);
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return wanted_ || stop_; });
        if (stop_ || !WaitForQuiet(lock)) break;  // the game's connection folds in the rest at quit
        running_ = true;
        const std::uint64_t seen = commits_.load(std::memory_order_relaxed);
        lock.unlock();
        // Without a connection of its own the worker can do no more: the saves count as
        // folded, and the game's connection folds them in at quit.
        const bool whole = !db || Fold(db, seen);
        ++done_;
        lock.lock();
        if (whole) foldedAt_ = seen;
        wanted_ = false;  // a save meanwhile that left the log long asks anew
        running_ = false;
        idle_.notify_all();
    }
    wanted_ = false;
    idle_.notify_all();
    lock.unlock();
    sqlite3_close(db);
}

}  // namespace engine
