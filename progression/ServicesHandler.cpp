/*
 * Sells two licences for energy and switches on what each one unlocks. Start restores saved
 * licences and Purchase buys new ones; both end in Apply, which changes the screen and owned_ but
 * charges nothing. Energy belongs to UIManager, so a purchase needs that instance to exist.
 */
#include "progression/ServicesHandler.h"

#include <string>

#include "content/Expansions.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "progression/ItemUnlocker.h"
#include "progression/Toast.h"
#include "progression/UIManager.h"

using engine::SavedState;

ServicesHandler* ServicesHandler::instance = nullptr;

void ServicesHandler::Awake() {
    if (!instance) instance = this;
}

void ServicesHandler::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ServicesHandler::Start() {
    for (int i = 0; i < 2; ++i)
        if (SavedState::GetInt(content::kEnergyLicences[static_cast<std::size_t>(i)].key, 0) == 1) Apply(i);
}

void ServicesHandler::Update() {
    const int level = ItemUnlocker::instance ? ItemUnlocker::instance->shopLevel : 1;
    // Checking activeSelf first means the label is hidden, and the message logged, once rather
    // than on every frame at that level.
    for (std::size_t i = 0; i < 2; ++i)
        if (level == content::kEnergyLicences[i].labelLevel && unlockAtLvl[i] && unlockAtLvl[i]->activeSelf()) {
            unlockAtLvl[i]->SetActive(false);
            engine::Debug::Log("LicenseNewCheckForLCl");
        }
}

bool ServicesHandler::Owned(int licence) const {
    return licence >= 0 && licence < 2 && owned_[static_cast<std::size_t>(licence)];
}

// Expects 0 or 1, since the value indexes the licence table directly. Energy equal to the price is
// enough.
void ServicesHandler::Purchase(int licence) {
    UIManager* ui = UIManager::instance;
    const content::EnergyLicence& def = content::kEnergyLicences[static_cast<std::size_t>(licence)];
    if (!ui || ui->totalEnergy < def.energy) {
        engine::Debug::Log("Not enough energy for instant spawn.");
        Toast::Refuse("Not enough energy: the " + std::string(def.name) + " needs " + std::to_string(def.energy) +
                      ".");
        return;
    }
    ui->totalEnergy -= def.energy;
    ui->UpdateTotalEnergyDisplay();
    // The licence and the energy it cost are saved together, so a restart keeps both.
    ui->SaveEnergy();
    SavedState::SetInt(def.key, 1);
    SavedState::Save();
    Apply(licence);
}

// Index 0 reveals cashbutton and index 1 storagebutton; the per-licence arrays use the same index.
// Missing scene objects are skipped, but the licence still counts as owned.
void ServicesHandler::Apply(int licence) {
    const auto i = static_cast<std::size_t>(licence);
    owned_[i] = true;
    if (const engine::Ref<engine::GameObject>& button = i == 0 ? cashbutton : storagebutton) button->SetActive(true);
    if (OwnedBtn[i]) OwnedBtn[i]->SetActive(true);
    if (licenceBtn[i]) licenceBtn[i]->SetActive(false);
    if (lockedText[i]) lockedText[i]->SetActive(false);
}
