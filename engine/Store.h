// The saved state: a map from string keys to a 32-bit integer, a 32-bit float or a
// string that survives restarts. KeyValueStore keeps every value in memory and writes
// the changed ones to one SQLite file when flushed; SavedState is the static front
// door the game calls. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// File name of the store inside the data folder.
inline constexpr std::string_view kStoreFileName = "prefs.sqlite";

// Whether what the game writes reaches the file.
enum class StoreStatus {
    Saving,       // the file was read and can be written
    MemoryOnly,   // made with InMemory(): nothing is meant to be saved
    ReadOnly,     // the saved values were read, but the file cannot be written (at the
                  // start, or since a save failed; a file still open is retried each save)
    Unavailable,  // the file could not be opened or made: the game starts fresh
};

// What a saved key may hold. The game names its keys and their limits; every store
// checks the values read and written under a key that has a rule.
enum class ValueKind { Int, Float, String };
struct KeyRule {
    ValueKind kind = ValueKind::Int;
    double min = 0, max = 0;  // numbers: the valid range, both ends included
    double fallback = 0;      // numbers: read when neither the saved value nor the call's default is valid
};
// A saved value of one of the three kinds.
using StoreValue = std::variant<std::int32_t, float, std::string>;

// The rule of a key, or null for a key without one.
using KeyRuleLookup = const KeyRule* (*)(std::string_view key);

// $XDG_DATA_HOME/supermarket, else $HOME/.local/share/supermarket, else ./data.
std::filesystem::path DefaultDataDir();

class KeyValueStore {
public:
    // Never fails. A file whose contents cannot be read is moved aside and a fresh one
    // made. A file that cannot be opened (locked, no permission, a folder in the way of
    // its companions) is left untouched and the store lives in memory; one that can be
    // read but not written gives its values and keeps changes in memory. All is logged,
    // and Status() tells the game.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
    // A store that behaves the same but persists nothing.
    static std::unique_ptr<KeyValueStore> InMemory();

    // Flushes: a clean quit keeps everything.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Installs the rules of the game's keys for every store; null removes them.
    static void SetKeyRules(KeyRuleLookup lookup);

    // Absent keys, and keys holding another type, read as the default. Under a key
    // with a rule, a value of the wrong kind or out of range reads as the call's
    // default (the rule's fallback when that is invalid too), with a warning that
    // quotes the saved value; the value itself stays until the key is written.
    std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0.f) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;

    // Each replaces any earlier value under the key, whatever its type. Under a key with
    // a rule, a number past the range is held at its end and a NaN or a value of the
    // wrong kind is refused, each with a warning.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);

    bool HasKey(std::string_view key) const;

    // Writes every pending change in one transaction. On failure logs an error, keeps
    // the changes pending for the next try and returns false. A store that cannot save
    // (ReadOnly, Unavailable) drops them and returns false; one made InMemory() true.
    bool Flush();

    // Told of every write to the file: with `committed` false just before the
    // transaction, true once it is on disk. A process killed in between may or may not
    // have kept that write, never a part of it. Null stops it.
    using FlushWatch = std::function<void(const std::vector<std::pair<std::string, StoreValue>>& values, bool committed)>;
    void WatchFlushes(FlushWatch watch) { flushWatch_ = std::move(watch); }

    // Returns once the worker has folded in every save so far and started the log over
    // (at once when there is nothing to fold): for tests and benchmarks.
    void WaitForLogFolding() const;

    std::size_t PendingCount() const { return pending_.size(); }
    bool IsPersistent() const { return db_ != nullptr; }
    StoreStatus Status() const { return status_; }
    // Why progress is not saved, in a few words a player can read; empty while Saving.
    const std::string& StatusReason() const { return reason_; }
    const std::filesystem::path& File() const { return file_; }  // empty when in memory

private:
    struct Database;  // the SQLite side, in Store.cpp
    using Value = StoreValue;
    struct Entry {
        Value value;
        bool pending = false;         // changed since the last successful flush
        mutable bool warned = false;  // a bad read of this value was logged already
    };
    using Map = std::map<std::string, Entry, std::less<>>;

    KeyValueStore(std::filesystem::path file, std::unique_ptr<Database> db, Map values, StoreStatus status,
                  std::string reason);
    static std::unique_ptr<KeyValueStore> NotSaving(StoreStatus status, std::string reason, Map values = {});
    void Put(std::string_view key, Value value);
    template <class T>
    T Read(std::string_view key, T def) const;

    std::filesystem::path file_;
    StoreStatus status_;
    std::string reason_;
    std::unique_ptr<Database> db_;  // null: in memory only
    Map values_;
    std::vector<Map::iterator> pending_;  // map iterators stay valid; keys are never erased
    FlushWatch flushWatch_;
};

// Static access to the current store. Until a store is installed, and after
// SetStore(nullptr), a built-in in-memory store answers, so code without a save file
// still works. The caller owns an installed store; destroying it uninstalls it.
struct SavedState {
    static void SetStore(KeyValueStore* store);
    static KeyValueStore& Current();

    static std::int32_t GetInt(std::string_view key, std::int32_t def = 0) { return Current().GetInt(key, def); }
    static float GetFloat(std::string_view key, float def = 0.f) { return Current().GetFloat(key, def); }
    static std::string GetString(std::string_view key, std::string_view def = {}) {
        return Current().GetString(key, def);
    }
    static void SetInt(std::string_view key, std::int32_t value) { Current().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Current().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string value) { Current().SetString(key, std::move(value)); }
    static bool HasKey(std::string_view key) { return Current().HasKey(key); }
    // Flushes the current store.
    static bool Save() { return Current().Flush(); }
};

}  // namespace engine
