// The props' hand controller: a short ray from the camera finds a pickable thing,
// which glows while aimed at and shows the pick-up prompt; the interaction action
// takes it into the hand, the drop action lets it fall, the use action uses it.
// Separate from the shop's own hands (PlayerInteract), which carry boxes and stock.
#pragma once

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "player/InputAction.h"

class Player : public engine::Behaviour {
public:
    int pickableLayerMask = 0;
    engine::Ref<engine::Transform> playerCameraTransform;
    engine::Ref<engine::GameObject> pickUpUI;       // the prompt shown while something can be picked up
    float hitRange = 3;
    engine::Ref<engine::Transform> pickUpParent;    // the hand
    engine::Ref<engine::GameObject> inHandItem;
    InputActionReference interactionInput, dropInput, useInput;
    engine::RaycastHit hit;
    engine::Ref<engine::AudioSource> pickUpSource;

    static inline const char* const kHealthBoosted = "Health boosted by ";

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void PickUp();
    void Drop();
    void Use();
    void AddHealth(int healthBoost);

    // Whether the thing in the hand can be used (the HUD shows USE only then).
    bool CanUse() const;

private:
    void Subscribe(const InputActionReference& action, void (Player::*fn)());
    std::vector<std::pair<InputActionReference, engine::Event<>::Id>> subscriptions_;
};
