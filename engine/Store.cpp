#include "engine/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/Log.h"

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

}  // namespace

// ---------------------------------------------------------------------------------------
// The SQLite side. One table, one row a key: kind says which type the value column holds.
// Floats are saved as their 32-bit pattern: a REAL column would turn NaN into NULL.

struct KeyValueStore::Database {
    std::unique_ptr<sqlite3, CloseDb> handle;  // first member: closed after the statements
    Stmt upsert, begin, commit, rollback;
    int code = SQLITE_OK;  // of the last failure
    std::string error;

    // Opens or creates the file and reads every value into `values`. On failure sets
    // code and error and returns false.
    bool Open(const fs::path& file, Map& values);
    // Writes the given entries in one transaction; on failure nothing is written.
    bool Write(const std::vector<Map::iterator>& changes);

    // Failures that say nothing about the file's contents: it must be left alone.
    bool Transient() const { return code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_NOMEM; }

private:
    bool Fail(int rc) {
        code = rc;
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
};

bool KeyValueStore::Database::Open(const fs::path& file, Map& values) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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
        error = "damaged: " + verdict;
        return false;
    }
    check.reset();

    Stmt any_table;
    if (!Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' LIMIT 1", any_table)) return false;
    const int step = sqlite3_step(any_table.get());
    if (step != SQLITE_ROW && step != SQLITE_DONE) return Fail(step);
    const bool empty = step == SQLITE_DONE;
    any_table.reset();

    // An existing file must hold our table before anything about it is changed.
    if (!empty && !PrepareWrites()) return false;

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

KeyValueStore::KeyValueStore(fs::path file, std::unique_ptr<Database> db, Map values)
    : file_(std::move(file)), db_(std::move(db)), values_(std::move(values)) {}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore({}, nullptr, {}));
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& file) {
    const std::string name = file.string();
    auto memory_only = [&](const std::string& what) {
        Debug::LogError("Store: " + what + "; changes will not be saved this session");
        return InMemory();
    };
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) return memory_only("could not create " + name + " (" + ec.message() + ")");
    const bool existed = fs::exists(fs::symlink_status(file, ec));

    auto db = std::make_unique<Database>();
    Map values;
    auto opened = [&] {
        return std::unique_ptr<KeyValueStore>(new KeyValueStore(file, std::move(db), std::move(values)));
    };
    if (db->Open(file, values)) return opened();
    if (!existed) return memory_only("could not create " + name + " (" + db->error + ")");
    if (db->Transient()) return memory_only("could not open " + name + " (" + db->error + "); left it untouched");

    const std::string reason = db->error;
    db = std::make_unique<Database>();  // the old connection is closed before the file moves
    values.clear();
    const std::optional<fs::path> aside = SetAside(file, ec);
    if (!aside) {
        return memory_only("could not read " + name + " (" + reason + ") nor move it aside (" + ec.message() + ")");
    }
    Debug::LogError("Store: could not read " + name + " (" + reason + "); moved it to " + aside->string());

    if (db->Open(file, values)) return opened();
    return memory_only("could not create " + name + " (" + db->error + ")");
}

KeyValueStore::~KeyValueStore() {
    Flush();
    if (g_current == this) g_current = nullptr;
}

template <class T>
const T* KeyValueStore::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second.value);
}

std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t def) const {
    const auto* v = Find<std::int32_t>(key);
    return v ? *v : def;
}

float KeyValueStore::GetFloat(std::string_view key, float def) const {
    const auto* v = Find<float>(key);
    return v ? *v : def;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view def) const {
    const auto* v = Find<std::string>(key);
    return v ? *v : std::string(def);
}

bool KeyValueStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void KeyValueStore::SetInt(std::string_view key, std::int32_t value) { Put(key, value); }
void KeyValueStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void KeyValueStore::SetString(std::string_view key, std::string value) { Put(key, std::move(value)); }

void KeyValueStore::Put(std::string_view key, Value value) {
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
    }
    if (!it->second.pending) {
        it->second.pending = true;
        pending_.push_back(it);
    }
}

bool KeyValueStore::Flush() {
    if (pending_.empty()) return true;
    if (db_ && !db_->Write(pending_)) {
        Debug::LogError("Store: could not save to " + file_.string() + " (" + db_->error +
                        "); will retry at the next save (" + std::to_string(pending_.size()) + " pending)");
        return false;
    }
    for (const Map::iterator& it : pending_) it->second.pending = false;
    pending_.clear();
    return true;
}

// ---------------------------------------------------------------------------------------

void PlayerPrefs::SetStore(KeyValueStore* store) { g_current = store; }

KeyValueStore& PlayerPrefs::Current() { return g_current ? *g_current : BuiltInStore(); }

fs::path DefaultDataDir() {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "supermarket";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/supermarket";
    return fs::path(".") / "data";
}

}  // namespace engine
