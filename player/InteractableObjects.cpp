/*
 * Runs each shop object's role by branching on `type`. Start restores stock, then a board sets up
 * the store and a section shows its price and listens for price changes; Update works only for the
 * desk, moving the queue up before it serves the first customer. Stock lives in the placed
 * vectors, where a product's index also picks its slot, and a placement is saved at once under
 * keys built from the instance id. What the player carries is read from PlayerInteract, and the
 * open or closed state is kept in GameManager.
 */
#include "player/InteractableObjects.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "core/GameManager.h"
#include "core/NpcCustomer.h"
#include "core/Product.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "engine/Tween.h"
#include "player/PlayerInteract.h"
#include "progression/Toast.h"
#include "progression/UIManager.h"

using engine::Debug;
using engine::GameObject;
using engine::Vector3;

InteractableObjects* InteractableObjects::instance = nullptr;

// Id 42 gives "42product" and "42Count". Changing either suffix would cut objects off from what is
// already saved.
std::string ProductKey(int id) { return std::to_string(id) + "product"; }
std::string CountKey(int id) { return std::to_string(id) + "Count"; }

namespace {

// Null both when the hand is empty and when no PlayerInteract exists, so callers need a single
// test.
GameObject* Carried() { return PlayerInteract::instance ? PlayerInteract::instance->pickedObject.get() : nullptr; }

// Where entry `index` of a row of places goes; past the last place the row carries on
// with the spacing of its last two places, so an overlong queue lines up behind.
Vector3 RowPlace(const std::vector<engine::Ref<engine::Transform>>& places, std::size_t index) {
    // No places at all gives the world origin. With places at x = 0, 1 and 2, index 4 takes the
    // last place (2) plus a step of 1 times 4 - 2, which is x = 4. A row with one place has no
    // spacing to extend, so everyone past it gets that same place.
    if (places.empty()) return Vector3(0);
    if (index < places.size() && places[index]) return places[index]->position();
    const std::size_t n = places.size();
    const Vector3 last = places[n - 1] ? places[n - 1]->position() : Vector3(0);
    if (n < 2 || !places[n - 2]) return last;
    const Vector3 step = last - places[n - 2]->position();
    return last + step * static_cast<float>(index - (n - 1));
}

}  // namespace

void InteractableObjects::Awake() {
    // The first board to wake claims `instance`, and later boards leave it alone; OnDestroy clears
    // it only for the board that holds it.
    if (type == enums::Type::board && !instance) instance = this;
    throwBtn = GameObject::Find("Jump Button (1)");
}

void InteractableObjects::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void InteractableObjects::Start() {
    // Stock comes back before the price is shown, because UpdateProductPrice reads the first
    // product on the section.
    LoadAndGenerateProduct();
    if (type == enums::Type::board) {
        CloseTheStore();
        if (animatorDoor) animatorDoor->Play("MainDoorOpen");
    }
    if (cardOnCashier) cardOnCashier->SetActive(false);
    if (type == enums::Type::Shelf) {
        UpdateProductPrice();
        // The callback captures a bare `this`, so OnDisable has to remove it by the stored id. An
        // id of 0 stands for no subscription.
        if (GameManager::instance)
            priceSubscription_ = GameManager::instance->UpdatePrice.Add([this] { UpdateProductPrice(); });
    }
}

void InteractableObjects::Update() {
    if (type != enums::Type::desk) return;
    // Queue first, service second: the first call drops destroyed customers, so the front entry is
    // a live one when DealingWithCustomer reads it.
    UpdateCustomerPosition();
    DealingWithCustomer();
}

void InteractableObjects::OnDisable() {
    if (type == enums::Type::Shelf && priceSubscription_ && GameManager::instance) {
        GameManager::instance->UpdatePrice.Remove(priceSubscription_);
        priceSubscription_ = 0;
    }
}

// ---------------------------------------------------------------- highlight

bool InteractableObjects::CarriedBoxHasGoods() {
    // Only live entries count, so a box whose products have all been destroyed is treated as
    // having no goods.
    GameObject* carried = Carried();
    auto* box = carried ? carried->GetComponent<InteractableObjects>() : nullptr;
    return box && box->type == enums::Type::box &&
           std::any_of(box->productPlacedBox.begin(), box->productPlacedBox.end(), [](const auto& p) { return bool(p); });
}

bool InteractableObjects::FridgeTestPasses() const {
    // Anything but a fridge passes. A fridge needs a carried object with this component whose main
    // product is a fridge product, so empty hands fail too, though Interact shows no message for
    // them.
    if (!isFridge) return true;
    GameObject* carried = Carried();
    if (!carried) return false;
    auto* box = carried->GetComponent<InteractableObjects>();
    return box && IsFridgeProduct(box->_mainProduct);
}

void InteractableObjects::Interact() {
    if (!FridgeTestPasses()) {
        // Aiming at the fridge with a box of other goods: the interact button is gone, so say why.
        if (CarriedBoxHasGoods()) Toast::Show("Only cold goods go in the fridge");
        return;
    }
    Debug::LogFrame([&] { return isFridge ? "Interact Kar Raha ha..." : "Interact se Else aa Raha ha..."; });
    if (highLight) highLight->SetActive(true);
    if (throwBtn) throwBtn->SetActive(false);
}

void InteractableObjects::UnInteract() {
    if (!FridgeTestPasses()) return;
    Debug::LogFrame([&] { return isFridge ? "Un_Interact Kar Raha ha..." : "Un_Interact se Else aa Raha ha..."; });
    if (highLight) highLight->SetActive(false);
    // The throw button returns only while something is still carried; with empty hands there is
    // nothing to throw.
    if (Carried() && throwBtn) throwBtn->SetActive(true);
}

// ---------------------------------------------------------------- board, box, door, computer

void InteractableObjects::InteractPc() {
    if (PanelShop) PanelShop->SetActive(true);
}

void InteractableObjects::BoardInteract() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // The state in GameManager decides the direction, not the board's own rotation, which may
    // still be turning from the last press.
    if (gm->storeState == enums::StoreState::closed) OpenTheStore();
    else CloseTheStore();
    if (engine::SavedState::GetInt("OpenFirstTime") == 0) PlayerInteract::OnOpenShop();
}

void InteractableObjects::OpenTheStore() {
    engine::Tweens::Rotate(transform(), {0, 180, 0}, 1.f).SetEase(engine::Ease::InOutSine);
    // The state changes at once, while the board takes one second to turn to 180 degrees; code
    // reading storeState does not wait for the animation.
    if (GameManager::instance) GameManager::instance->storeState = enums::StoreState::open;
    if (animatorDoor) animatorDoor->Play("MainDoorOpen");
}

void InteractableObjects::CloseTheStore() {
    if (animatorDoor) animatorDoor->Play("MainDoorClose");
    engine::Tweens::Rotate(transform(), {0, 0, 0}, 1.f).SetEase(engine::Ease::InOutSine);
    if (GameManager::instance) {
        // The state is set before OnStoreClosed is called, so that call already sees a closed
        // store.
        GameManager::instance->storeState = enums::StoreState::closed;
        GameManager::instance->OnStoreClosed();
    }
}

void InteractableObjects::OpenBox() {
    if (anim) anim->Play("Open");
}

void InteractableObjects::CloseBox() {
    if (anim) anim->Play("Close");
}

// Works as a toggle: a second call while open closes the door. The turns are relative, -120 to
// open and +120 to close, so they cancel only in pairs, and Close, which does not test doorOpen_
// itself, should be called only on an open door.
void InteractableObjects::Open() {
    if (doorOpen_) {
        Close();
        return;
    }
    transform().Rotate({0, -120, 0});
    doorOpen_ = true;
}

void InteractableObjects::Close() {
    transform().Rotate({0, 120, 0});
    doorOpen_ = false;
}

// ---------------------------------------------------------------- the desk

void InteractableObjects::AddCustomerToCashier(GameObject* customer) {
    if (!customer) return;
    // Compares object identity, so adding the same customer again keeps the original place in the
    // queue. New customers join at the back.
    const bool queued = std::any_of(customersDesk.begin(), customersDesk.end(),
                                    [&](const auto& c) { return c.get() == customer; });
    if (!queued) customersDesk.emplace_back(customer);
}

void InteractableObjects::UpdateCustomerPosition() {
    // Erasing before the loop lets those behind move up in the same pass: if the first of three is
    // gone, the one at index 1 becomes index 0 and gets the first place as its target. Only
    // customers in the CheckOut state are given a target.
    std::erase_if(customersDesk, [](const auto& c) { return !c; });  // a destroyed customer leaves its place
    for (std::size_t i = 0; i < customersDesk.size(); ++i) {
        auto* npc = customersDesk[i]->GetComponent<NpcCustomer>();
        if (npc && npc->customerState == enums::CustomerState::CheckOut)
            npc->target = RowPlace(customerPlaceHolderDesk, i);
    }
}

void InteractableObjects::DealingWithCustomer() {
    if (customersDesk.empty() || !customersDesk[0]) return;
    auto* npc = customersDesk[0]->GetComponent<NpcCustomer>();
    // Nothing is laid out and targetCustomer does not change until the front customer has arrived.
    if (!npc || !npc->IsArrived()) return;
    targetCustomer = customersDesk[0];
    if (!npc->boughtProducts.empty()) {
        RotateToLookAT();
        // Runs every frame while boughtProducts has entries, so the goods are put back in their
        // places each time. A null entry is skipped but keeps its index, so the other products do
        // not shift along the counter.
        for (std::size_t i = 0; i < npc->boughtProducts.size(); ++i) {
            GameObject* p = npc->boughtProducts[i].get();
            if (!p) continue;
            p->transform().SetPosition(RowPlace(productsPlaceHolderDesk, i));
            p->SetActive(true);
            SetCollidersEnabled(*p, true);
        }
    } else if (npc->_money > 0) {
        Debug::Log("Give me my money man");
        if (GameManager::instance) GameManager::instance->CustomerHandMoney();
        // Zero marks the payment as asked for; without it CustomerHandMoney would run again on
        // every following frame.
        npc->_money = 0;
        Debug::Log("Cash card Checking Debug");
    }
}

void InteractableObjects::RotateToLookAT() {
    if (customersDesk.empty() || !customersDesk[0]) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Transform& t = customersDesk[0]->transform();
    Vector3 dir = cam->transform().position() - t.position();
    // Dropping the height difference keeps the customer upright and turns them only around the
    // vertical axis.
    dir.y = 0;
    // Compares the squared length: a camera almost directly above or below leaves no direction to
    // face, so the rotation stays as it is.
    if (glm::dot(dir, dir) < 9.9999994e-11f) return;
    t.LookAt(t.position() + dir);
}

void InteractableObjects::HideCard() {
    if (cardOnCashier) cardOnCashier->SetActive(false);
    if (CanvasEmptyCalculator) CanvasEmptyCalculator->SetActive(false);
}

// ---------------------------------------------------------------- stock

enums::State InteractableObjects::GetInteractableState() {
    // Here `empty` means there is still room, not that nothing is held: 3 products in 8 slots give
    // empty, 8 in 8 give full. A section with no slots is full, since 0 >= 0. The field is
    // refreshed only by this call.
    state = productPlacedShelf.size() >= productsPlaceHolderShelf.size() ? enums::State::full : enums::State::empty;
    return state;
}

void InteractableObjects::PlaceTheProductOnTheShelf(GameObject* product) {
    if (!product) return;
    // This test must come before the append, because the new product's index selects its slot.
    // With 3 held, the new one becomes the fourth and uses slot 3.
    if (productPlacedShelf.size() >= productsPlaceHolderShelf.size()) {
        Toast::Refuse(kShelfFull);
        return;
    }
    productPlacedShelf.emplace_back(product);
    engine::Transform* slot = productsPlaceHolderShelf[productPlacedShelf.size() - 1].get();
    // Detached from its old parent first, so that parent's movement no longer carries the product
    // along during the tween.
    product->transform().SetParent(nullptr);
    product->SetActive(true);
    if (slot) {
        engine::Tweens::Move(product->transform(), slot->position(), 1.f).SetEase(engine::Ease::InOutSine);
        // Either object may be destroyed during the one-second tween, so the callback holds
        // references it can test instead of raw pointers. Parenting waits until the product has
        // settled.
        engine::Ref<InteractableObjects> self = this;
        engine::Ref<GameObject> placed = product;
        engine::Tweens::Rotate(product->transform(), slot->eulerAngles(), 1.f)
            .SetEase(engine::Ease::InOutSine)
            .OnComplete([self, placed] {
                if (self && placed) placed->transform().SetParent(&self->transform());
            });
    }
    // Saves without waiting for the tween, since the vector already counts the product.
    SaveProducts();
}

void InteractableObjects::PlaceTheProductOnTheBox(GameObject* product) {
    if (!product) return;
    productPlacedBox.emplace_back(product);
    const std::size_t i = productPlacedBox.size() - 1;
    // A product beyond the last slot is still held, parented and counted; it simply is not moved
    // to a slot.
    if (i < productsPlaceHolderBox.size() && productsPlaceHolderBox[i]) {
        product->transform().SetPosition(productsPlaceHolderBox[i]->position());
        product->transform().SetRotation(productsPlaceHolderBox[i]->rotation());
    }
    product->transform().SetParent(&transform());
    SaveProducts();
}

void InteractableObjects::SaveProducts() {
    const int id = gameObject().GetInstanceID();
    // One name and one count describe the whole holder, with the first product's name standing for
    // all of them, so a load brings back a single kind.
    const auto& held = type == enums::Type::box ? productPlacedBox : productPlacedShelf;
    GameObject* first = held.empty() ? nullptr : held.front().get();
    if (first) {
        engine::SavedState::SetString(ProductKey(id), first->name);
        engine::SavedState::SetInt(CountKey(id), static_cast<int>(held.size()));
    } else if (type == enums::Type::Shelf && engine::SavedState::HasKey(CountKey(id))) {
        // An emptied section saves its count as 0, so what customers took does not
        // come back on the next start.
        engine::SavedState::SetInt(CountKey(id), 0);
    }
}

std::string InteractableObjects::LoaldProductName() {
    return engine::SavedState::GetString(ProductKey(gameObject().GetInstanceID()));
}

int InteractableObjects::LoaldProductCount() { return engine::SavedState::GetInt(CountKey(gameObject().GetInstanceID())); }

void InteractableObjects::LoadAndGenerateProduct() {
    engine::Runtime& rt = gameObject().runtime();
    if (type == enums::Type::box) {
        if (!_mainProduct) return;
        // A box is filled with nine copies of its main product and does not read the saved count.
        // Copies without a slot start at the box's own position.
        for (std::size_t i = 0; i < 9; ++i) {
            const Vector3 at = i < productsPlaceHolderBox.size() && productsPlaceHolderBox[i]
                                   ? productsPlaceHolderBox[i]->position()
                                   : transform().position();
            GameObject* copy = rt.Instantiate(*_mainProduct, at, engine::Quaternion(1, 0, 0, 0));
            copy->transform().SetParent(&transform());
            copy->name = _mainProduct->name;
            productPlacedBox.emplace_back(copy);
        }
        return;
    }
    if (type != enums::Type::Shelf) return;
    int n = LoaldProductCount();
    const std::string name = LoaldProductName();
    // A count of 0, as saved for an emptied section, ends the load here and leaves the section
    // bare.
    if (n <= 0 || name.empty() || !GameManager::instance) return;
    engine::PrefabRef tmpl;
    for (const auto& p : GameManager::instance->product)
        if (p && p->name == name) {
            tmpl = p;
            break;
        }
    if (!tmpl) return;
    // Keeps the slot index below in range: a saved 12 with 8 slots restores 8. The saved number
    // itself stays until the next SaveProducts.
    if (n > static_cast<int>(productsPlaceHolderShelf.size())) {
        Debug::LogWarning("Saved count " + std::to_string(n) + " of section '" + gameObject().name + "' is more than its " +
                          std::to_string(productsPlaceHolderShelf.size()) + " slots; restoring what fits");
        n = static_cast<int>(productsPlaceHolderShelf.size());
    }
    for (int i = 0; i < n; ++i) {
        engine::Transform* slot = productsPlaceHolderShelf[static_cast<std::size_t>(i)].get();
        GameObject* copy = rt.Instantiate(*tmpl, slot ? slot->position() : transform().position(),
                                          engine::Quaternion(1, 0, 0, 0));
        copy->transform().SetParent(&transform());
        // The copy must carry the template's exact name, because SaveProducts stores it and both
        // the next load and the price lookup search by it.
        copy->name = tmpl->name;
        productPlacedShelf.emplace_back(copy);
    }
}

void InteractableObjects::UpdateProductPrice() {
    GameObject* first = productPlacedShelf.empty() ? nullptr : productPlacedShelf.front().get();
    // Tested before GameManager, so an empty section can show its blank price even when no manager
    // or product list exists.
    if (!first) {
        if (priceTag) priceTag->text = " - $";
        return;
    }
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->productList) return;
    if (priceTag) priceTag->text = engine::Format::F2(gm->productList->GetProductPickedPrice(first->name)) + "$";
    if (icon) icon->sprite = gm->productList->GetProductSprite(first->name);
}
