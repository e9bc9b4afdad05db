/*
 * Walks the player through two guided purchases, a product licence and then a rack, by switching
 * pointers, objective text and voice clips. Each click handler hides the pointer just followed and
 * shows the next one. Three saved flags (licence done, rack bought, big box done) decide which
 * steps still react, so handlers called after their step is finished mostly return at once.
 * Delayed steps go through Invoke, using the names registered in Awake.
 */
#include "progression/ObjectivesRest.h"

#include "core/Pref.h"
#include "core/SavedKeys.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "progression/ItemUnlocker.h"

using engine::SavedState;

ObjectivesRest* ObjectivesRest::instance = nullptr;

namespace {
constexpr int kLicenceLevel = 2;
}

bool ObjectivesRest::LicenceDone() { return SavedState::GetInt(SavedKeys::kFirstLicense) != 0; }
bool ObjectivesRest::RackBought() { return SavedState::GetInt(SavedKeys::kShelfBought) != 0; }
bool ObjectivesRest::BigBoxDone() { return SavedState::GetInt(SavedKeys::kTurnBigBoxNavOff) != 0; }

void ObjectivesRest::Awake() {
    if (!instance) instance = this;
    RegisterInvoke("BuyShelf", &ObjectivesRest::BuyShelf);
    RegisterInvoke("NextStepPickShelf", &ObjectivesRest::NextStepPickShelf);
}

void ObjectivesRest::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ObjectivesRest::Start() {
    if (LicenceDone()) {
        // With the licence already done, its pointers are put away and the two shop buttons, which
        // the guide would otherwise reveal, are shown directly.
        for (auto* nav : {&shopBtnNav, &licenseBtnNav, &licensePurchaseBtnNav, &productAlertNav}) Show(*nav, false);
        Show(shopBtn, true);
        Show(furnitureBtn, true);
    }
    if (BigBoxDone()) NextStepPickShelf();
}

void ObjectivesRest::FixedUpdate() {
    if (audioPlayed || LicenceDone() || !ItemUnlocker::instance || ItemUnlocker::instance->shopLevel != kLicenceLevel)
        return;
    // Latches the announcement; without it the clip would restart on every physics step while the
    // shop stays at level 2.
    audioPlayed = true;
    Say(kLicenceObjective);
    PlayClip(0);
    Show(shopBtnNav, true);
    Show(shopBtn, true);
}

void ObjectivesRest::OnClickShopBtn() {
    if (LicenceDone()) return;
    ClearObjective();
    Show(shopBtnNav, false);
    Show(licenseBtnNav, true);
}

void ObjectivesRest::OnClickLicenseBtn() {
    if (LicenceDone()) return;
    Show(shopBtnNav, false);
    Show(licenseBtnNav, false);
    Show(licensePurchaseBtnNav, true);
}

void ObjectivesRest::OnClickLicensePurchaseBtn() {
    if (LicenceDone()) return;
    Show(licensePurchaseBtnNav, false);
    Show(productAlertNav, true);
}

void ObjectivesRest::OnClickProductBtn() {
    if (!LicenceDone()) {
        Show(productAlertNav, false);
        ClearObjective();
        Show(shopBtnNav, false);
        Show(licenseBtnNav, false);
    }
    // Runs on later calls too, so each one schedules BuyShelf again; that method returns at once
    // when the rack flag is set.
    SavedState::SetInt(SavedKeys::kFirstLicense, 1);
    SavedState::SetInt(SavedKeys::kBuyShelfFirst, 1);
    SavedState::Save();
    Invoke("BuyShelf", kRackObjectiveDelay);
}

void ObjectivesRest::BuyShelf() {
    if (RackBought()) return;
    // Moves the value on from the 1 stored by OnClickProductBtn, marking that the rack objective
    // has been announced.
    SavedState::SetInt(SavedKeys::kBuyShelfFirst, 2);
    SavedState::Save();
    Say(kRackObjective);
    PlayClip(1);
    for (auto* obj : {&furnitureBtn, &shopBtnNav, &furnitureBtnNav, &productAlertNav}) Show(*obj, true);
}

void ObjectivesRest::OnClickFurnitureBtn() {
    if (RackBought()) return;
    for (auto* nav : {&shopBtnNav, &productAlertNav, &furnitureBtnNav}) Show(*nav, false);
    Show(rackBuyBtnNav, true);
}

void ObjectivesRest::OnClickFurnitureBuyBtn() {
    // The comparison includes the limit: a balance of exactly 200 counts as delivered, 199.5 does
    // not.
    OnClickFurnitureBuyBtn(Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT) >= kRackMoneyNeeded);
}

void ObjectivesRest::OnClickFurnitureBuyBtn(bool delivered) {
    SavedState::SetInt(SavedKeys::kShelfBought, 1);
    SavedState::Save();
    // The pointer to the box makes sense only if a box has arrived and has not been dealt with
    // yet.
    if (BigBoxDone() || !delivered) return;
    Show(furnitureBtnNav, false);
    Show(productAlertNav, false);
    PlayClip(2);
    Show(rackBuyBtnNav, false);
    Show(NavBigBox, true);
    Say(kRackDelivered);
    PlayClip(3);
}

void ObjectivesRest::TurnBigBoxNavOff() {
    if (!BigBoxDone()) {
        Say(kPickRack);
        PlayClip(4);
        Show(NavBigBox, false);
    }
    // The pick-up hint stays for 10 seconds, then NextStepPickShelf clears it and saves the flag
    // that BigBoxDone reads.
    Invoke("NextStepPickShelf", kPickRackDelay);
}

void ObjectivesRest::NextStepPickShelf() {
    ClearObjective();
    SavedState::SetInt(SavedKeys::kTurnBigBoxNavOff, 1);
    SavedState::Save();
}

void ObjectivesRest::Show(const engine::Ref<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

void ObjectivesRest::Say(const char* text) {
    Show(objectivesBox, true);
    if (objectiveText) objectiveText->text = text;
}

void ObjectivesRest::ClearObjective() {
    Show(objectivesBox, false);
    if (objectiveText) objectiveText->text.clear();
}

void ObjectivesRest::PlayClip(std::size_t index) {
    // The bounds check lets a scene supply fewer than five clips; a missing one is simply not
    // played.
    if (audioSource && index < audioClip.size() && audioClip[index]) audioSource->PlayOneShot(audioClip[index]);
}
