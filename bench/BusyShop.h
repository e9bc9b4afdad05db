// The shop scene kept busy, headless: shelves kept stocked, the shop open, customers sent
// in every 5 s so the whole pool is busy, and a stand-in cashier who scans what lies on
// the counter and waves each customer off once the payment is shown. Shared by the
// benchmarks that measure a day, its frames and its queries. The pool holds `poolSize`
// customers (the shop's own size unless asked otherwise).
#pragma once

#include <cstdlib>
#include <memory>

#include "content/Customers.h"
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

namespace bench {

class BusyShop {
public:
    // The seed is the runtime's own unless BENCH_SEED gives another.
    explicit BusyShop(int poolSize = content::kDefaultCustomerPoolSize, std::uint32_t seed = 0) {
        engine::Log::SetConsoleEnabled(false);
        content::SetCustomerPoolSize(poolSize);
        engine::SavedState::SetStore(store_.get());
        engine::RuntimeConfig config;
        if (const char* s = std::getenv("BENCH_SEED")) config.seed = std::uint32_t(std::strtoul(s, nullptr, 10));
        if (seed != 0) config.seed = seed;
        rt_ = std::make_unique<engine::Runtime>(config);
        scenes::RegisterAll(*rt_);
        rt_->LoadSceneNow("Gameplay");
        rt_->Step();
        gm().spawnInterval = 5;
        InteractableObjects::instance->BoardInteract();
        content::SetCustomerPoolSize(content::kDefaultCustomerPoolSize);  // built: the next shop is the game's own
    }
    ~BusyShop() {
        rt_.reset();
        engine::SavedState::SetStore(nullptr);
    }
    BusyShop(const BusyShop&) = delete;
    BusyShop& operator=(const BusyShop&) = delete;

    engine::Runtime& rt() { return *rt_; }
    GameManager& gm() { return *GameManager::instance; }

    // One frame of the day, with the restocking and the cashier's taps.
    void Frame() {
        if (rt_->time().frameCount % 600 == 0) Restock();
        Serve();
        rt_->Step();
    }

private:
    void Restock() {
        const auto& templates = gm().product;
        std::size_t next = 0;
        for (const auto& unit : gm().shelfes)
            for (const auto& sec : unit->shelfList) {
                const auto& tmpl = templates[next++ % templates.size()];
                while (sec->productPlacedShelf.size() < sec->productsPlaceHolderShelf.size()) {
                    if (!sec->productPlacedShelf.empty() && sec->productPlacedShelf.front() &&
                        sec->productPlacedShelf.front()->name != tmpl->name)
                        break;
                    engine::GameObject* p =
                        rt_->Instantiate(*tmpl, sec->transform().position(), engine::Quaternion(1, 0, 0, 0));
                    p->name = tmpl->name;
                    sec->PlaceTheProductOnTheShelf(p);
                }
            }
    }

    void Serve() {
        InteractableObjects* desk = gm().cashierInteractableScript.get();
        if (!desk || !desk->targetCustomer) return;
        auto* npc = desk->targetCustomer->GetComponent<NpcCustomer>();
        if (!npc || npc->customerState != enums::CustomerState::CheckOut || !npc->IsArrived()) return;
        if (!npc->boughtProducts.empty()) {
            for (const auto& p : npc->boughtProducts) {
                auto* col = p ? p->GetComponent<engine::Collider>() : nullptr;
                if (col && col->enabled()) p->GetComponent<Product>()->OnMouseDown();  // a tap per product
            }
        } else if (npc->_money == 0) {
            gm()._total = 0;
            npc->Leave();
        }
    }

    std::unique_ptr<engine::KeyValueStore> store_ = engine::KeyValueStore::InMemory();
    std::unique_ptr<engine::Runtime> rt_;
};

}  // namespace bench
