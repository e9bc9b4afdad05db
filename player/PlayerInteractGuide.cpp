// The first-day guide. Each step is a row of one table: its trigger, what it does at
// once (arrows off, the prompt cleared, the tick shown, an object made usable, a flag
// saved) and what it does 2 s of game time later (the view turned to a target, the tick
// off, an arrow on, the prompt, a voice-over clip). A step acts only during the first play
// (the run that started with "First_Elements" at 0).
#include "content/Boxes.h"
#include "content/Guide.h"
#include "core/GameManager.h"
#include "core/Product.h"
#include "core/SavedKeys.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "player/InteractableObjects.h"
#include "player/PlayerInteract.h"
#include "player/ShelfManager.h"
#include "progression/UIManager.h"

using engine::SavedState;

namespace {
constexpr float kStepDelay = 2.f;
using Arrow = engine::Ref<engine::GameObject> PlayerInteract::*;
using Target = engine::Ref<engine::Transform> PlayerInteract::*;

struct GuideRow {
    const char* trigger;                   // what starts the step
    std::initializer_list<Arrow> hideNow;  // hidden at once
    std::initializer_list<Arrow> showNow;  // shown at once
    Arrow unlock;                          // made usable at once (null: none)
    std::string_view flagNow;              // saved as 1 at once (empty: none)
    bool flushNow;                         // ... and the store flushed
    Target face;                           // the view turns to it later (null: stays)
    std::string_view flagLater;            // saved as 1 later
    std::initializer_list<Arrow> hideLater;
    Arrow showLater;                       // the step's prompt comes later too (content/Guide.h)
    int clip;                              // the clip later
};

using P = PlayerInteract;
// Steps 2 to 7, in order (index 0 is step 2). Steps 1 and 8 have no tick and no later
// half; they are written out below.
const GuideRow kSteps[] = {
    {"holding the emptied tutorial box, the player aims at a shelf", {&P::arrowShelf}, {}, nullptr, {}, false,
     &P::binLocation, {}, {}, &P::arrowBin, 1},
    {"the tutorial box lands in the bin", {&P::arrowBin}, {}, nullptr, SavedKeys::kSetPriceBtnShow, true,
     &P::shelfLocation, {}, {&P::boxArrow}, &P::arrowShelfPrice, 2},
    {"a price is confirmed", {&P::arrowShelfPrice, &P::boxArrow}, {}, &P::shopOpenCanvas, {}, false,
     &P::openShopLocation, {}, {}, &P::arrowOpenShop, 3},
    {"the store board is used", {&P::arrowOpenShop}, {}, &P::cashCounters, {}, false, &P::cashCounterLocation,
     SavedKeys::kOpenFirstTime, {}, &P::arrowCashCounter, 4},
    {"the player takes the cash desk", {&P::arrowOpenShop}, {}, nullptr, {}, false, nullptr, {},
     {&P::arrowCashCounter}, nullptr, 5},
    {"the day's second customer is served", {}, {&P::LeaveCashCounterBtn}, &P::pcProducts, {}, false, nullptr, {},
     {}, &P::arrowBuyingPc, 6},
};
constexpr int kFirstTableStep = 2, kLastTableStep = 7;

const GuideRow& Row(int step) { return kSteps[step - kFirstTableStep]; }
std::string LaterName(int step) { return "GuideStepLater" + std::to_string(step); }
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


void PlayerInteract::RegisterGuideSteps() {
    for (int step = kFirstTableStep; step <= kLastTableStep; ++step)
        RegisterInvoke(LaterName(step), [this, step] { StepLater(step); });
}

// A later start: the guide is over, so none of its pointers, nor its tick, stays up.
void PlayerInteract::HideGuide() {
    for (Arrow a : {&P::boxArrow, &P::arrowShelf, &P::arrowBin, &P::arrowShelfPrice, &P::arrowOpenShop,
                    &P::arrowCashCounter, &P::arrowBuyingPc, &P::arrowStockalso, &P::tick})
        Show(this->*a, false);
    Prompt("");
}

const char* PlayerInteract::GuideTrigger(int step) {
    if (step == 1) return "the player picks up the tutorial box";
    if (step == 8) return "the player holds a delivered box";
    return step >= kFirstTableStep && step <= kLastTableStep ? Row(step).trigger : "";
}

void PlayerInteract::StepNow(int step) {
    if (firstElements != 0) return;
    const GuideRow& row = Row(step);
    guideStep = step;
    for (Arrow a : row.hideNow) Show(this->*a, false);
    Prompt("");
    for (Arrow a : row.showNow) Show(this->*a, true);
    Show(tick, true);
    if (row.unlock && this->*row.unlock) SetCollidersEnabled(*(this->*row.unlock), true);
    if (!row.flagNow.empty()) SavedState::SetInt(row.flagNow, 1);
    if (row.flushNow) SavedState::Save();
    Invoke(LaterName(step), kStepDelay);
}

void PlayerInteract::StepLater(int step) {
    const GuideRow& row = Row(step);
    if (step == 2) emptyBoxDelayPending_ = false;
    if (step == 3) PointPriceArrowAtStock();
    else if (row.face) FacePoint((this->*row.face).get());
    if (!row.flagLater.empty()) SavedState::SetInt(row.flagLater, 1);
    Show(tick, false);
    for (Arrow a : row.hideLater) Show(this->*a, false);
    if (row.showLater) Show(this->*row.showLater, true);
    Prompt(content::guide::StepPrompt(step));
    PlayClip(static_cast<std::size_t>(row.clip));
}

// The arrow and the view go to the tag of a section the player stocked, where the price
// button appears, rather than to a fixed spot that may be bare.
void PlayerInteract::PointPriceArrowAtStock() {
    InteractableObjects* stocked = StockedSection();
    if (stocked) PutArrowOn(arrowShelfPrice, *stocked, kArrowAtPriceTag);
    FacePoint(stocked ? &stocked->transform() : shelfLocation.get());
}

// Step 1: the tutorial box is picked up.
void PlayerInteract::GuideBoxPickedUp() {
    if (firstElements != 0) return;
    Show(boxArrow, false);
    SavedState::SetInt(SavedKeys::kPlacedBoxFirst, 1);
    if (SavedState::GetInt(SavedKeys::kFirstGo) == 0) {
        guideStep = 1;
        Prompt(content::guide::StepPrompt(1));
        Show(arrowShelf, true);
        PlayClip(0, true);
        SavedState::SetInt(SavedKeys::kFirstElements, 1);
    }
    SavedState::SetInt(SavedKeys::kFirstGo, 1);
}

// Step 2: the emptied tutorial box is held in front of a shelf. While it stays there the
// step repeats every 2 s: a new delay starts only once the last one has run.
void PlayerInteract::GuideEmptyBoxAtShelf() {
    if (firstElements != 0 || !pickedObject || pickedObject->name != content::kTutorialBoxName) return;
    if (emptyBoxDelayPending_) {
        Show(arrowShelf, false);
        Prompt("");
        Show(tick, true);
        return;
    }
    emptyBoxDelayPending_ = true;
    StepNow(2);
}

// Step 1 continued: the tutorial box holds more than one section takes. When the aimed
// section is full, the arrow moves on to the nearest section that can take the rest.
void PlayerInteract::GuideSectionFull(const InteractableObjects& full) {
    if (firstElements != 0 || !pickedObject || pickedObject->name != content::kTutorialBoxName) return;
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

void PlayerInteract::OnBinTrigger() {
    if (instance) instance->GuideBin();
}
void PlayerInteract::OnSetPrice() {
    if (instance) instance->GuidePrice();
}
void PlayerInteract::OnOpenShop() {
    if (instance) instance->GuideOpenShop();
}
void PlayerInteract::customerServed() {
    if (instance) instance->GuideServed();
}

void PlayerInteract::GuideBin() { StepNow(3); }
void PlayerInteract::GuidePrice() { StepNow(4); }
void PlayerInteract::GuideOpenShop() { StepNow(5); }
void PlayerInteract::GuideDesk() { StepNow(6); }

// Step 7 runs on the second customer of every day of the first play; after it, the
// served count only tidies the arrows away.
void PlayerInteract::GuideServed() {
    if (firstElements == 1) {
        for (Arrow a : {&P::arrowBin, &P::arrowBuyingPc, &P::arrowCashCounter, &P::arrowShelfPrice}) Show(this->*a, false);
        return;
    }
    StepNow(7);
}

// Step 8: the player holds a delivered box; the guide is over.
void PlayerInteract::GuideDeliveredBox() {
    if (firstElements != 0) return;
    guideStep = 8;
    Show(arrowStockalso, false);
    Prompt("");
    if (UIManager::instance) UIManager::instance->DontShowWelcomeElements();
}
