#include "player/PlayerInteract.h"

#include "engine/Store.h"
#include "player/InteractableObjects.h"

PlayerInteract* PlayerInteract::instance = nullptr;

void PlayerInteract::Start() {
    if (!instance) instance = this;
    firstElements = engine::PlayerPrefs::GetInt("First_Elements");
}

void PlayerInteract::OnDestroy() {
    if (instance == this) instance = nullptr;
}

InteractableObjects* PlayerInteract::TargetSection() const {
    auto* t = newtarget ? newtarget->GetComponent<InteractableObjects>() : nullptr;
    return t && t->type == enums::Type::Shelf ? t : nullptr;
}

InteractableObjects* PlayerInteract::CarriedBox() const {
    auto* b = pickedObject ? pickedObject->GetComponent<InteractableObjects>() : nullptr;
    return b && b->type == enums::Type::box ? b : nullptr;
}

void PlayerInteract::IntercatWithObject() {
    ++clickCounter;
    auto* target = newtarget ? newtarget->GetComponent<InteractableObjects>() : nullptr;
    if (!target) return;
    switch (target->GetInteractableType()) {
        case enums::Type::Shelf:
            if (pickedObject) PlaceProducts();
            break;
        case enums::Type::board: target->BoardInteract(); break;
        case enums::Type::door: target->Open(); break;
        case enums::Type::pc: target->InteractPc(); break;
        default: break;
    }
}

void PlayerInteract::PlaceProducts() {
    InteractableObjects* section = TargetSection();
    InteractableObjects* box = CarriedBox();
    if (!section || !box) return;
    std::erase_if(box->productPlacedBox, [](const auto& p) { return !p; });
    if (section->GetInteractableState() != enums::State::empty || box->productPlacedBox.empty()) return;
    engine::GameObject* product = box->productPlacedBox.back().get();
    if (!section->productPlacedShelf.empty() && section->productPlacedShelf.front() &&
        section->productPlacedShelf.front()->name != product->name)
        return;
    box->productPlacedBox.pop_back();
    section->PlaceTheProductOnTheShelf(product);
    section->UpdateProductPrice();
}

void PlayerInteract::TakeBackPlacedProducts() {
    InteractableObjects* section = TargetSection();
    InteractableObjects* box = CarriedBox();
    if (!section || !box || section->productPlacedShelf.empty()) return;
    engine::GameObject* product = section->productPlacedShelf.back().get();
    if (!product) return;
    if (!box->productPlacedBox.empty() && box->productPlacedBox.front() &&
        box->productPlacedBox.front()->name != product->name)
        return;
    section->productPlacedShelf.pop_back();
    box->PlaceTheProductOnTheBox(product);
}

void PlayerInteract::OnOpenShop() {
    // The first-play guide picks this step up; nothing to do once it has run.
}

void PlayerInteract::customerServed() {
    // The first-play guide picks this step up; nothing to do once it has run.
}

void PlayerInteract::OnSetPrice() {
    // The first-play guide picks this step up; nothing to do once it has run.
}
