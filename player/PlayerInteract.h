// The player's hands: the targeting ray from the centre of the view, the highlight and
// the HUD buttons that follow it, the interact button's dispatch, carrying and throwing
// boxes, stocking shelves, working the cash desk, and the first-play guide's steps
// (PlayerInteractGuide.cpp).
#pragma once

#include <memory>
#include <vector>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/UI.h"

class InteractableObjects;

class PlayerInteract : public engine::Behaviour {
public:
    int targetLayer = engine::Physics::AllLayers;  // layers the targeting ray can hit
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Transform> camHolder;
    float rayDistance = 2;
    engine::RaycastHit hit;
    float throwForce = 10;
    engine::Ref<engine::Transform> placeHolder;     // where a carried box sits
    engine::Ref<engine::GameObject> pickedObject;   // the carried box
    int clickCounter = 0;
    int state = 0;                                  // 1 while carrying
    engine::Ref<engine::GameObject> newtarget;      // this frame's target
    engine::Ref<engine::GameObject> oldtarget;      // the target holding the highlight
    // The guide's arrows, prompt line and tick mark.
    engine::Ref<engine::GameObject> boxArrow, arrowShelf, arrowBin, arrowShelfPrice, arrowOpenShop, arrowCashCounter,
        arrowBuyingPc, arrowStockalso;
    engine::Ref<engine::Text> textfield;
    engine::Ref<engine::GameObject> tick;
    engine::Ref<engine::GameObject> player;         // the body with the movement controller
    engine::Ref<engine::Transform> binLocation, shelfLocation, openShopLocation, cashCounterLocation;
    engine::Ref<engine::GameObject> LeaveCashCounterBtn;
    engine::Ref<engine::GameObject> shopOpenCanvas, cashCounters, pcProducts;
    engine::Ref<engine::AudioSource> objectiveAudioSc;
    std::vector<std::shared_ptr<engine::AudioClip>> objectiveAudioClips;
    engine::Ref<engine::Transform> playerPositionCashCounter;
    int firstElements = 0;                          // 0: the guide runs in this run
    int guideStep = 0;                              // the last guide step started (1 to 8), 0: none yet
    static PlayerInteract* instance;

    PlayerInteract();
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Controls.
    void IntercatWithObject();
    void ThrowPickedObject();
    void UnFocusCam();
    void PickUpObject();
    void FocusCam();
    engine::Routine Unfocus();
    void PlaceProducts();
    void TakeBackPlacedProducts();
    void camValue();
    void camSetValue();

    // Guide hooks.
    static void OnBinTrigger();
    static void OnSetPrice();
    static void OnOpenShop();
    static void customerServed();
    // What starts guide step 1 to 8 (empty for another number).
    static const char* GuideTrigger(int step);

    bool atDesk() const { return atDesk_; }
    // Turns the body towards a point and tilts the camera onto it (scripts and tests).
    void AimAt(const engine::Vector3& point);

private:
    InteractableObjects* TargetSection() const;
    InteractableObjects* CarriedBox() const;
    void Target();
    bool CastAim(engine::RaycastHit& out) const;
    void FollowButtonTable(InteractableObjects& target);
    void FacePoint(const engine::Transform* point);

    // The first-day guide (PlayerInteractGuide.cpp).
    void GuideBoxPickedUp();
    void GuideEmptyBoxAtShelf();
    void GuideSectionFull(const InteractableObjects& full);
    InteractableObjects* StockedSection() const;
    void GuideBin();
    void GuidePrice();
    void GuideOpenShop();
    void GuideDesk();
    void GuideServed();
    void GuideDeliveredBox();
    void Prompt(const char* text);
    void PlayClip(std::size_t index, bool evenWithoutEnoughClips = false);
    void Show(const engine::Ref<engine::GameObject>& obj, bool shown);
    void RegisterGuideSteps();
    void HideGuide();
    void StepNow(int step);
    void StepLater(int step);
    void PointPriceArrowAtStock();

    bool atDesk_ = false;
    bool emptyBoxDelayPending_ = false;
};
