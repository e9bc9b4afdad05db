// The objectives after the first day. At shop level 2 the licence objective leads the
// player through the shop screen to the first product licence (its pointers move from
// button to button); 60 s after that the rack objective leads to buying a rack and
// unpacking its big box. Progress lives in saved flags, so it survives restarts; only the
// level-2 announcement is shown again at each scene start while the licence is not done.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/Guide.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/UI.h"

class ObjectivesRest : public engine::Behaviour {
public:
    static inline const char* const kLicenceObjective = content::guide::kLicenceObjective;
    static inline const char* const kRackObjective = content::guide::kRackObjective;
    static inline const char* const kRackDelivered = content::guide::kRackDelivered;
    static inline const char* const kPickRack = content::guide::kPickRack;
    static constexpr float kRackObjectiveDelay = 60.f;  // game seconds from the licence to the rack
    static constexpr float kPickRackDelay = 10.f;
    static constexpr float kRackMoneyNeeded = 200.f;

    engine::Ref<engine::GameObject> objectivesBox;
    engine::Ref<engine::Text> objectiveText;
    engine::Ref<engine::GameObject> shopBtnNav, licenseBtnNav, licensePurchaseBtnNav, productAlertNav, furnitureBtnNav,
        rackBuyBtnNav, NavBigBox;
    engine::Ref<engine::GameObject> shopBtn, furnitureBtn;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<std::shared_ptr<engine::AudioClip>> audioClip;  // clips 0 to 4
    bool audioPlayed = false;  // the level-2 announcement was made in this scene
    static ObjectivesRest* instance;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void OnClickShopBtn();
    void OnClickLicenseBtn();
    void OnClickLicensePurchaseBtn();
    void OnClickProductBtn();
    void OnClickFurnitureBtn();
    // The rack's buy button: the purchase counts as delivered when the money was there.
    void OnClickFurnitureBuyBtn();
    // The same, told by the purchase itself whether the rack was delivered: a purchase
    // refused for another reason (a box already waiting) says nothing of a delivery.
    void OnClickFurnitureBuyBtn(bool delivered);
    void TurnBigBoxNavOff();
    void BuyShelf();
    void NextStepPickShelf();

private:
    void Show(const engine::Ref<engine::GameObject>& obj, bool shown);
    void Say(const char* text);  // shows the objective box with the text
    void ClearObjective();
    void PlayClip(std::size_t index);
    static bool LicenceDone();
    static bool RackBought();
    static bool BigBoxDone();
};
