// The game killed outright at random frames keeps every value it had written to its
// saved state: the run prints each write (--print-saves) and the next start reads them
// back.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>

#include "GameProcess.h"
#include "engine/Store.h"

namespace {

using nlohmann::json;

// Parses "save: frame F {...}" and "saved: frame F"; the frame, or nullopt for other lines.
std::optional<long> SaveLine(const std::string& line, json* batch, bool* committed) {
    long frame = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "saved: frame %ld%n", &frame, &used) == 1 && used == static_cast<int>(line.size())) {
        *committed = true;
        return frame;
    }
    if (std::sscanf(line.c_str(), "save: frame %ld %n", &frame, &used) == 1 && used > 0) {
        *committed = false;
        *batch = json::parse(line.substr(used));
        return frame;
    }
    return std::nullopt;
}

// Whether the store holds the value as the game wrote it.
bool Holds(const engine::KeyValueStore& store, const std::string& key, const json& value) {
    if (value.is_string()) return store.GetString(key, "\x01") == value.get<std::string>();
    if (value.is_number_float()) return store.GetFloat(key, -1e30f) == static_cast<float>(value.get<double>());
    return store.GetInt(key, INT_MIN) == value.get<std::int32_t>();
}

struct Saves {
    std::map<std::string, json> committed;  // every key as its last finished write left it
    json unfinished = json::object();       // a write begun but not yet reported done
    std::size_t writes = 0;

    void Take(const json& batch, bool done) {
        if (!done) {
            unfinished = batch;  // one before it that never finished had failed
            return;
        }
        for (const auto& [key, value] : unfinished.items()) committed[key] = value;
        unfinished = json::object();
        ++writes;
    }
};

TEST_F(ExecutableTest, EveryValueTheGameSavedIsBackAfterAKillAtARandomFrame) {
    std::mt19937 random(2024);
    // Kill frames over the first 200 s of play: the guide's box, the first customers and
    // their saves; a wider range costs minutes under the sanitizers and finds no more.
    std::uniform_int_distribution<long> killFrame(1, 12000);
    Saves saves;
    std::size_t checked = 0;
    for (int round = 0; round < 8; ++round) {
        const long target = killFrame(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", killed from frame " + std::to_string(target));
        Child run({"--headless", "--scene", "Gameplay", "--seconds", "400", "--print-saves", "--data-dir",
                   dir.string()});
        std::string line;
        json batch;
        bool done = false;
        while (run.ReadLine(line)) {
            const std::optional<long> frame = SaveLine(line, &batch, &done);
            if (!frame) continue;
            saves.Take(batch, done);
            if (*frame >= target) break;
        }
        // The game runs on while the kill is on its way: what it printed before dying counts.
        std::string rest;
        run.Stop(SIGKILL, &rest);
        std::istringstream lines(rest);
        while (std::getline(lines, line))
            if (SaveLine(line, &batch, &done)) saves.Take(batch, done);

        const auto store = engine::KeyValueStore::Open(dir / engine::kStoreFileName);
        ASSERT_EQ(store->Status(), engine::StoreStatus::Saving) << store->StatusReason();
        // A write the kill cut short is kept whole or not at all.
        std::size_t kept = 0;
        for (const auto& [key, value] : saves.unfinished.items()) kept += Holds(*store, key, value);
        const bool keptUnfinished = !saves.unfinished.empty() && kept == saves.unfinished.size();
        EXPECT_TRUE(kept == 0 || keptUnfinished) << "half a write was kept: " << saves.unfinished.dump();
        for (const auto& [key, value] : saves.committed) {
            if (keptUnfinished && saves.unfinished.contains(key)) continue;
            EXPECT_TRUE(Holds(*store, key, value)) << key << " should be " << value.dump();
            ++checked;
        }
        if (keptUnfinished) saves.Take({}, true);
        saves.unfinished = json::object();
    }
    EXPECT_GT(saves.writes, 8u) << "the runs wrote their saved state";
    EXPECT_GT(checked, 20u) << "values were checked after the kills";
}

}  // namespace
