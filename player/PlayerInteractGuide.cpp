// The first-day guide, step by step: each step acts only during the first play (the
// run that started with "First_Elements" at 0), and its second half runs 2 s of game
// time after its trigger.
#include "core/GameManager.h"
#include "core/Product.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "player/InteractableObjects.h"
#include "player/PlayerInteract.h"
#include "player/ShelfManager.h"
#include "progression/UIManager.h"

using engine::SavedState;

namespace {
constexpr float kStepDelay = 2.f;
// Where the guide's arrows float over a shelf section: above its top for stocking, in
// front of its price tag for the price.
const engine::Vector3 kArrowOverSection{0, 2.3f, 0.3f}, kArrowAtPriceTag{0, 0.9f, 0.3f};

void PutArrowOn(const engine::Ref<engine::GameObject>& arrow, InteractableObjects& section, engine::Vector3 at) {
    if (!arrow) return;
    arrow->transform().SetParent(&section.transform(), false);
    arrow->transform().SetLocalPosition(at);
    arrow->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
}

std::vector<InteractableObjects*> AllSections() {
    std::vector<InteractableObjects*> out;
    if (!GameManager::instance) return out;
    for (const auto& unit : GameManager::instance->shelfes)
        if (unit)
            for (const auto& s : unit->shelfList)
                if (s && s->gameObject().activeInHierarchy()) out.push_back(s.get());
    return out;
}
}  // namespace

void PlayerInteract::Show(const engine::Ref<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

void PlayerInteract::Prompt(const char* text) {
    if (textfield) textfield->text = text;
}

void PlayerInteract::PlayClip(std::size_t index, bool evenWithoutEnoughClips) {
    if (!objectiveAudioSc) return;
    // The first clip is expected to exist; a missing one is skipped rather than crashing.
    if (index >= objectiveAudioClips.size() || !objectiveAudioClips[index]) {
        if (evenWithoutEnoughClips) engine::Debug::LogWarning("Guide clip " + std::to_string(index) + " is missing");
        return;
    }
    objectiveAudioSc->PlayOneShot(objectiveAudioClips[index]);
}

// Step 1: the tutorial box is picked up.
void PlayerInteract::GuideBoxPickedUp() {
    if (firstElements != 0) return;
    Show(boxArrow, false);
    SavedState::SetInt("PlacedBoxFirst", 1);
    if (SavedState::GetInt("First_Go") == 0) {
        Prompt("Now go and place your products on Shelf");
        Show(arrowShelf, true);
        PlayClip(0, true);
        SavedState::SetInt("First_Elements", 1);
    }
    SavedState::SetInt("First_Go", 1);
}

// Step 2: the emptied tutorial box is held in front of a shelf.
void PlayerInteract::GuideEmptyBoxAtShelf() {
    if (firstElements != 0 || !pickedObject || pickedObject->name != "CardboardBox_20x20x10Tutorial") return;
    Show(arrowShelf, false);
    Prompt("");
    Show(tick, true);
    if (emptyBoxDelayPending_) return;
    emptyBoxDelayPending_ = true;
    Invoke("EmptyBoxStepLater", kStepDelay);
}

// Step 1 continued: the tutorial box holds more than one section takes. When the aimed
// section is full, the arrow moves on to the nearest section that can take the rest.
void PlayerInteract::GuideSectionFull(const InteractableObjects& full) {
    if (firstElements != 0 || !pickedObject || pickedObject->name != "CardboardBox_20x20x10Tutorial") return;
    const InteractableObjects* box = CarriedBox();
    if (!box || box->productPlacedBox.empty() || !box->productPlacedBox.back()) return;
    const std::string& product = box->productPlacedBox.back()->name;
    const bool fridgeGoods = IsFridgeProduct(box->_mainProduct);
    InteractableObjects* best = nullptr;
    float bestDistance = 0;
    for (InteractableObjects* s : AllSections()) {
        if (s == &full || s->isFridge != fridgeGoods || s->GetInteractableState() != enums::State::empty) continue;
        const bool fits = s->productPlacedShelf.empty() || !s->productPlacedShelf.front() ||
                          s->productPlacedShelf.front()->name == product;
        const float d = glm::length(s->transform().position() - full.transform().position());
        if (fits && (!best || d < bestDistance)) best = s, bestDistance = d;
    }
    if (!best) return;
    PutArrowOn(arrowShelf, *best, kArrowOverSection);
    Show(arrowShelf, true);
}

// The section the guide's price step points at: the first one holding products.
InteractableObjects* PlayerInteract::StockedSection() const {
    for (InteractableObjects* s : AllSections())
        if (!s->productPlacedShelf.empty() && s->productPlacedShelf.front()) return s;
    return nullptr;
}

void PlayerInteract::EmptyBoxStepLater() {
    emptyBoxDelayPending_ = false;
    FacePoint(binLocation.get());
    Show(tick, false);
    Show(arrowBin, true);
    Prompt("Let's throw the empty box in the bin. Don,t want a messy shop do we?");
    PlayClip(1);
}

// Step 3: the tutorial box lands in the bin.
void PlayerInteract::OnBinTrigger() {
    if (instance) instance->GuideBin();
}

void PlayerInteract::GuideBin() {
    if (firstElements != 0) return;
    Show(arrowBin, false);
    Prompt("");
    Show(tick, true);
    SavedState::SetInt("SetPriceBtnShow", 1);
    SavedState::Save();
    Invoke("BinStepLater", kStepDelay);
}

void PlayerInteract::BinStepLater() {
    // The arrow and the view go to the tag of a section the player stocked, where the
    // price button appears, rather than to a fixed spot that may be bare.
    InteractableObjects* stocked = StockedSection();
    if (stocked) PutArrowOn(arrowShelfPrice, *stocked, kArrowAtPriceTag);
    FacePoint(stocked ? &stocked->transform() : shelfLocation.get());
    Show(tick, false);
    Show(arrowShelfPrice, true);
    Show(boxArrow, false);
    Prompt("Tap the Tag on the shelf to adjust the price for sweet profit");
    PlayClip(2);
}

// Step 4: a price is confirmed.
void PlayerInteract::OnSetPrice() {
    if (instance) instance->GuidePrice();
}

void PlayerInteract::GuidePrice() {
    if (firstElements != 0) return;
    Show(arrowShelfPrice, false);
    Prompt("");
    Show(boxArrow, false);
    Show(tick, true);
    if (shopOpenCanvas) SetCollidersEnabled(*shopOpenCanvas, true);
    Invoke("PriceStepLater", kStepDelay);
}

void PlayerInteract::PriceStepLater() {
    FacePoint(openShopLocation.get());
    Show(tick, false);
    Show(arrowOpenShop, true);
    Prompt("Let's Open the Store and watch the customers Flood in!");
    PlayClip(3);
}

// Step 5: the store board is used.
void PlayerInteract::OnOpenShop() {
    if (instance) instance->GuideOpenShop();
}

void PlayerInteract::GuideOpenShop() {
    if (firstElements != 0) return;
    Show(arrowOpenShop, false);
    Prompt("");
    Show(tick, true);
    if (cashCounters) SetCollidersEnabled(*cashCounters, true);
    Invoke("OpenShopStepLater", kStepDelay);
}

void PlayerInteract::OpenShopStepLater() {
    FacePoint(cashCounterLocation.get());
    SavedState::SetInt("OpenFirstTime", 1);
    Show(tick, false);
    Show(arrowCashCounter, true);
    Prompt("Tap cash Counter to Serve the Customers");
    PlayClip(4);
}

// Step 6: the player takes the cash desk.
void PlayerInteract::GuideDesk() {
    if (firstElements != 0) return;
    Show(arrowOpenShop, false);
    Prompt("");
    Show(tick, true);
    Invoke("DeskStepLater", kStepDelay);
}

void PlayerInteract::DeskStepLater() {
    Prompt("Complete 2 Checkouts");
    Show(tick, false);
    Show(arrowCashCounter, false);
    PlayClip(5);
}

// Step 7: the day's second customer is served.
void PlayerInteract::customerServed() {
    if (instance) instance->GuideServed();
}

void PlayerInteract::GuideServed() {
    if (firstElements == 1) {
        Show(arrowBin, false);
        Show(arrowBuyingPc, false);
        Show(arrowCashCounter, false);
        Show(arrowShelfPrice, false);
        return;
    }
    Prompt("");
    Show(tick, true);
    Show(LeaveCashCounterBtn, true);
    if (pcProducts) SetCollidersEnabled(*pcProducts, true);
    Invoke("ServedStepLater", kStepDelay);
}

void PlayerInteract::ServedStepLater() {
    Show(tick, false);
    Prompt("You are Out of stock now click on Pc to buy Products!");
    Show(arrowBuyingPc, true);
    PlayClip(6);
}

// Step 8: the player holds a delivered box.
void PlayerInteract::GuideDeliveredBox() {
    if (firstElements != 0) return;
    Show(arrowStockalso, false);
    Prompt("");
    if (UIManager::instance) UIManager::instance->DontShowWelcomeElements();
}
