// A whole shop day, headless: shelves kept stocked, the shop open, customers sent in
// every 5 s so the whole pool is busy, and a stand-in cashier who scans what lies on
// the counter and waves each customer off once the payment is shown. Reports how many
// times faster than real time the day runs.
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/GameManager.h"
#include "core/NpcCustomer.h"
#include "core/Product.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "player/InteractableObjects.h"
#include "player/ShelfManager.h"
#include "scenes/Scenes.h"

namespace {

constexpr double kDaySeconds = 24 * 25.0;  // 24 clock hours of a little over 24 s

void Restock(engine::Runtime& rt, GameManager& gm) {
    const auto& templates = gm.product;
    std::size_t next = 0;
    for (const auto& unit : gm.shelfes)
        for (const auto& sec : unit->shelfList) {
            const auto& tmpl = templates[next++ % templates.size()];
            while (sec->productPlacedShelf.size() < sec->productsPlaceHolderShelf.size()) {
                if (!sec->productPlacedShelf.empty() && sec->productPlacedShelf.front() &&
                    sec->productPlacedShelf.front()->name != tmpl->name)
                    break;
                engine::GameObject* p = rt.Instantiate(*tmpl, sec->transform().position(), engine::Quaternion(1, 0, 0, 0));
                p->name = tmpl->name;
                sec->PlaceTheProductOnTheShelf(p);
            }
        }
}

void Serve(GameManager& gm) {
    InteractableObjects* desk = gm.cashierInteractableScript.get();
    if (!desk || !desk->targetCustomer) return;
    auto* npc = desk->targetCustomer->GetComponent<NpcCustomer>();
    if (!npc || npc->customerState != enums::CustomerState::CheckOut || !npc->IsArrived()) return;
    if (!npc->boughtProducts.empty()) {
        for (const auto& p : npc->boughtProducts) {
            auto* col = p ? p->GetComponent<engine::Collider>() : nullptr;
            if (col && col->enabled) p->GetComponent<Product>()->OnMouseDown();  // a tap per product
        }
    } else if (npc->_money == 0) {
        gm._total = 0;
        npc->Leave();
    }
}

void BM_ShopDay(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    auto store = engine::KeyValueStore::InMemory();
    engine::PlayerPrefs::SetStore(store.get());
    double simulated = 0, wall = 0;
    int served = 0;
    for (auto _ : state) {
        engine::Runtime rt;
        scenes::RegisterAll(rt);
        rt.LoadSceneNow("Gameplay");
        rt.Step();
        GameManager& gm = *GameManager::instance;
        gm.spawnInterval = 5;
        InteractableObjects::instance->BoardInteract();
        const auto t0 = std::chrono::steady_clock::now();
        while (rt.time().realtimeSinceStartup < kDaySeconds) {
            if (rt.time().frameCount % 600 == 0) Restock(rt, gm);
            Serve(gm);
            rt.Step();
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += rt.time().realtimeSinceStartup;
        served += gm.customersServedCount;
    }
    engine::PlayerPrefs::SetStore(nullptr);
    state.counters["realtime_factor"] = simulated / wall;
    state.counters["served_per_day"] = static_cast<double>(served) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShopDay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
