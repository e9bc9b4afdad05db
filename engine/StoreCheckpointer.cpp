#include "engine/StoreCheckpointer.h"

#include <sqlite3.h>

#include "engine/Log.h"

namespace engine {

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
    if (logPages < kPagesBeforeCheckpoint) return;
    {
        std::lock_guard lock(mutex_);
        wanted_ = true;
    }
    wake_.notify_one();
}

void StoreCheckpointer::Run() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        Debug::LogWarning("Store: the log of " + file_ + " is folded in only at quit (" +
                          (db ? sqlite3_errmsg(db) : "no memory") + ")");
        sqlite3_close(db);
        db = nullptr;
    } else {
        sqlite3_busy_timeout(db, 250);
        // The game's own connection folds in the rest when it closes, at quit.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return wanted_ || stop_; });
        if (stop_) break;
        wanted_ = false;
        lock.unlock();
        if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        ++done_;
        lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);
}

}  // namespace engine
