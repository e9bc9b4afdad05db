// Every object the player acts on with the interact button: product boxes, shelf
// sections, the cash desk, the store board, doors and the computer. `type` picks the
// role. The desk keeps the customer queue and lays the first customer's goods on the
// counter; boxes and sections hold products in slots and save what they hold.
#pragma once

#include <string>
#include <vector>

#include "core/Enums.h"
#include "engine/Animator.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/UI.h"
#include "player/Interactable.h"

class InteractableObjects : public engine::Behaviour, public Interactable {
public:
    enums::Type type = enums::Type::box;
    enums::State state = enums::State::empty;
    std::vector<engine::Ref<engine::GameObject>> productPlacedBox;
    std::vector<engine::Ref<engine::Transform>> productsPlaceHolderBox;
    engine::PrefabRef _mainProduct;
    engine::Ref<engine::Animation> anim;
    engine::Ref<engine::Animator> animatorDoor;
    std::vector<engine::Ref<engine::Transform>> productsPlaceHolderDesk;
    std::vector<engine::Ref<engine::Transform>> customerPlaceHolderDesk;
    std::vector<engine::Ref<engine::GameObject>> customersDesk;
    engine::Ref<engine::Transform> camPoseCashier;
    engine::Ref<engine::GameObject> targetCustomer;
    engine::Ref<engine::Transform> checkOutPose;
    engine::Ref<engine::GameObject> cardOnCashier;
    engine::Ref<engine::GameObject> PanelShop;
    std::vector<engine::Ref<engine::GameObject>> productPlacedShelf;
    std::vector<engine::Ref<engine::Transform>> productsPlaceHolderShelf;
    engine::Ref<engine::GameObject> highLight;
    engine::Ref<engine::GameObject> throwBtn;
    engine::Ref<engine::Text> priceTag;
    engine::Ref<engine::Image> icon;
    bool isFridge = false;
    engine::Ref<engine::GameObject> CanvasEmptyCalculator;
    static InteractableObjects* instance;  // the store board

    // Interactable.
    void Interact() override;
    void UnInteract() override;
    engine::Transform* GetTransform() override { return camPoseCashier.get(); }
    enums::Type GetInteractableType() override { return type; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void InteractPc();
    void BoardInteract();
    void OpenTheStore();
    void CloseTheStore();
    void OpenBox();
    void CloseBox();
    void Open();
    void Close();
    bool doorOpen() const { return doorOpen_; }

    // The desk.
    void AddCustomerToCashier(engine::GameObject* customer);
    void UpdateCustomerPosition();
    void DealingWithCustomer();
    void RotateToLookAT();
    void HideCard();

    // Stock.
    enums::State GetInteractableState();
    void PlaceTheProductOnTheShelf(engine::GameObject* product);
    void PlaceTheProductOnTheBox(engine::GameObject* product);
    void SaveProducts();
    void LoadAndGenerateProduct();
    std::string LoaldProductName();
    int LoaldProductCount();
    void UpdateProductPrice();

    // What a full section says when it refuses a product.
    static inline const std::string kShelfFull = "Shelf is full!";

private:
    bool FridgeTestPasses() const;
    static bool CarriedBoxHasGoods();
    bool doorOpen_ = false;
    engine::Event<>::Id priceSubscription_ = 0;
};

// The saved-content keys of a box or section.
std::string ProductKey(int id);
std::string CountKey(int id);
