#include "app/AutoplayStock.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "app/Scenario.h"
#include "core/GameManager.h"
#include "core/Pref.h"
#include "core/Product.h"
#include "engine/Runtime.h"
#include "player/InteractableObjects.h"
#include "player/PlayerInteract.h"
#include "player/ShelfManager.h"
#include "progression/BuyButton.h"
#include "progression/CartManager.h"

namespace autoplay {
namespace {

// Says what went wrong on stderr; false.
bool Problem(const std::string& what) {
    std::fprintf(stderr, "autoplay: %s\n", what.c_str());
    return false;
}

// A section gets a new box once it is at most half full.
bool RunsLow(const InteractableObjects& s) { return s.productPlacedShelf.size() * 2 <= s.productsPlaceHolderShelf.size(); }
std::size_t Room(const InteractableObjects& s) {
    return s.productsPlaceHolderShelf.size() - std::min(s.productsPlaceHolderShelf.size(), s.productPlacedShelf.size());
}
std::string Holds(const InteractableObjects& s) {
    return !s.productPlacedShelf.empty() && s.productPlacedShelf.front() ? s.productPlacedShelf.front()->name : "";
}

std::vector<InteractableObjects*> Sections() {
    std::vector<InteractableObjects*> out;
    if (GameManager* gm = GameManager::instance)
        for (const auto& unit : gm->shelfes)
            if (unit)
                for (const auto& s : unit->shelfList)
                    if (s && s->gameObject().activeInHierarchy()) out.push_back(s.get());
    return out;
}

// A money reserve the morning's order leaves in the till, for change at the desk.
constexpr float kTillReserve = 20.f;

struct Row {
    std::string name;
    bool fridge = false;
    float price = 0;
};

// The order rows the shop screen shows.
std::vector<Row> OrderRows(engine::Runtime& rt) {
    std::vector<Row> rows;
    for (BuyButton* b : rt.FindObjectsOfType<BuyButton>(true))
        if (b->gameObject().activeSelf() && b->product)
            rows.push_back({b->product->name, IsFridgeProduct(b->product), b->productPrice});
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
    return rows;
}

// One box for each section running low: of what it holds, or for an empty one of the
// first product of its kind that no section holds yet; as far as the wallet goes.
std::vector<std::string> Plan(engine::Runtime& rt) {
    const std::vector<Row> rows = OrderRows(rt);
    std::set<std::string> onShelves;
    for (InteractableObjects* s : Sections())
        if (!Holds(*s).empty()) onShelves.insert(Holds(*s));
    float budget = Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT) - kTillReserve;
    std::vector<std::string> plan;
    for (InteractableObjects* s : Sections()) {
        if (!RunsLow(*s)) continue;
        std::string product = Holds(*s);
        if (product.empty()) {
            const auto fits = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
                return r.fridge == s->isFridge && !onShelves.count(r.name);
            });
            if (fits == rows.end()) continue;
            product = fits->name;
            onShelves.insert(product);
        }
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.name == product; });
        if (row == rows.end() || row->price > budget) continue;
        budget -= row->price;
        plan.push_back(product);
    }
    return plan;
}

InteractableObjects* CarriedBox() {
    PlayerInteract* player = PlayerInteract::instance;
    engine::GameObject* held = player && player->pickedObject ? player->pickedObject.get() : nullptr;
    auto* box = held ? held->GetComponent<InteractableObjects>() : nullptr;
    return box && box->type == enums::Type::box ? box : nullptr;
}
std::size_t GoodsIn(const InteractableObjects& box) {
    return std::count_if(box.productPlacedBox.begin(), box.productPlacedBox.end(), [](const auto& p) { return bool(p); });
}

// A delivered box still at the delivery point, or null.
engine::GameObject* DeliveredBox() {
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->generateProcutPose) return nullptr;
    for (engine::Transform* child : gm->generateProcutPose->children()) {
        auto* box = child->gameObject().GetComponent<InteractableObjects>();
        if (box && box->type == enums::Type::box && child->gameObject().activeInHierarchy()) return &child->gameObject();
    }
    return nullptr;
}

// The sections a box of `product` goes onto: those holding it with room, then empty
// ones of its kind.
std::vector<InteractableObjects*> Targets(const std::string& product, bool fridge) {
    std::vector<InteractableObjects*> out;
    for (InteractableObjects* s : Sections())
        if (Holds(*s) == product && Room(*s) > 0) out.push_back(s);
    for (InteractableObjects* s : Sections())
        if (Holds(*s).empty() && s->isFridge == fridge) out.push_back(s);
    return out;
}

// Puts the carried box's goods on the shelves, one interact a product, then bins the box.
bool ShelveCarried(const RunLines& run) {
    InteractableObjects* box = CarriedBox();
    if (!box || !box->_mainProduct) return Problem("the box in the hands holds no product");
    const std::string product = box->_mainProduct->name;
    bool ok = true;
    for (InteractableObjects* s : Targets(product, IsFridgeProduct(box->_mainProduct))) {
        if (GoodsIn(*box) == 0) break;
        if (!Holds(*s).empty() && Holds(*s) != product) continue;  // filled by this box's own overflow rule
        const std::string name = "\"" + s->gameObject().name + "\"";
        ok = run("put " + name) && ok;
        while (GoodsIn(*box) > 0 && Room(*s) > 0) {
            const std::size_t before = GoodsIn(*box);
            ok = run("interact " + name) && ok;
            if (GoodsIn(*box) == before) break;  // the section took nothing more
        }
    }
    return run("put TrashBin\naim TrashBin\ntap \"Jump Button (1)\"\nwait 2") && ok;
}

}  // namespace

bool Restock(ScenarioRunner& runner, const RunLines& run) {
    engine::Runtime& rt = runner.rt();
    // From the desk the player cannot walk or carry: leave it first.
    if (rt.Find("LeaveDeskButton") && !run("tap LeaveDeskButton\nwait 1")) return false;
    const std::vector<std::string> plan = Plan(rt);
    bool ok = true;
    if (!plan.empty()) {
        std::string order = "interact Computer\n";
        for (const std::string& product : plan) order += "order \"" + product + "\" 1\n";
        ok = run(order + "tap BuyButton\ntap CloseShopButton");
        CartManager* cart = CartManager::Instance;
        // Each box comes after the store's delivery time; a whole morning is plenty.
        constexpr double kDeliveryWait = 300;
        runner.PlayUntil([&] { return !cart || !cart->IsDelivering(); }, kDeliveryWait);
    }
    while (engine::GameObject* box = DeliveredBox()) {
        if (!run("put \"" + box->name + "\"")) return false;
        PlayerInteract::instance->AimAt(box->transform().position());
        PlayerInteract::instance->newtarget = box;
        PlayerInteract::instance->IntercatWithObject();
        // A box that stays put, or stays in the hands, would be tried for ever.
        if (!CarriedBox()) return Problem("cannot pick up the delivered box");
        ok = ShelveCarried(run) && ok;
        if (CarriedBox()) return Problem("the empty box stays in the hands");
    }
    return ok;
}

}  // namespace autoplay
