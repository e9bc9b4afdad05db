// What a new shelf unit costs the navigation in the real shop: the unit stands on a
// carving obstacle cut into the mesh in the frame it appears, against building the
// whole mesh again, which the other way of routing customers around it would take.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/ShelfUnits.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "player/ShelfManager.h"
#include "player/ShelfSpawner.h"
#include "scenes/Scenes.h"

namespace {

struct Shop {
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
    std::unique_ptr<engine::Runtime> rt;
    Shop() {
        engine::SavedState::SetStore(store.get());
        rt = std::make_unique<engine::Runtime>(engine::RuntimeConfig{});
        scenes::RegisterAll(*rt);
        rt->LoadSceneNow("Gameplay");
        rt->Step();
    }
    ~Shop() {
        rt.reset();
        engine::SavedState::SetStore(nullptr);
    }
};

// A fridge appears where its box stood and the frame that carves it is played; then it goes.
void BM_NewUnitCarved(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    Shop shop;
    ShelfSpawner& spawner = *ShelfSpawner::instance;
    for (auto _ : state) {
        ShelfManager* unit = spawner.SpawnUnit(content::kFridgeKind, content::kPackedBoxSpot, engine::Quaternion(1, 0, 0, 0));
        shop.rt->Step();
        state.PauseTiming();
        engine::Destroy(&unit->gameObject());
        shop.rt->Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewUnitCarved)->Unit(benchmark::kMillisecond);

// The frame alone, for the difference.
void BM_ShopFrame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    Shop shop;
    for (auto _ : state) shop.rt->Step();
}
BENCHMARK(BM_ShopFrame)->Unit(benchmark::kMillisecond);

// Building the shop's whole mesh again.
void BM_ShopMeshRebuilt(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    Shop shop;
    for (auto _ : state) engine::NavMesh::Rebuild();
}
BENCHMARK(BM_ShopMeshRebuilt)->Unit(benchmark::kMillisecond);

}  // namespace
