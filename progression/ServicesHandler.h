// Two licences paid in energy: one puts the cash counters on sale, the other the
// storage room. Each is saved once bought and applied again at start.
#pragma once

#include <array>

#include "engine/Component.h"
#include "engine/GameObject.h"

class ServicesHandler : public engine::Behaviour {
public:
    static ServicesHandler* instance;

    std::array<engine::Ref<engine::GameObject>, 2> OwnedBtn;     // 0: cash counters, 1: storage
    std::array<engine::Ref<engine::GameObject>, 2> unlockAtLvl;  // labels telling an unlock level
    std::array<engine::Ref<engine::GameObject>, 2> licenceBtn;   // the licences' own buy buttons
    std::array<engine::Ref<engine::GameObject>, 2> lockedText;   // "needs the licence", until bought
    engine::Ref<engine::GameObject> cashbutton, storagebutton;   // revealed by the licences

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnClickPurchaseLisenceForCashCounters() { Purchase(0); }
    void OnClickPurchaseLisenceForStorage() { Purchase(1); }
    bool Owned(int licence) const;

private:
    void Purchase(int licence);
    void Apply(int licence);
    std::array<bool, 2> owned_{};
};
