// Opens the store on hostile bytes: a database file and its log as an attacker or a
// damaged disk could leave them. Whatever the bytes, opening never crashes, and
// - a store that opened for saving can be written, flushed and read back;
// - a file that was set aside is byte for byte what was there, and so is its log;
// - a file the store did not take is left exactly as it was.
//
// Input: two bytes give the database's length (little-endian, taken modulo what is
// left); the database's bytes follow, then the log's. An empty log means no log file.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/Log.h"
#include "engine/Store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& WorkDir() {
    static const fs::path dir = [] {
        // Memory-backed when the machine has it: every run syncs the file several times.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "store-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        engine::Log::SetConsoleEnabled(false);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(WorkDir(), ec);
        });
        return fs::path(pattern);
    }();
    return dir;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "store fuzz: %s\n", what);
    std::abort();
}

void Clear() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(WorkDir(), ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t rest = size - 2;
    const std::size_t dbLength = rest ? (data[0] | (std::size_t{data[1]} << 8)) % (rest + 1) : 0;
    const std::string db(reinterpret_cast<const char*>(data + 2), dbLength);
    const std::string wal(reinterpret_cast<const char*>(data + 2 + dbLength), rest - dbLength);

    Clear();
    const fs::path file = WorkDir() / engine::kStoreFileName;
    const fs::path log = fs::path(file) += "-wal";
    Write(file, db);
    if (!wal.empty()) Write(log, wal);

    const fs::path aside = fs::path(file) += ".corrupt-1";
    {
        auto store = engine::KeyValueStore::Open(file);
        const bool setAside = fs::exists(aside);
        if (setAside) {
            Require(Read(aside) == db, "the set-aside file differs from what was there");
            if (!wal.empty()) Require(Read(fs::path(aside) += "-wal") == wal, "the set-aside log differs");
        }
        if (store->Status() != engine::StoreStatus::Saving) {
            Require(!setAside || store->Status() == engine::StoreStatus::Unavailable, "set aside but not saving");
            if (!setAside) Require(Read(file) == db, "a file the store did not take was changed");
            return 0;
        }
        store->SetInt("fuzz.int", 42);
        store->SetString("fuzz.text", "kept");
        Require(store->Flush(), "a store that opened for saving could not flush");
    }
    auto reopened = engine::KeyValueStore::Open(file);
    Require(reopened->Status() == engine::StoreStatus::Saving, "a saved store did not open again");
    Require(reopened->GetInt("fuzz.int") == 42 && reopened->GetString("fuzz.text") == "kept",
            "a flushed value did not come back");
    return 0;
}
