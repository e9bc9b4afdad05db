/*
 * Drives a key-value store backed by an SQLite file through real files, processes and locks, then
 * checks what a later open reads back. The usual path is to write through one store, destroy it so
 * that pending changes reach the disk, open the same path again and compare. Damage and contention
 * come from outside the store, through raw byte writes or a second SQLite connection. Captured log
 * lines are part of the expected result, so a test that checks for silence fails on a stray
 * warning. Cases that need a killed process or an unprivileged user run in a forked child and
 * report through a pipe.
 */
#include "engine/Store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogLevel;

// A fresh directory per test, removed afterwards.
class TempDir {
public:
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the finished
    // name is read from that same string.
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "store-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A copy would delete the same directory a second time, possibly while the first owner still
    // uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Binary mode keeps zero bytes and line ends as they are. A file that cannot be opened reads as an
// empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the
// bytes can be read back as soon as this returns.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A second connection to a store file, as another process or a hand edit would make.
class RawDb {
public:
    explicit RawDb(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite3_open failed");
    }
    // Closing a connection rolls back its open transaction, which is how the tests below let go of
    // a lock.
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    // Runs one or several statements in order and stops at the first that fails. The message is
    // copied before SQLite's buffer is freed, then thrown with the SQL text.
    void Exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string message = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(sql + ": " + message);
        }
    }

private:
    sqlite3* db_ = nullptr;
};

class StoreTest : public ::testing::Test {
protected:
    // Opens the file as it is now. Used as a temporary, as in Reopen()->SetInt(...), it opens,
    // changes and closes the store within one statement.
    std::unique_ptr<KeyValueStore> Reopen() { return KeyValueStore::Open(file); }
    // Counts the captured lines above Info; each comparison adds 0 or 1.
    std::size_t ErrorsAndWarnings() const {
        std::size_t n = 0;
        for (const auto& line : log.Lines()) n += line.level != LogLevel::Info;
        return n;
    }

    // Order matters: file is built from dir, and members are destroyed in reverse, so the
    // directory goes last. Stores local to a test body are closed before that.
    TempDir dir;
    fs::path file = dir.path() / engine::kStoreFileName;
    engine::LogCapture log;
};

// Every getter on every key: a value of another type reads as the call's default.
TEST_F(StoreTest, TypedReadsAndDefaultsSurviveReopen) {
    // The same steps fill both kinds of store. The flush sits in the middle on purpose: "retyped"
    // changes type while still pending, "flushed then retyped" after its float was already
    // written.
    auto fill = [](KeyValueStore& store) {
        store.SetInt("int", 42);
        store.SetFloat("float", 0.25f);
        store.SetString("string", "hello");
        store.SetInt("retyped", 7);
        store.SetString("retyped", "now text");
        store.SetFloat("flushed then retyped", 1.5f);
        EXPECT_TRUE(store.Flush());
        store.SetInt("flushed then retyped", 3);  // left for the close to write
    };
    auto memory = KeyValueStore::InMemory();
    fill(*memory);
    // The temporary store closes at the end of this statement, which writes the pending integer 3
    // over the flushed float.
    fill(*Reopen());
    struct Row {
        const char* key;
        std::int32_t i;
        float f;
        const char* s;
        bool has;
    };
    // The defaults -9, -1.5 and "dflt" are values that were never stored, so a default cannot pass
    // for a hit. "retyped" held 7 before it became text, so GetInt must give -9 and not the old 7.
    const Row rows[] = {
        {"int", 42, -1.5f, "dflt", true},
        {"float", -9, 0.25f, "dflt", true},
        {"string", -9, -1.5f, "hello", true},
        {"retyped", -9, -1.5f, "now text", true},
        {"flushed then retyped", 3, -1.5f, "dflt", true},
        {"absent", -9, -1.5f, "dflt", false},
    };
    auto check = [&](const KeyValueStore& store) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.key);
            EXPECT_EQ(store.GetInt(row.key, -9), row.i);
            EXPECT_EQ(store.GetFloat(row.key, -1.5f), row.f);
            EXPECT_EQ(store.GetString(row.key, "dflt"), row.s);
            EXPECT_EQ(store.HasKey(row.key), row.has);
        }
        // With no default argument, a missing key reads as zero or an empty string.
        EXPECT_EQ(store.GetInt("absent"), 0);
        EXPECT_EQ(store.GetFloat("absent"), 0.f);
        EXPECT_EQ(store.GetString("absent"), "");
    };
    {
        SCOPED_TRACE("in memory");
        check(*memory);
    }
    {
        SCOPED_TRACE("reopened file");
        check(*Reopen());
    }
    // Asking for the wrong type or a missing key is normal use and must not log a warning.
    EXPECT_EQ(ErrorsAndWarnings(), 0u);
}

// Values come back bit for bit, including the floats a REAL column would mangle.
TEST_F(StoreTest, ValuesRoundTripExactly) {
    const std::vector<float> floats = {
        std::bit_cast<float>(0x7fc01234u),  // NaN with a payload
        -0.0f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::max(),
        0.1f,
    };
    // Both ends of the 32-bit range, where a range check that is off by one would reject or wrap a
    // value.
    const std::vector<std::int32_t> ints = {std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max(), 0};
    // The explicit length 3 is needed: built from the bare literal, the string would end at the
    // zero byte and hold only "a".
    const std::vector<std::string> strings = {"", std::string("a\0b", 3), "Épicerie \"Ü\" 🍎",
                                              std::string(100000, 'x')};
    {
        auto store = Reopen();
        for (std::size_t i = 0; i < floats.size(); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < ints.size(); ++i) store->SetInt("i" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < strings.size(); ++i) store->SetString("s" + std::to_string(i), strings[i]);
        // The empty string is a key like another.
        store->SetInt("", 5);
        // No explicit flush: closing the store must write everything.
    }
    auto store = Reopen();
    for (std::size_t i = 0; i < floats.size(); ++i) {
        // Compares bit patterns, because NaN is unequal to itself and -0.0f equals 0.0f. The
        // default 7.f is not in the list, so a lost key shows up.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store->GetFloat("f" + std::to_string(i), 7.f)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << i;
    }
    for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store->GetInt("i" + std::to_string(i), 7), ints[i]);
    for (std::size_t i = 0; i < strings.size(); ++i) EXPECT_EQ(store->GetString("s" + std::to_string(i)), strings[i]);
    EXPECT_EQ(store->GetInt(""), 5);
}

// The child saves, reports over a pipe and then waits to be killed, so no destructor or exit
// handler gets to write for it.
TEST_F(StoreTest, FlushedValuesSurviveSigkill) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each side closes the end it does not use. Once the parent drops its write end, a child
        // that dies early makes the read return 0 instead of blocking forever.
        close(fds[0]);
        auto store = KeyValueStore::Open(file);
        store->SetInt("DaysPlayed", 3);
        store->SetFloat("PREF_MONEY_COUNT", 12.75f);
        store->SetString("Shelves", "rack;fridge");
        const char flushed = store->Flush() ? 'y' : 'n';
        // Set after the flush, so it exists only in the child's memory.
        store->SetInt("NotFlushed", 1);
        // The byte goes out after Flush has returned, so the parent cannot kill the child halfway
        // through the save. _exit leaves without running the test framework's code in the child.
        if (write(fds[1], &flushed, 1) != 1) _exit(1);
        // pause returns after a handled signal, hence the loop.
        for (;;) pause();
    }
    close(fds[1]);
    char flushed = 0;
    const ssize_t got = read(fds[0], &flushed, 1);
    close(fds[0]);
    // The child is killed and reaped before the checks on what it sent, since a failed ASSERT
    // returns at once and would leave it running.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(got, 1);
    ASSERT_EQ(flushed, 'y');
    // Makes sure that the signal ended the child, and not an early _exit.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto store = Reopen();
    EXPECT_EQ(store->GetInt("DaysPlayed"), 3);
    EXPECT_EQ(store->GetFloat("PREF_MONEY_COUNT"), 12.75f);
    EXPECT_EQ(store->GetString("Shelves"), "rack;fridge");
    // Proves the child died before any clean shutdown could flush.
    EXPECT_FALSE(store->HasKey("NotFlushed"));
    EXPECT_EQ(ErrorsAndWarnings(), 0u);
}

// The name ending in 1 is already taken, so the store has to choose the next free number, and the
// companion log has to move along with its file.
TEST_F(StoreTest, GarbageFileIsSetAsideAndReplaced) {
    // += on a copy of the path appends plain text with no separator and leaves file itself
    // unchanged.
    const fs::path earlier = fs::path(file) += ".corrupt-1";
    const fs::path aside = fs::path(file) += ".corrupt-2";
    WriteFile(earlier, "an earlier set-aside file");
    std::string garbage;
    // A repeatable pattern that begins 0, 138, 25. The first byte is already wrong for an SQLite
    // header, which starts with a letter.
    for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 7919) % 251);
    WriteFile(file, garbage);
    WriteFile(fs::path(file) += "-wal", "its log");

    auto store = Reopen();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Store: could not read " + file.string() +
                                                  " (file is not a database); moved it to " + aside.string()));
    // The whole recovery is reported in a single line.
    EXPECT_EQ(ErrorsAndWarnings(), 1u);
    EXPECT_EQ(ReadFile(earlier), "an earlier set-aside file");
    EXPECT_EQ(ReadFile(aside), garbage);
    // The log keeps its suffix after the new name, so the pair still belongs together for anyone
    // who tries to rescue the data.
    EXPECT_EQ(ReadFile(fs::path(aside) += "-wal"), "its log");

    // The replacement has to be a real file store and not a memory fallback, or the reopen below
    // would prove nothing.
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_FALSE(store->HasKey("PREF_MONEY_COUNT"));
    store->SetFloat("PREF_MONEY_COUNT", 40.f);
    ASSERT_TRUE(store->Flush());
    store.reset();
    // Cleared after the close, so the count below covers the reopening alone.
    log.Clear();
    EXPECT_EQ(Reopen()->GetFloat("PREF_MONEY_COUNT"), 40.f);
    EXPECT_EQ(ErrorsAndWarnings(), 0u);
}

// Files that are databases, or look like one, but not a store this game can read.
TEST(StoreSetAsideTest, UnreadableFilesAreSetAsideWithTheReason) {
    // Each case builds a file at the given path and names how the logged reason must begin.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;  // the start of it
    };
    const Case cases[] = {
        {"short text", [](const fs::path& f) { WriteFile(f, "hello"); }, "file is not a database"},
        {"another program's database",
         [](const fs::path& f) { RawDb(f).Exec("CREATE TABLE scores(name TEXT, points INTEGER)"); },
         "no such table: kv"},
        {"kv table of another shape",
         [](const fs::path& f) { RawDb(f).Exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT)"); },
         "table kv has no column named kind"},
        {"damaged pages",
         [](const fs::path& f) {
             {
                 // The inner block closes the store before the file is read, so the rows are in
                 // the main file. 2000 values of 40 bytes make 80000 bytes, well past the third
                 // page.
                 auto store = KeyValueStore::Open(f);
                 for (int i = 0; i < 2000; ++i) store->SetString("key" + std::to_string(i), std::string(40, 'v'));
             }
             std::string bytes = ReadFile(f);
             // Overwrites bytes 8192 to 12287, the third page at 4096 bytes a page. The header on
             // the first page stays intact, so the file still opens as a database and the damage
             // shows only when its contents are checked.
             for (std::size_t i = 4096 * 2; i < 4096 * 3; ++i) bytes[i] = static_cast<char>(0xA5);
             WriteFile(f, bytes);
         },
         "damaged: *** in database main ***"},  // the rest names the page, worded by SQLite
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / engine::kStoreFileName;
        // Built before the log capture starts, because one case opens a store of its own while
        // making the file.
        c.make(file);
        const std::string bytes = ReadFile(file);
        engine::LogCapture log;

        auto store = KeyValueStore::Open(file);
        const fs::path aside = fs::path(file) += ".corrupt-1";
        const std::string head = "Store: could not read " + file.string() + " (" + c.reason;
        const std::string tail = "); moved it to " + aside.string();
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        // The start and end are matched separately, since the middle can hold SQLite's own
        // wording.
        EXPECT_TRUE(lines[0].text.starts_with(head) && lines[0].text.ends_with(tail)) << lines[0].text;
        EXPECT_EQ(ReadFile(aside), bytes);
        EXPECT_TRUE(store->IsPersistent());
        // "key1" was written in the damaged case, so its absence shows that nothing was carried
        // over into the new file.
        EXPECT_FALSE(store->HasKey("key1"));
    }
}

// A value the game cannot read costs only that value: the rest loads, the file stays.
TEST_F(StoreTest, OddSavedValuesAreSkippedAndLogged) {
    // Opening and closing a store first creates the kv table that the raw insert needs.
    Reopen()->SetInt("good", 1);
    // Each row breaks one rule. 4294967296 is 2^32, too wide for 32 bits, and kind 1 refuses both
    // a negative integer and a REAL, even one that is a valid float such as 1.5.
    RawDb(file).Exec(
        "INSERT INTO kv(key, kind, value) VALUES"
        "('int as text', 0, 'x'), ('int too wide', 0, 4294967296), ('float negative', 1, -1),"
        "('float as real', 1, 1.5), ('string as int', 2, 5), ('unknown kind', 7, 1), ('kind as text', 'int', 1)");
    const struct {
        const char* key;
        const char* why;
    } odd[] = {
        {"int as text", "not a 32-bit integer"}, {"int too wide", "not a 32-bit integer"},
        {"float negative", "not a 32-bit float"},  {"float as real", "not a 32-bit float"},
        {"string as int", "not a string"},        {"unknown kind", "unknown value kind"},
        {"kind as text", "unknown value kind"},
    };

    auto store = Reopen();
    EXPECT_EQ(store->GetInt("good"), 1);
    for (const auto& o : odd) {
        SCOPED_TRACE(o.key);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("Store: ignored the saved value of \"") + o.key +
                                                        "\" in " + file.string() + ": " + o.why));
        EXPECT_FALSE(store->HasKey(o.key));
    }
    // One warning for each odd row and none for "good".
    EXPECT_EQ(ErrorsAndWarnings(), std::size(odd));
    EXPECT_FALSE(fs::exists(fs::path(file) += ".corrupt-1"));

    // Writing to a skipped key replaces its row, kind included. The other six rows stay in the
    // file and warn again at the next open, hence the minus one.
    store->SetString("int as text", "fixed");
    store.reset();
    log.Clear();
    EXPECT_EQ(Reopen()->GetString("int as text"), "fixed");
    EXPECT_EQ(ErrorsAndWarnings(), std::size(odd) - 1);
}

// A flush that fails must lose nothing: changes stay readable and pending, and a later flush
// writes them along with newer ones.
TEST_F(StoreTest, FailedFlushKeepsChangesForTheNextTry) {
    auto store = Reopen();
    store->SetInt("DaysPlayed", 1);
    ASSERT_TRUE(store->Flush());

    auto other = std::make_unique<RawDb>(file);
    other->Exec("BEGIN IMMEDIATE");  // holds the write lock past our busy timeout
    // Changes a value that is already on disk, so a lost retry would bring back 1. With the new
    // key below it makes the two pending changes in the log line.
    store->SetInt("DaysPlayed", 2);
    store->SetFloat("SoundVolume", 0.3f);
    EXPECT_FALSE(store->Flush());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Store: could not save to " + file.string() +
                                                  " (database is locked); will retry at the next save (2 pending)"));
    EXPECT_EQ(store->PendingCount(), 2u);
    EXPECT_EQ(store->GetInt("DaysPlayed"), 2);
    EXPECT_EQ(store->Status(), engine::StoreStatus::Saving);  // a lock passes: nothing to tell the player

    // Destroying the other connection ends its transaction and frees the write lock.
    other.reset();
    store->SetInt("ShopLevel", 4);
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->PendingCount(), 0u);
    // Closed so that the values below come from the file and not from this store's memory.
    store.reset();
    auto reopened = Reopen();
    EXPECT_EQ(reopened->GetInt("DaysPlayed"), 2);
    EXPECT_EQ(reopened->GetFloat("SoundVolume"), 0.3f);
    EXPECT_EQ(reopened->GetInt("ShopLevel"), 4);
}

// A lock says nothing about the contents: the file must not be set aside.
TEST_F(StoreTest, FileLockedByAnotherProgramIsLeftUntouched) {
    Reopen()->SetInt("DaysPlayed", 9);
    const std::string bytes = ReadFile(file);
    {
        RawDb other(file);
        // The exclusive locking mode shuts out readers too; with a write-ahead log, BEGIN
        // EXCLUSIVE alone would still let them in.
        other.Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE");
        // Declared after the other connection, so it is destroyed first and closes while the lock
        // is still held. Its value 10 therefore has no way into the file.
        auto store = Reopen();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Store: could not open " + file.string() +
                                                      " (database is locked); left it untouched; progress will "
                                                      "not be saved this session"));
        // Nothing could be read, so the store runs from memory for this session and says so
        // through its status.
        EXPECT_EQ(store->Status(), engine::StoreStatus::Unavailable);
        EXPECT_EQ(store->StatusReason(), "the save file cannot be opened");
        store->SetInt("DaysPlayed", 10);
        EXPECT_FALSE(store->Flush());
    }
    EXPECT_FALSE(fs::exists(fs::path(file) += ".corrupt-1"));
    // The old value 9 proves that the session's 10 was dropped and the save kept.
    EXPECT_EQ(Reopen()->GetInt("DaysPlayed"), 9);
}

// Another program writing at the moment the game starts does not cost the session.
TEST_F(StoreTest, AWriteLockHeldAtOpenStillSavesOnceReleased) {
    Reopen()->SetInt("DaysPlayed", 4);
    auto other = std::make_unique<RawDb>(file);
    // Takes only the write lock, so the opening store can still read, unlike under the exclusive
    // lock in the test above.
    other->Exec("BEGIN IMMEDIATE");
    auto store = Reopen();
    // A store that can read but not write just now still counts as saving.
    EXPECT_EQ(store->Status(), engine::StoreStatus::Saving);
    EXPECT_EQ(store->GetInt("DaysPlayed"), 4);
    other.reset();
    store->SetInt("DaysPlayed", 5);
    EXPECT_TRUE(store->Flush());
    store.reset();
    EXPECT_EQ(Reopen()->GetInt("DaysPlayed"), 5);
}

// A plain file stands where a folder is needed, so creating the path fails for root as well, which
// a permission trick would not achieve.
TEST_F(StoreTest, UnusableFolderFallsBackToMemory) {
    WriteFile(dir.path() / "blocker", "a file where the data folder should be");
    const fs::path blocked = dir.path() / "blocker" / "data" / engine::kStoreFileName;

    auto store = KeyValueStore::Open(blocked);
    // The system's own text for the error is used, so the check does not depend on how a platform
    // words it.
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Store: could not create " + blocked.string() + " (" +
                                 std::make_error_code(std::errc::not_a_directory).message() +
                                 "); progress will not be saved this session"))
        << (log.Lines().empty() ? "no log line" : log.Lines().front().text);
    EXPECT_EQ(store->Status(), engine::StoreStatus::Unavailable);
    // Values still work for the session, while Flush reports that they were not saved.
    store->SetFloat("PREF_MONEY_COUNT", 40.f);
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(store->GetFloat("PREF_MONEY_COUNT"), 40.f);
}

// Runs `body` in a child process and hands back what it printed. Run as root, the
// child first becomes an ordinary user, so that file modes bind it as they bind a
// player. The parent keeps its own privileges to set the scene and clean up.
std::string InChildAsPlayer(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        close(fds[0]);
        constexpr uid_t kNobody = 65534;
        // The group goes first, since without root the process could no longer change it. Setting
        // the real, effective and saved ids leaves no way back to root.
        if (geteuid() == 0 && (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0))
            _exit(2);
        const std::string out = body();
        // A short write counts as a failure, so the parent never takes a cut-off answer for a full
        // one.
        const bool sent = write(fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        // _exit keeps the child from returning into the caller, where destructors such as
        // TempDir's would delete files that the parent still needs.
        _exit(sent ? 0 : 1);
    }
    // While the parent holds a write end of its own, the read loop would never see the end of the
    // data.
    close(fds[1]);
    std::string out;
    char buf[512];
    // Reads to the end before waiting, so a child with a lot to say cannot hang on a full pipe.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // This text has no '|' in it, so the caller's status check fails and shows it.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return out;
}

// Turns the status into text that can cross the pipe. The switch has no default, which lets a
// compiler warn when an enumerator is added.
const char* StatusName(engine::StoreStatus status) {
    switch (status) {
        case engine::StoreStatus::Saving: return "saving";
        case engine::StoreStatus::MemoryOnly: return "memory";
        case engine::StoreStatus::ReadOnly: return "read-only";
        case engine::StoreStatus::Unavailable: return "unavailable";
    }
    return "?";
}

// A good save whose file, folder or companion files this player may not open or
// write: nothing is set aside or changed, the log and the status say progress will
// not be saved, and what could be read is played with.
TEST(StoreAccessTest, AGoodSaveThatCannotBeOpenedOrWrittenIsLeftAlone) {
    // Rewrites the file with a single byte changed; at must lie inside the file. The case that
    // uses it raises the write version in the SQLite header, which leaves the file readable but
    // not writable.
    const auto setHeaderByte = [](const fs::path& f, std::size_t at, char value) {
        std::string bytes = ReadFile(f);
        bytes[at] = value;
        WriteFile(f, bytes);
    };
    // obstruct runs in the parent, after a good save exists and before the child opens it.
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir, const fs::path& file)> obstruct;
        const char* status;
        int daysRead;  // what the game reads back: 7 when the save could be read, else the default
        const char* logStart;
    };
    const Case cases[] = {
        {"a folder where the log goes",
         [](const fs::path&, const fs::path& f) { fs::create_directory(fs::path(f) += "-wal"); }, "unavailable", 0,
         "Store: could not open "},
        {"a folder where the log's index goes",
         [](const fs::path&, const fs::path& f) { fs::create_directory(fs::path(f) += "-shm"); }, "read-only", 7,
         "Store: could not write "},
        {"a log with commits the player may not open",
         [](const fs::path&, const fs::path& f) {
             // A log that is not empty might hold newer saves than the main file, so the expected
             // result is to read nothing and not to show an older state.
             WriteFile(fs::path(f) += "-wal", std::string(4096, 'w'));
             fs::permissions(fs::path(f) += "-wal", fs::perms::none);
         },
         "unavailable", 0, "Store: could not open "},
        {"a log index the player may not open",
         [](const fs::path&, const fs::path& f) {
             // The index holds no saved values of its own, so here the main file can still be read
             // and 7 comes back.
             WriteFile(fs::path(f) += "-shm", "");
             fs::permissions(fs::path(f) += "-shm", fs::perms::none);
         },
         "read-only", 7, "Store: could not write "},
        {"a read-only file",
         [](const fs::path&, const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::group_read |
                                                                         fs::perms::others_read); },
         "read-only", 7, "Store: could not write "},
        {"a read-only folder",
         [](const fs::path& d, const fs::path&) { fs::permissions(d, fs::perms::all & ~(fs::perms::owner_write |
                                                                                        fs::perms::group_write |
                                                                                        fs::perms::others_write)); },
         "read-only", 7, "Store: could not write "},
        {"a header of a newer writer",
         [&](const fs::path&, const fs::path& f) { setHeaderByte(f, 18, 3); }, "read-only", 7,
         "Store: could not write "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        // mkdtemp makes a folder for its owner only, which the unprivileged child could not enter.
        fs::permissions(temp.path(), fs::perms::all);
        // Characters a file address would have to escape.
        const fs::path dir = temp.path() / "my save ?#%";
        const fs::path file = dir / engine::kStoreFileName;
        {
            // The folder does not exist yet, so this open creates it too. The block closes the
            // store, so 7 is in the file before anything is obstructed.
            auto store = KeyValueStore::Open(file);
            store->SetInt("DaysPlayed", 7);
        }
        // Everything is opened up first, so that the obstruction is the only thing in the child's
        // way.
        fs::permissions(dir, fs::perms::all);
        fs::permissions(file, fs::perms::all);
        c.obstruct(dir, file);
        // Taken after the obstruction, because one case changes the file itself.
        const std::string bytes = ReadFile(file);

        // The answer has five fields joined by '|': status, days read, reason, flush result and
        // first log line. The log is captured inside the child, since the parent cannot see its
        // lines.
        const std::string seen = InChildAsPlayer([&] {
            engine::LogCapture log;
            std::string out;
            {
                // The block ends before the log is read, so the store's close, which must not
                // write the 8 either, is part of what is tested.
                auto store = KeyValueStore::Open(file);
                out = std::string(StatusName(store->Status())) + "|" + std::to_string(store->GetInt("DaysPlayed")) +
                      "|" + store->StatusReason();
                store->SetInt("DaysPlayed", 8);
                out += store->Flush() ? "|flushed" : "|not flushed";
            }
            const auto lines = log.Lines();
            out += "|" + (lines.empty() ? std::string("no log") : lines.front().text);
            return out;
        });
        // Adds the child's full answer to the message of each failed check below.
        SCOPED_TRACE(seen);
        // Returns field n, counted from 0: in "read-only|7|..." at(1) skips one bar and gives "7".
        // For the last field find returns npos, and substr then takes the rest of the text.
        const auto at = [&](int n) {
            std::size_t from = 0;
            for (int i = 0; i < n; ++i) from = seen.find('|', from) + 1;
            return seen.substr(from, seen.find('|', from) - from);
        };
        EXPECT_EQ(at(0), c.status);
        EXPECT_EQ(at(1), std::to_string(c.daysRead));
        EXPECT_FALSE(at(2).empty());
        EXPECT_EQ(at(3), "not flushed");
        EXPECT_TRUE(at(4).starts_with(c.logStart + file.string()));
        EXPECT_TRUE(at(4).ends_with("progress will not be saved this session"));

        // Gives write permission on the folder back, so that TempDir can empty it when the tests
        // do not run as root.
        fs::permissions(dir, fs::perms::all);
        EXPECT_EQ(ReadFile(file), bytes);
        EXPECT_FALSE(fs::exists(fs::path(file) += ".corrupt-1"));
    }
}

TEST(SavedStateTest, ForwardsToTheInstalledStoreAndFallsBackWithout) {
    auto installed = KeyValueStore::InMemory();
    engine::SavedState::SetStore(installed.get());
    engine::SavedState::SetInt("SavedStateTest.k", 1);
    EXPECT_EQ(installed->GetInt("SavedStateTest.k"), 1);

    engine::SavedState::SetStore(nullptr);
    // With no store installed, the facade keeps values in a fallback of its own, which the
    // detached store does not see.
    engine::SavedState::SetInt("SavedStateTest.k", 2);
    EXPECT_EQ(engine::SavedState::GetInt("SavedStateTest.k"), 2);
    EXPECT_EQ(installed->GetInt("SavedStateTest.k"), 1);

    // Destroying an installed store must not leave the facade dangling.
    engine::SavedState::SetStore(installed.get());
    installed.reset();
    // The answer is the fallback's 2 and not the destroyed store's 1.
    EXPECT_EQ(engine::SavedState::GetInt("SavedStateTest.k"), 2);
}

// Sets or removes an environment variable for one scope and then puts the old state back, so test
// cases do not affect each other.
class ScopedEnv {
public:
    // A null value means unset. The old value is copied before the change, since getenv's pointer
    // may not survive it. Only the name's pointer is kept, so the name must outlive this object.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    // Empty when the variable was not set, which is different from being set to an empty string.
    std::optional<std::string> old_;
};

// A relative or empty XDG folder counts as unset and an empty HOME as missing, so only an absolute
// XDG path wins over HOME.
TEST(DefaultDataDirTest, PrefersXdgThenHomeThenWorkingFolder) {
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/xdg", "/home/p", "/xdg/supermarket"},
        {"relative/xdg", "/home/p", "/home/p/.local/share/supermarket"},
        {"", "/home/p", "/home/p/.local/share/supermarket"},
        {nullptr, "/home/p", "/home/p/.local/share/supermarket"},
        {nullptr, "", "./data"},
        {nullptr, nullptr, "./data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(engine::DefaultDataDir(), fs::path(c.expected));
    }
}

}  // namespace

namespace {

// Saves long enough to fold the log into the file several times over, by the worker
// beside the game's own writes: every value is there after a reopen, and at quit the
// log is folded in and gone.
TEST_F(StoreTest, ManyLongSavesFoldedInOffTheGameThreadLoseNothing) {
    // 200 rounds of 60000 bytes put about 12 MB through the log, though only seven keys exist and
    // each keeps its last value.
    const std::string chunk(60000, 'x');
    {
        auto store = Reopen();
        for (int round = 0; round < 200; ++round) {
            store->SetString("Blob" + std::to_string(round % 7), chunk + std::to_string(round));
            store->SetInt("Round", round);
            ASSERT_TRUE(store->Flush());
        }
    }
    std::error_code ec;
    // A log file that is absent and one that is empty both pass.
    EXPECT_FALSE(fs::exists(fs::path(file) += "-wal", ec) && fs::file_size(fs::path(file) += "-wal", ec) > 0);
    auto store = Reopen();
    EXPECT_EQ(store->GetInt("Round"), 199);
    // Rounds 193 to 199 are the last seven and hit each remainder of 7 once, from 193 % 7 = 4
    // round to 199 % 7 = 3, so they name the final value of every key.
    for (int round = 193; round < 200; ++round)
        EXPECT_EQ(store->GetString("Blob" + std::to_string(round % 7)), chunk + std::to_string(round));
    EXPECT_EQ(ErrorsAndWarnings(), 0u);
}

// A session that saves for long, pausing now and then as the game does: the worker
// folds the log in during the pauses and the log starts over, so its file stays about one
// fold long, and every value is back after a reopen.
TEST_F(StoreTest, TheLogIsFoldedInDuringPausesAndStaysShort) {
    const fs::path wal = fs::path(file) += "-wal";
    const std::string text(3000, 't');  // with the numbers, about a page a save
    std::uintmax_t longest = 0;
    {
        auto store = Reopen();
        for (int round = 0; round < 5000; ++round) {
            store->SetInt("Round", round);
            store->SetString("Text", text + std::to_string(round));
            ASSERT_TRUE(store->Flush());
            // True at rounds 1199, 2399, 3599 and 4799. The log is measured before the wait, when
            // it is at its longest.
            if (round % 1200 == 1199) {
                longest = std::max(longest, fs::file_size(wal));
                // No save runs while this waits, so the worker can catch up with the whole log and
                // the next save can begin it again.
                store->WaitForLogFolding();
            }
        }
        // Measured while the store is open, since closing it takes the log away.
        longest = std::max(longest, fs::file_size(wal));
    }
    // The limit is about 10 MB, two folds of 1200 saves at 4200 bytes. A log that never started
    // over would reach about 20 MB after 5000 saves.
    EXPECT_LT(longest, std::uintmax_t{2 * 1200 * 4200}) << "the log was not started over";
    auto store = Reopen();
    EXPECT_EQ(store->GetInt("Round"), 4999);
    EXPECT_EQ(store->GetString("Text"), text + "4999");
    EXPECT_EQ(ErrorsAndWarnings(), 0u);
}

}  // namespace
