// The first-day guide, step by step: each step acts only during the first play (the
// run that started with "First_Elements" at 0), and its second half runs 2 s of game
// time after its trigger.
#include "core/Product.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "player/PlayerInteract.h"
#include "progression/UIManager.h"

using engine::PlayerPrefs;

namespace {
constexpr float kStepDelay = 2.f;
}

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
    PlayerPrefs::SetInt("PlacedBoxFirst", 1);
    if (PlayerPrefs::GetInt("First_Go") == 0) {
        Prompt("Now go and place your products on Shelf");
        Show(arrowShelf, true);
        PlayClip(0, true);
        PlayerPrefs::SetInt("First_Elements", 1);
    }
    PlayerPrefs::SetInt("First_Go", 1);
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
    PlayerPrefs::SetInt("SetPriceBtnShow", 1);
    PlayerPrefs::Save();
    Invoke("BinStepLater", kStepDelay);
}

void PlayerInteract::BinStepLater() {
    FacePoint(shelfLocation.get());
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
    PlayerPrefs::SetInt("OpenFirstTime", 1);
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
