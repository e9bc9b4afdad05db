// The shop's growth bought with game money: four floor expansions, three cash-desk
// arrangements and the storage room. Each is bought once, saved as a flag and applied
// again at every start; nothing is charged while restoring.
#pragma once

#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace content {
struct Purchase;
}

class LisenceExpansionHandle : public engine::Behaviour {
public:
    static LisenceExpansionHandle* instance;

    std::array<engine::Ref<engine::GameObject>, 4> Expansionsprices, ownedBtns, PurchaseBtns, Expansions;
    std::vector<engine::Ref<engine::GameObject>> Floors;  // floors of areas one to four
    std::array<engine::Ref<engine::GameObject>, 4> cashCounters;  // arrangement 0 .. 3; one shown
    std::array<engine::Ref<engine::GameObject>, 3> PurchaseBtnsCounter, ownedBtnsCounter, textPricesCounter;
    std::array<engine::Ref<engine::GameObject>, 2> CurrenLevelShopCounter;
    bool isPurchasedExpansionOne = false, isPurchasedExpansionTwo = false, isPurchasedExpansionThree = false,
         isPurchasedExpansionFour = false;
    bool isPurchasedCashCounterOne = false, isPurchasedCashCounterTwo = false, isPurchasedCashCounterThree = false;
    bool isStoragePurchased = false;
    float totalPrice = 0;
    engine::Ref<engine::GameObject> storageTrigger, storageDoorImage, storagePurchased;
    engine::Ref<engine::GameObject> storageBuyBtn, storageOwnedBtn;  // the storage's line on the shop screen

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnPurchaseExpansionOne() { PurchaseExpansion(0); }
    void OnPurchaseExpansionTwo() { PurchaseExpansion(1); }
    void OnPurchaseExpansionThree() { PurchaseExpansion(2); }
    void OnPurchaseExpansionFour() { PurchaseExpansion(3); }
    void OnPurchaseCashCounterOne() { PurchaseCashCounter(1); }
    void OnPurchaseCashCounterTwo() { PurchaseCashCounter(2); }
    void OnPurchaseCashCounterThree() { PurchaseCashCounter(3); }
    void OnCLickStoragePurchase();
    void LoadPurchases();

    bool ExpansionOwned(int index) const;    // 0 .. 3
    bool CashCounterOwned(int counter) const;  // 1 .. 3
    int ShownArrangement() const;            // the cash-desk arrangement on show, or -1

private:
    void PurchaseExpansion(int index);
    void PurchaseCashCounter(int counter);
    bool Pay(const content::Purchase& item);
    void Record(const content::Purchase& item, bool layoutChanged);
    void ApplyExpansion(int index);
    void ApplyCashCounter(int counter);
    void ApplyStorage();
    bool* ExpansionFlag(int index);
    bool* CounterFlag(int counter);
};
