// The state of ordering, the time of day, the shop level and licences, for the dump.
#include <nlohmann/json.hpp>

#include "app/StateDump.h"
#include "core/GameManager.h"
#include "core/ToD_Base.h"
#include "core/ToD_Debug.h"
#include "engine/Runtime.h"
#include "content/ShelfUnits.h"
#include "player/Box.h"
#include "player/InteractableObjects.h"
#include "player/ShelfManager.h"
#include "player/ShelfSpawner.h"
#include "progression/BuyButton.h"
#include "progression/CartManager.h"
#include "player/ShelfHandler.h"
#include "progression/ItemUnlocker.h"
#include "progression/LisenceExpansionHandle.h"
#include "progression/ServicesHandler.h"
#include "progression/ProductWaitingSlider.h"
#include "progression/ShopLevelManager.h"
#include "progression/UIManager.h"

using nlohmann::json;

namespace {

// Gathers the shop's managers into JSON, one section for each subject. DumpShopState takes them
// from their static instances or from a scene search and hands them to the helpers, which build
// and return plain values. A section whose manager is absent is left out, but "delivery" and
// "orderable" are written on each call, so Delivery has to cope with a null cart and a null game
// manager. Lists keep the order of their source, though some entries are skipped on the way.
json Cart(const CartManager& cart) {
    // Made an array from the start, so an empty cart is written as [] and not as null.
    json items = json::array();
    for (const CartItem& item : cart.cartItems)
        items.push_back({{"name", item.ProductName}, {"quantity", item.Quantity}, {"price", item.Price}});
    return items;
}

// Both cart and gm may be null. The queue and the boxes then stay empty arrays, "delivering" reads
// false and the single values read null.
json Delivery(engine::Runtime& rt, const CartManager* cart, const GameManager* gm) {
    json d;
    json queue = json::array();
    if (cart)
        for (const CartItem& item : cart->purchaseQueue) queue.push_back(item.ProductName);
    d["queue"] = queue;
    // No cart and no item being processed look the same here: both give null.
    d["waiting"] = cart && cart->currentProcessingItem ? json(cart->currentProcessingItem->ProductName) : json(nullptr);
    d["delivering"] = cart && cart->IsDelivering();
    d["buyInteractable"] = cart && cart->buyButton ? json(cart->buyButton->interactable) : json(nullptr);
    d["instantShown"] = cart && cart->aDEnergyBtns ? json(cart->aDEnergyBtns->activeSelf()) : json(nullptr);
    // Counts the sliders found in the runtime and not the queue's entries, so a difference between
    // the two shows up in the dump.
    d["icons"] = rt.FindObjectsOfType<ProductWaitingSlider>().size();
    json boxes = json::array();
    if (gm && gm->generateProcutPose)
        for (engine::Transform* child : gm->generateProcutPose->children()) {
            auto* box = child->gameObject().GetComponent<InteractableObjects>();
            // Children that are not interactable objects, or are of another type, are passed over,
            // so this list can be shorter than the parent's child list.
            if (!box || box->type != enums::Type::box) continue;
            // The x is local to the parent transform and not a world position, unlike the
            // positions given for units and packed boxes.
            boxes.push_back({{"product", box->_mainProduct ? json(box->_mainProduct->name) : json(nullptr)},
                             {"count", box->productPlacedBox.size()},
                             {"x", child->localPosition().x}});
        }
    d["boxes"] = boxes;
    d["nextX"] = gm ? json(gm->x) : json(nullptr);
    return d;
}

// The counts come from the manager's fields, but fill, text and panel come from the UI objects, so
// a display that disagrees with its numbers can be seen.
json Level(const ShopLevelManager& level) {
    return {{"level", level.shopLevel},
            {"customersServed", level.customersServed},
            {"customersForLevelUp", level.customersForLevelUp},
            {"fill", level.fillerImage ? json(level.fillerImage->fillAmount) : json(nullptr)},
            {"text", level.shopLevelText ? json(level.shopLevelText->text) : json(nullptr)},
            {"panel", level.levelUpPnl ? json(level.levelUpPnl->activeSelf()) : json(nullptr)}};
}

json Licences(const ItemUnlocker& unlocker) {
    json out = json::array();
    for (const License& l : unlocker.licenses) {
        // Purchasable needs three things at once: an assigned button, its own object switched on,
        // and the button interactable. Since activeSelf ignores the parents, a licence can read as
        // purchasable while the page around it is hidden.
        out.push_back({{"unlockStartIndex", l.unlockStartIndex},
                       {"unlockCount", l.unlockCount},
                       {"cost", l.cost},
                       {"requiredShopLevel", l.requiredShopLevel},
                       {"owned", unlocker.IsOwned(l)},
                       {"purchasable", l.licenseButton && l.licenseButton->gameObject().activeSelf() &&
                                           l.licenseButton->interactable}});
    }
    return out;
}

// The unit in the mover's hands and how its hold or placement stands.
json Mover(const ShelfHandler& m) {
    // Stays null while no shelf is selected; validity and turning are then left out along with the
    // pose.
    json carried = nullptr;
    if (m.selectedShelf) {
        const engine::Vector3 p = m.selectedShelf->transform().position();
        carried = {{"name", m.selectedShelf->name},
                   {"position", {p.x, p.y, p.z}},
                   {"yaw", m.selectedShelf->transform().eulerAngles().y},
                   {"valid", m.placementValid},
                   {"turning", m.isRotatingShelf}};
    }
    // A missing filler image gives 0 here and not null, so 0 can mean either no image or an empty
    // one.
    return {{"carried", carried}, {"holdTime", m.currentHoldTime}, {"holdFill", m.fillerImage ? m.fillerImage->fillAmount : 0.f}};
}

// The services pointer may be null; both energy licence entries then read false.
json Growth(const LisenceExpansionHandle& h, const ServicesHandler* services) {
    json expansions = json::array(), counters = json::array(), licences = json::array();
    // Expansions and energy licences are asked for from 0, but cash counters from 1 to 3, so the
    // first entry of "cashCounters" is counter 1.
    for (int i = 0; i < 4; ++i) expansions.push_back(h.ExpansionOwned(i));
    for (int k = 1; k <= 3; ++k) counters.push_back(h.CashCounterOwned(k));
    for (int i = 0; i < 2; ++i) licences.push_back(services && services->Owned(i));
    return {{"expansions", expansions},
            {"cashCounters", counters},
            {"arrangement", h.ShownArrangement()},
            {"storage", h.isStoragePurchased},
            {"energyLicences", licences}};
}

// Gives Units and PackedBox the same [x, y, z] form for a position.
json Vec3(const engine::Vector3& v) { return json::array({v.x, v.y, v.z}); }

// Every unit on the customers' list with its kind and pose, in list order.
json Units(const GameManager& gm) {
    json out = json::array();
    for (const auto& unit : gm.shelfes) {
        // Empty entries are skipped, so positions in the dump can differ from those in shelfes: if
        // the second of three is empty, the third is written at index 1.
        if (!unit) continue;
        const engine::Transform& t = unit->transform();
        json sections = json::array();
        // The count is the size of the placed list, whatever its entries refer to.
        for (const auto& sec : unit->shelfList)
            if (sec) sections.push_back({{"name", sec->gameObject().name}, {"count", sec->productPlacedShelf.size()}});
        out.push_back({{"name", unit->gameObject().name},
                       {"kind", unit->shelfType},
                       {"unpacked", unit->isUnpacked},
                       {"position", Vec3(t.position())},
                       {"yaw", t.eulerAngles().y},
                       {"sections", sections}});
    }
    return out;
}

json PackedBox(const engine::Ref<engine::GameObject>& box) {
    // KindOfBox takes the object by reference, so an unassigned box has to be turned away first.
    if (!box) return nullptr;
    const char* kind = ShelfSpawner::KindOfBox(*box);
    const Box* b = box->GetComponent<Box>();
    // False covers two cases: the box cannot be unpacked now, or it carries no Box component.
    return {{"kind", kind}, {"position", Vec3(box->transform().position())}, {"canUnpack", b && b->canUnpack}};
}

}  // namespace

void DumpShopState(engine::Runtime& rt, json& s) {
    CartManager* cart = CartManager::Instance;
    if (cart) {
        s["cart"] = Cart(*cart);
        s["cartTotal"] = cart->CartSum();
    }
    // Stands outside the cart check on purpose of its null handling: the section appears even when
    // there is no cart.
    s["delivery"] = Delivery(rt, cart, GameManager::instance);
    if (GameManager::instance) s["units"] = Units(*GameManager::instance);
    if (ShelfSpawner* spawner = ShelfSpawner::instance)
        s["packedBoxes"] = {{"shelf", PackedBox(spawner->spawnedBox)}, {"rack", PackedBox(spawner->spawnedRackBox)}};
    if (UIManager::instance) s["energy"] = UIManager::instance->totalEnergy;
    if (ShopLevelManager::instance) s["level"] = Level(*ShopLevelManager::instance);
    if (ItemUnlocker* unlocker = ItemUnlocker::instance) {
        s["licences"] = Licences(*unlocker);
        // The unlocker holds a shop level of its own, written apart from the one in the "level"
        // section so that the two can be compared.
        s["licencePageLevel"] = unlocker->shopLevel;
    }
    if (ShelfHandler::instance) s["mover"] = Mover(*ShelfHandler::instance);
    // Only the expansion handle decides whether this section exists; Growth itself tests the
    // services pointer.
    if (LisenceExpansionHandle::instance) s["growth"] = Growth(*LisenceExpansionHandle::instance, ServicesHandler::instance);
    // Products whose order row is revealed, in row order.
    json orderable = json::array();
    // activeSelf looks at the row's own switch, so a revealed row under a hidden parent still
    // passes this test. Rows without a product are left out.
    for (BuyButton* row : rt.FindObjectsOfType<BuyButton>(true))
        if (row->gameObject().activeSelf() && row->product) orderable.push_back(row->product->name);
    s["orderable"] = orderable;

    // The day count goes to the top level and not under "timeOfDay"; without a ToD_Base both are
    // left out.
    if (auto* tod = rt.FindObjectOfType<ToD_Base>()) {
        s["daysPlayed"] = tod->Get_iAmountOfDaysPlayed();
        // Looked up on the clock's own object. Without it "dayEnded" is null, which is different
        // from a day that has not ended.
        const auto* gate = tod->gameObject().GetComponent<ToD_Debug>();
        s["timeOfDay"] = {{"hour", tod->Get_fCurrentHour()},
                          {"minute", tod->Get_fCurrentMinute()},
                          {"fraction", tod->Get_fCurrentTimeOfDay()},
                          {"text", ToD_Debug::TimeText(tod->Get_fCurrentHour(), tod->Get_fCurrentMinute())},
                          {"multiplier", tod->GetSet_fTimeMultiplier()},
                          {"timeset", ToString(tod->enCurrTimeset)},
                          {"dayEnded", gate ? json(gate->hasDayEnded) : json(nullptr)}};
    }
}
