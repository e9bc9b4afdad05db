// What it costs the real shop to build its navigation mesh again, as it does when a
// moved shelf unit has settled and when an expansion opens: with the shop alone and with
// all four expansion areas open.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "progression/ItemUnlocker.h"
#include "progression/LisenceExpansionHandle.h"
#include "scenes/Scenes.h"

namespace {

void Rebuild(benchmark::State& state, bool expanded) {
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
        auto& nav = engine::NavigationWorld::Of(rt);
        for (auto _ : state) nav.Rebuild();
        state.counters["polygons"] = double(nav.Polygons().size());
    }
    engine::SavedState::SetStore(nullptr);
}

void BM_ShopNavMeshRebuild(benchmark::State& state) { Rebuild(state, false); }
void BM_ExpandedShopNavMeshRebuild(benchmark::State& state) { Rebuild(state, true); }
BENCHMARK(BM_ShopNavMeshRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandedShopNavMeshRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
