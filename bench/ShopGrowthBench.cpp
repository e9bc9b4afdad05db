// What it costs the real shop to build its navigation mesh again, as it does when a
// moved shelf unit has settled and when an expansion opens: the whole mesh, with the shop
// alone and with all four expansion areas open, and the rebuild by tile after one
// expansion's walls go and after one shelf unit is put down elsewhere.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Colliders.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "player/ShelfManager.h"
#include "progression/ItemUnlocker.h"
#include "progression/LisenceExpansionHandle.h"
#include "scenes/Scenes.h"

namespace {

// Runs `body` with the real shop loaded (and, if asked, every expansion bought).
template <class Body>
void WithShop(bool expanded, Body body) {
    engine::Log::SetConsoleEnabled(false);
    auto store = engine::KeyValueStore::InMemory();
    engine::SavedState::SetStore(store.get());
    {
        engine::Runtime rt;
        scenes::RegisterAll(rt);
        rt.LoadSceneNow("Gameplay");
        rt.Step();
        if (expanded) {
            engine::SavedState::SetFloat("PREF_MONEY_COUNT", 10000);
            ItemUnlocker::instance->shopLevel = 20;
            LisenceExpansionHandle& h = *LisenceExpansionHandle::instance;
            h.OnPurchaseExpansionOne();
            h.OnPurchaseExpansionTwo();
            h.OnPurchaseExpansionThree();
            h.OnPurchaseExpansionFour();
        }
        body(rt, engine::NavigationWorld::Of(rt));
    }
    engine::SavedState::SetStore(nullptr);
}

void Whole(benchmark::State& state, bool expanded) {
    WithShop(expanded, [&](engine::Runtime&, engine::NavigationWorld& nav) {
        for (auto _ : state) nav.RebuildWhole();
        state.counters["tiles_rebuilt"] = nav.lastTilesRebuilt();
        state.counters["polygons"] = double(nav.Polygons().size());
    });
}

// Each iteration makes the change and rebuilds (timed), then undoes it and rebuilds
// (not timed), so that every timed rebuild sees the same change.
template <class Change>
void ByTile(benchmark::State& state, Change change) {
    WithShop(false, [&](engine::Runtime& rt, engine::NavigationWorld& nav) {
        int tiles = 0;
        for (auto _ : state) {
            change(rt, true);
            nav.Rebuild();
            tiles = nav.lastTilesRebuilt();
            state.PauseTiming();
            change(rt, false);
            nav.Rebuild();
            state.ResumeTiming();
        }
        state.counters["tiles_rebuilt"] = tiles;
        state.counters["polygons"] = double(nav.Polygons().size());
    });
}

void BM_ShopNavMeshRebuild(benchmark::State& state) { Whole(state, false); }
void BM_ExpandedShopNavMeshRebuild(benchmark::State& state) { Whole(state, true); }
BENCHMARK(BM_ShopNavMeshRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandedShopNavMeshRebuild)->Unit(benchmark::kMillisecond);

// The first expansion's walls go, as when it is bought.
void BM_ShopNavMeshRebuildExpansionOpened(benchmark::State& state) {
    ByTile(state, [](engine::Runtime&, bool open) {
        LisenceExpansionHandle::instance->Expansions[0]->SetActive(!open);
    });
}
BENCHMARK(BM_ShopNavMeshRebuildExpansionOpened)->Unit(benchmark::kMillisecond);

// A shelf unit of the shop's own put down a metre along its aisle.
void BM_ShopNavMeshRebuildUnitDropped(benchmark::State& state) {
    engine::GameObject* unit = nullptr;
    engine::Vector3 home{0.f};
    ByTile(state, [&](engine::Runtime& rt, bool moved) {
        if (!unit) {
            for (ShelfManager* sm : rt.FindObjectsOfType<ShelfManager>())
                if (!sm->GetComponent<engine::Rigidbody>() && !sm->GetComponent<engine::NavMeshObstacle>()) {
                    unit = &sm->gameObject();
                    break;
                }
            if (!unit) return;
            home = unit->transform().position();
        }
        unit->transform().SetPosition(home + engine::Vector3(moved ? 1.f : 0.f, 0, 0));
    });
}
BENCHMARK(BM_ShopNavMeshRebuildUnitDropped)->Unit(benchmark::kMillisecond);

}  // namespace
