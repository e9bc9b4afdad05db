// The stock order: the cart, paying for it from the wallet, and the queue of paid
// units, each delivered as a box after the store manager's delivery time (or at once
// for energy). One per scene, reached through `Instance`.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/UI.h"
#include "progression/CartItem.h"

class CartManager : public engine::Behaviour {
public:
    static constexpr int kInstantSpawnEnergy = 6;

    static CartManager* Instance;
    engine::Ref<engine::Text> cartDetailsText;
    engine::Ref<engine::Text> totalPriceText;
    engine::Ref<engine::Button> instantSpawnButton;
    engine::Ref<engine::Button> buyButton;
    engine::Ref<engine::GameObject> aDEnergyBtns;  // instant-delivery buttons, shown while delivering
    std::vector<CartItem> cartItems;                // in the order products were first added
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> audioClip;
    std::deque<CartItem> purchaseQueue;             // paid units waiting for delivery
    std::optional<CartItem> currentProcessingItem;  // the unit whose delivery time runs

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void AddToCart(const std::string& productName, const engine::PrefabRef& productPrefab, float price);
    void RemoveFromCart(const std::string& productName);
    void UpdateCartUI();
    void OnBuyBtn();
    engine::Routine HandlePurchase();
    engine::Routine ProcessQueue();
    void ClearCart();
    void HandleInstantSpawn();
    engine::Routine InstSpawn();

    // The cart's item for a product, or null.
    const CartItem* Find(const std::string& productName) const;
    int QuantityOf(const std::string& productName) const;
    // Price x quantity over the cart, rounded to cents: what a purchase charges.
    float CartSum() const;
    bool IsDelivering() const;

private:
    CartItem* FindItem(const std::string& productName);
    void StartProcessQueue();
    engine::RoutineHandle processRoutine_;
};
