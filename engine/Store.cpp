#include "engine/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/Log.h"
#include "engine/StoreCheckpointer.h"
#include "engine/StoreRules.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Value kinds as written in the file; fixed numbers, independent of the variant's order.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

// Long enough to ride out another process's short write, short enough not to stall a frame badly.
constexpr int kBusyTimeoutMs = 250;
constexpr int kMaxSetAsideSlots = 10000;

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStmt {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// Moves a file that cannot be read to the first free "<name>.corrupt-<n>". Its log and
// journal files go along: the log may hold the latest commits, and the set-aside copy
// should be complete.
std::optional<fs::path> SetAside(const fs::path& file, std::error_code& ec) {
    fs::path aside;
    for (int n = 1;; ++n) {
        if (n > kMaxSetAsideSlots) {
            ec = std::make_error_code(std::errc::file_exists);
            return std::nullopt;
        }
        aside = file;
        aside += ".corrupt-" + std::to_string(n);
        if (!fs::exists(fs::symlink_status(aside, ec))) break;
    }
    ec.clear();
    fs::rename(file, aside, ec);
    if (ec) return std::nullopt;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        fs::rename(fs::path(file) += suffix, fs::path(aside) += suffix, ignored);
    }
    return aside;
}

// The file as a read-only URI that tells SQLite nothing else changes it.
std::string ImmutableUri(const fs::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The SQLite side. One table, one row a key: kind says which type the value column holds.
// Floats are saved as their 32-bit pattern: a REAL column would turn NaN into NULL.

struct KeyValueStore::Database {
    std::unique_ptr<sqlite3, CloseDb> handle;  // first member: closed after the statements
    Stmt upsert, begin, commit, rollback;
    // Folds the log into the file off the game thread; stopped before the handle closes.
    std::unique_ptr<StoreCheckpointer> checkpointer;
    int code = SQLITE_OK;  // of the last failure
    std::string error;

    // Opens or creates the file and reads every value into `values`. On failure sets
    // code and error and returns false.
    bool Open(const fs::path& file, Map& values);
    // Only reads the values, changing nothing: for a file that cannot be written.
    // `openFailure` is the code the writable open failed with.
    bool OpenReadOnly(const fs::path& file, int openFailure, Map& values);
    // Writes the given entries in one transaction; on failure nothing is written.
    bool Write(const std::vector<Map::iterator>& changes);

    // A failure that passes by itself: another program holds the file for a moment.
    bool Transient() const {
        const int primary = code & 0xff;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    }
    // Whether a write transaction can be begun; if not, code and error say why.
    bool CanWrite();
    // The file's contents are not a store this game can read: the only failure that
    // sets a file aside. Locks, permissions, missing companions and full disks say
    // nothing about the contents.
    bool Unreadable() const {
        const int primary = code & 0xff;
        return foreign || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    }
    bool foreign = false;  // a database, but not of our shape

private:
    bool Fail(int rc) {
        code = handle ? sqlite3_extended_errcode(handle.get()) : rc;
        if ((code & 0xff) != (rc & 0xff)) code = rc;
        error = handle ? sqlite3_errmsg(handle.get()) : sqlite3_errstr(rc);
        return false;
    }
    bool Prepare(const char* sql, Stmt& out) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v2(handle.get(), sql, -1, &raw, nullptr);
        out.reset(raw);
        return rc == SQLITE_OK || Fail(rc);
    }
    bool Exec(const char* sql) {
        const int rc = sqlite3_exec(handle.get(), sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK || Fail(rc);
    }
    bool Run(const Stmt& stmt) {
        const int rc = sqlite3_step(stmt.get());
        sqlite3_reset(stmt.get());
        return rc == SQLITE_DONE || Fail(rc);
    }
    bool PrepareWrites() {
        return Prepare("INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       upsert) &&
               Prepare("BEGIN IMMEDIATE", begin) && Prepare("COMMIT", commit) && Prepare("ROLLBACK", rollback);
    }
    bool Load(const fs::path& file, Map& values);
    // Opens with the flags and checks every page.
    bool Connect(const std::string& file, int flags);
};

bool KeyValueStore::Database::Connect(const std::string& file, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    handle.reset(raw);  // a failed open still hands back a handle to close
    if (rc != SQLITE_OK) return Fail(rc);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Until the file passes, closing must not fold the log into it or delete the log:
    // a rejected file is set aside exactly as found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Reading every page up front turns damage deep in the file into a set-aside now,
    // rather than a flush that fails for the rest of the session.
    Stmt check;
    if (!Prepare("PRAGMA quick_check", check)) return false;
    if (const int step = sqlite3_step(check.get()); step != SQLITE_ROW) return Fail(step);
    if (std::string verdict = ColumnText(check.get(), 0); verdict != "ok") {
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // one log line
        code = SQLITE_CORRUPT;
        foreign = true;
        error = "damaged: " + verdict;
        return false;
    }
    return true;
}

bool KeyValueStore::Database::OpenReadOnly(const fs::path& file, int openFailure, Map& values) {
    if (Connect(file.string(), SQLITE_OPEN_READONLY) && Load(file, values)) return true;
    // In a folder that cannot be written, even reading needs the log's index, which
    // cannot be made. With no log or journal beside the file, it alone holds everything,
    // unless another program is writing it: a lock rules this out.
    const int primary = openFailure & 0xff;
    if (primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN && primary != SQLITE_PERM) return false;
    const auto empty = [](const fs::path& companion) {
        std::error_code ec;
        return !fs::exists(fs::symlink_status(companion, ec)) ||
               (fs::is_regular_file(companion, ec) && fs::file_size(companion, ec) == 0);
    };
    // A rollback journal left by a crash would hold half a write the file alone lacks.
    if (!empty(fs::path(file) += "-wal") || !empty(fs::path(file) += "-journal")) return false;
    handle.reset();
    values.clear();
    return Connect(ImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI) && Load(file, values);
}

bool KeyValueStore::Database::Open(const fs::path& file, Map& values) {
    if (!Connect(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return false;
    sqlite3* raw = handle.get();

    Stmt any_table;
    if (!Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' LIMIT 1", any_table)) return false;
    const int step = sqlite3_step(any_table.get());
    if (step != SQLITE_ROW && step != SQLITE_DONE) return Fail(step);
    const bool empty = step == SQLITE_DONE;
    any_table.reset();

    // An existing file must hold our table before anything about it is changed.
    if (!empty && !PrepareWrites()) {
        foreign = (code & 0xff) == SQLITE_ERROR;  // no such table or column
        return false;
    }

    Stmt journal;
    if (!Prepare("PRAGMA journal_mode = WAL", journal)) return false;
    if (sqlite3_step(journal.get()) == SQLITE_ROW) {
        if (std::string mode = ColumnText(journal.get(), 0); mode != "wal") {
            Debug::LogWarning("Store: " + file.string() + " stays in journal mode " + mode +
                              "; saving will be slower");
        }
    }
    journal.reset();
    if (!Exec("PRAGMA synchronous = NORMAL")) return false;

    if (empty) {
        if (!Exec("CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) "
                  "WITHOUT ROWID") ||
            !PrepareWrites())
            return false;
    }
    if (!Load(file, values)) return false;
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // Commits hand the checkpoint to the worker instead of running it themselves.
    checkpointer = std::make_unique<StoreCheckpointer>(file.string());
    sqlite3_wal_hook(
        raw,
        [](void* worker, sqlite3*, const char*, int pages) {
            static_cast<StoreCheckpointer*>(worker)->Committed(pages);
            return SQLITE_OK;
        },
        checkpointer.get());
    return true;
}

bool KeyValueStore::Database::CanWrite() {
    if (sqlite3_db_readonly(handle.get(), "main") == 1) {
        code = SQLITE_READONLY;
        error = "the file is read-only";
        return false;
    }
    // Taking the write lock checks what opening does not: the header's write version,
    // and whether the log and its index can be written. Another program holding the
    // lock for a moment says nothing about that: the next flush tries again.
    if (!Run(begin)) return Transient();
    Run(rollback);
    return true;
}

bool KeyValueStore::Database::Load(const fs::path& file, Map& values) {
    Stmt select;
    if (!Prepare("SELECT key, kind, value FROM kv", select)) return false;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        // Types first: reading a column may convert it and change what column_type says.
        const bool key_is_text = sqlite3_column_type(row, 0) == SQLITE_TEXT;
        const bool kind_known = sqlite3_column_type(row, 1) == SQLITE_INTEGER;
        const int value_type = sqlite3_column_type(row, 2);
        const bool integer = value_type == SQLITE_INTEGER;
        std::string key = ColumnText(row, 0);
        const sqlite3_int64 kind = kind_known ? sqlite3_column_int64(row, 1) : -1;
        const sqlite3_int64 number = integer ? sqlite3_column_int64(row, 2) : 0;
        const char* why = nullptr;
        std::optional<Value> value;
        if (!key_is_text) {
            why = "the key is not text";
        } else if (kind == kKindInt) {
            if (integer && number >= std::numeric_limits<std::int32_t>::min() &&
                number <= std::numeric_limits<std::int32_t>::max())
                value = static_cast<std::int32_t>(number);
            else
                why = "not a 32-bit integer";
        } else if (kind == kKindFloat) {
            if (integer && number >= 0 && number <= std::numeric_limits<std::uint32_t>::max())
                value = std::bit_cast<float>(static_cast<std::uint32_t>(number));
            else
                why = "not a 32-bit float";
        } else if (kind == kKindString) {
            if (value_type == SQLITE_TEXT)
                value = ColumnText(row, 2);
            else
                why = "not a string";
        } else {
            why = "unknown value kind";
        }
        if (value) {
            values.insert_or_assign(std::move(key), Entry{std::move(*value)});
        } else {
            // Left in the file untouched; the next write of the key replaces it.
            Debug::LogWarning("Store: ignored the saved value of \"" + key + "\" in " + file.string() + ": " +
                              why);
        }
    }
    return rc == SQLITE_DONE || Fail(rc);
}

bool KeyValueStore::Database::Write(const std::vector<Map::iterator>& changes) {
    // The worker writes once after each whole fold, while the game is not saving; a save
    // that comes just then waits for it rather than for a lock.
    std::unique_lock<std::mutex> gate;
    if (checkpointer) gate = std::unique_lock(checkpointer->writeGate());
    bool ok = Run(begin);
    sqlite3_stmt* s = upsert.get();
    for (auto it = changes.begin(); ok && it != changes.end(); ++it) {
        const Map::iterator& entry = *it;
        const std::string& key = entry->first;
        sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        const Value& value = entry->second.value;
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_int(s, 2, kKindInt);
            sqlite3_bind_int64(s, 3, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(s, 2, kKindFloat);
            sqlite3_bind_int64(s, 3, std::bit_cast<std::uint32_t>(*f));
        } else {
            const auto& text = std::get<std::string>(value);
            sqlite3_bind_int(s, 2, kKindString);
            sqlite3_bind_text64(s, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        ok = Run(upsert);
    }
    if (ok && Run(commit)) return true;
    // Keep the first error's text; the rollback would replace it.
    const int failed = code;
    const std::string message = error;
    if (!sqlite3_get_autocommit(handle.get())) Run(rollback);
    code = failed;
    error = message;
    return false;
}

// ---------------------------------------------------------------------------------------

namespace {
KeyValueStore* g_current = nullptr;

KeyValueStore& BuiltInStore() {
    // Never destroyed, so code running during shutdown can still read and write.
    static KeyValueStore* store = KeyValueStore::InMemory().release();
    return *store;
}
}  // namespace

KeyValueStore::KeyValueStore(fs::path file, std::unique_ptr<Database> db, Map values, StoreStatus status,
                             std::string reason)
    : file_(std::move(file)),
      status_(status),
      reason_(std::move(reason)),
      db_(std::move(db)),
      values_(std::move(values)) {}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() { return NotSaving(StoreStatus::MemoryOnly, {}); }

std::unique_ptr<KeyValueStore> KeyValueStore::NotSaving(StoreStatus status, std::string reason, Map values) {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore({}, nullptr, std::move(values), status, std::move(reason)));
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& file) {
    const std::string name = file.string();
    auto unavailable = [&](const std::string& what, const char* why) {
        Debug::LogError("Store: " + what + "; progress will not be saved this session");
        return NotSaving(StoreStatus::Unavailable, why);
    };
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) return unavailable("could not create " + name + " (" + ec.message() + ")", "the save folder cannot be made");
    const bool existed = fs::exists(fs::symlink_status(file, ec));

    auto db = std::make_unique<Database>();
    Map values;
    auto readOnly = [&](const std::string& why) {
        Debug::LogError("Store: could not write " + name + " (" + why + "); left it untouched; read " +
                        std::to_string(values.size()) + " saved values; progress will not be saved this session");
        // Closing must leave the file exactly as found.
        if (db->handle) sqlite3_db_config(db->handle.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        db.reset();
        return NotSaving(StoreStatus::ReadOnly, "the save file cannot be written", std::move(values));
    };
    auto opened = [&]() -> std::unique_ptr<KeyValueStore> {
        if (db->CanWrite())
            return std::unique_ptr<KeyValueStore>(
                new KeyValueStore(file, std::move(db), std::move(values), StoreStatus::Saving, {}));
        return readOnly(db->error);
    };
    if (db->Open(file, values)) return opened();
    if (!existed) return unavailable("could not create " + name + " (" + db->error + ")", "the save file cannot be made");
    if (!db->Unreadable()) {
        // Not the contents: the saved values may still be read, to play without saving.
        const std::string why = db->error;
        const int failure = db->code;
        db = std::make_unique<Database>();
        values.clear();
        if (db->OpenReadOnly(file, failure, values)) return readOnly(why);
        values.clear();
        return unavailable("could not open " + name + " (" + why + "); left it untouched",
                           "the save file cannot be opened");
    }

    const std::string reason = db->error;
    db = std::make_unique<Database>();  // the old connection is closed before the file moves
    values.clear();
    const std::optional<fs::path> aside = SetAside(file, ec);
    if (!aside) {
        return unavailable("could not read " + name + " (" + reason + ") nor move it aside (" + ec.message() + ")",
                           "the save file cannot be read");
    }
    Debug::LogError("Store: could not read " + name + " (" + reason + "); moved it to " + aside->string());

    if (db->Open(file, values)) return opened();
    return unavailable("could not create " + name + " (" + db->error + ")", "the save file cannot be made");
}

KeyValueStore::~KeyValueStore() {
    Flush();
    if (g_current == this) g_current = nullptr;
}

template <class T>
T KeyValueStore::Read(std::string_view key, T def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const Entry& entry = it->second;
    const KeyRule* rule = store_rules::Find(key);
    if (!rule) {
        const auto* v = std::get_if<T>(&entry.value);
        return v ? *v : def;
    }
    const std::optional<std::string> problem = store_rules::Problem(*rule, entry.value);
    if (!problem) {
        const auto* v = std::get_if<T>(&entry.value);
        return v ? *v : def;  // asked for another kind than the key holds
    }
    const StoreValue fallback = store_rules::Fallback(*rule, def);
    if (!entry.warned) {
        entry.warned = true;  // readers poll every frame: once per value is enough
        Debug::LogWarning("Store: the saved value of \"" + it->first + "\" is " +
                          store_rules::Describe(entry.value) + ", " + *problem + "; reading " +
                          store_rules::Describe(fallback) + " until it is written again");
    }
    const auto* v = std::get_if<T>(&fallback);
    return v ? *v : def;
}

std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t def) const { return Read(key, def); }

float KeyValueStore::GetFloat(std::string_view key, float def) const { return Read(key, def); }

std::string KeyValueStore::GetString(std::string_view key, std::string_view def) const {
    return Read(key, std::string(def));
}

void KeyValueStore::SetKeyRules(KeyRuleLookup lookup) { store_rules::Install(lookup); }

bool KeyValueStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void KeyValueStore::SetInt(std::string_view key, std::int32_t value) { Put(key, value); }
void KeyValueStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void KeyValueStore::SetString(std::string_view key, std::string value) { Put(key, std::move(value)); }

void KeyValueStore::Put(std::string_view key, Value value) {
    if (const KeyRule* rule = store_rules::Find(key)) {
        const std::string given = store_rules::Describe(value);
        std::string note;
        std::optional<Value> admitted = store_rules::Admit(*rule, std::move(value), note);
        if (!admitted) {
            Debug::LogWarning("Store: refused to save " + given + " under \"" + std::string(key) + "\": " + note);
            return;
        }
        if (!note.empty()) Debug::LogWarning("Store: " + given + " under \"" + std::string(key) + "\" is " + note);
        value = std::move(*admitted);
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), Entry{std::move(value)}).first;
    } else {
        Value& old = it->second.value;
        const auto* old_float = std::get_if<float>(&old);
        const auto* new_float = std::get_if<float>(&value);
        // Floats compare by bit pattern: NaN must still count as unchanged, -0 as changed.
        const bool same = old_float && new_float ? std::bit_cast<std::uint32_t>(*old_float) ==
                                                       std::bit_cast<std::uint32_t>(*new_float)
                                                 : old == value;
        if (same) return;
        old = std::move(value);
        it->second.warned = false;
    }
    if (!it->second.pending) {
        it->second.pending = true;
        pending_.push_back(it);
    }
}

bool KeyValueStore::Flush() {
    const bool saves = status_ == StoreStatus::Saving || status_ == StoreStatus::MemoryOnly;
    if (!db_) {
        // Nothing to write to: what is pending stays in memory only.
        for (const Map::iterator& it : pending_) it->second.pending = false;
        pending_.clear();
        return saves;
    }
    if (pending_.empty()) return true;
    std::vector<std::pair<std::string, StoreValue>> watched;
    if (flushWatch_) {
        for (const Map::iterator& it : pending_) watched.emplace_back(it->first, it->second.value);
        flushWatch_(watched, false);
    }
    if (!db_->Write(pending_)) {
        Debug::LogError("Store: could not save to " + file_.string() + " (" + db_->error +
                        "); will retry at the next save (" + std::to_string(pending_.size()) + " pending)");
        // A lock passes; a full disk or a file made read-only may not: the game is told
        // until a later save gets through.
        if (!db_->Transient()) {
            status_ = StoreStatus::ReadOnly;
            reason_ = "the save file cannot be written";
        }
        return false;
    }
    for (const Map::iterator& it : pending_) it->second.pending = false;
    pending_.clear();
    if (flushWatch_) flushWatch_(watched, true);
    if (status_ != StoreStatus::Saving) {
        Debug::Log("Store: saving to " + file_.string() + " again");
        status_ = StoreStatus::Saving;
        reason_.clear();
    }
    return true;
}

void KeyValueStore::WaitForLogFolding() const {
    if (db_ && db_->checkpointer) db_->checkpointer->WaitIdle();
}

// ---------------------------------------------------------------------------------------

void SavedState::SetStore(KeyValueStore* store) { g_current = store; }

KeyValueStore& SavedState::Current() { return g_current ? *g_current : BuiltInStore(); }

fs::path DefaultDataDir() {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "supermarket";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/supermarket";
    return fs::path(".") / "data";
}

}  // namespace engine
