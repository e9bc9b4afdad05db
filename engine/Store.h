// The saved state: a map from string keys to a 32-bit integer, a 32-bit float or a
// string that survives restarts. KeyValueStore keeps every value in memory and writes
// the changed ones to one SQLite file when flushed; PlayerPrefs is the static front
// door the game calls. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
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

// $XDG_DATA_HOME/supermarket, else $HOME/.local/share/supermarket, else ./data.
std::filesystem::path DefaultDataDir();

class KeyValueStore {
public:
    // Never fails: a corrupt or unreadable file is moved aside and a fresh one made;
    // when no file can be made at all the store lives in memory. Both are logged.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
    // A store that behaves the same but persists nothing.
    static std::unique_ptr<KeyValueStore> InMemory();

    // Flushes: a clean quit keeps everything.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Absent keys, and keys holding another type, read as the default.
    std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0.f) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;

    // Each replaces any earlier value under the key, whatever its type.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);

    bool HasKey(std::string_view key) const;

    // Writes every pending change in one transaction. On failure logs an error, keeps
    // the changes pending for the next try and returns false.
    bool Flush();

    std::size_t PendingCount() const { return pending_.size(); }
    bool IsPersistent() const { return db_ != nullptr; }
    const std::filesystem::path& File() const { return file_; }  // empty when in memory

private:
    struct Database;  // the SQLite side, in Store.cpp
    using Value = std::variant<std::int32_t, float, std::string>;
    struct Entry {
        Value value;
        bool pending = false;  // changed since the last successful flush
    };
    using Map = std::map<std::string, Entry, std::less<>>;

    KeyValueStore(std::filesystem::path file, std::unique_ptr<Database> db, Map values);
    void Put(std::string_view key, Value value);
    template <class T>
    const T* Find(std::string_view key) const;

    std::filesystem::path file_;
    std::unique_ptr<Database> db_;  // null: in memory only
    Map values_;
    std::vector<Map::iterator> pending_;  // map iterators stay valid; keys are never erased
};

// Static access to the current store. Until a store is installed, and after
// SetStore(nullptr), a built-in in-memory store answers, so code without a save file
// still works. The caller owns an installed store; destroying it uninstalls it.
struct PlayerPrefs {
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
