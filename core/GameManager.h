// The store manager of the shop scene: open or closed, the wall clock and the sky,
// the customer pool and its spawn timer, the day's counters, the end of the day and
// its report, and the checkout amounts. Everything else reaches it via `instance`.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "core/ProductLIst.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Rendering.h"

class ShelfManager;
class InteractableObjects;
class NpcCustomer;
namespace engine {
class FirstPersonController;
}

class GameManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<ShelfManager>> shelfes;        // units customers visit
    std::vector<engine::PrefabRef> product;                // every product template
    std::vector<engine::Ref<engine::GameObject>> customers;  // out of the pool
    engine::Ref<engine::FirstPersonController> fps;
    engine::Ref<InteractableObjects> cashierInteractableScript;
    engine::Ref<engine::Transform> killNPC;                // exit point
    enums::StoreState storeState = enums::StoreState::closed;
    std::shared_ptr<ProductLIst> productList;
    std::vector<engine::Ref<engine::Transform>> customerSpawnPose;
    engine::Ref<engine::Transform> generateProcutPose;     // delivery point
    engine::PrefabRef boxPrefab;
    std::vector<engine::Ref<engine::GameObject>> customersObjectPooling;
    float _recieved = 0, _total = 0, _change = 0, _give = 0;
    float startingTime = 8;
    float clockHourCycle = 24;
    float clockTimer = 0;
    float clockHours = 0;
    int dayCount = 0;
    float dailyProfit = 0;
    float totalSpent = 0;
    engine::Event<> UpdatePrice;
    static GameManager* instance;
    engine::TextureRef day, sunRise, night, sunSet;
    engine::MaterialRef skyMaterial;
    float timeWaitingDelivery = 12;
    engine::Ref<engine::GameObject> rectWaitingProduct;
    engine::PrefabRef waitingProductForInstantiat;
    int customersServedCount = 0;
    bool cashierPurchased = false;
    engine::Ref<engine::GameObject> PickedObj;
    std::vector<engine::Ref<NpcCustomer>> customersInShop;
    float customerSpawnTimer = 0;
    float spawnInterval = 15;
    float x = 0, y = 0;
    float customerPayment = 0;

    GameManager();
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void CloclCycle();
    void SkyBoxCycle();
    void CustomersPull();
    void CustomersPush(engine::GameObject* customer);
    void OnStoreClosed();
    void EndDay();
    void StartNewDay();
    void ShowDailyReport();
    void IncrementCustomersServed();
    void AddToTotalSpent(float amount);
    void DisableControl();
    void EnableControl();
    engine::Vector3 KillNPC() const;

    // Checkout.
    void RemoveProduct(engine::GameObject* product);
    engine::Vector3 CheckOutPos() const;
    float GetProductPrice(const std::string& name) const;
    void SetTotal(float price);
    void CustomerHandMoney();
    void CustomerUnHandMoney();
    void SetReceied();
    void SetChange(float value);
    void SetGive(float value);
    void ResetChange();
    void ConfermChange();
    void ConfermCard();
    // The till cannot give the change: the customer pays the same total by card.
    void AskForCard();
    void DelayedLeave();
    float WaitingDeliveryTime() const { return timeWaitingDelivery; }

    // Ordering (GameManagerDelivery.cpp).
    void GenerateBuyingProductQuiry(const engine::PrefabRef& product);
    void GenerateBoxProduct(const engine::PrefabRef& product);

    // The unit layout (GameManagerShelves.cpp).
    void AddShelf(ShelfManager* shelf);  // joins the customers' list and the saved layout
    void SaveShelves();
    void LoadShelves();                  // re-creates the units bought in earlier runs
    engine::Vector3 AlignToGround(engine::Vector3 position) const;
    bool ShelfAlreadyExists(engine::Vector3 position) const;

    // The current day clock as the HUD shows it.
    std::string ClockText() const;

private:
    void RefuseChangeFromTill(float wallet);
};
