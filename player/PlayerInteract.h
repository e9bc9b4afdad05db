// The player's hands: what the player carries and targets, moving stock between the
// carried box and the targeted shelf section, and the hooks of the first-play guide.
#pragma once

#include "engine/GameObject.h"

class InteractableObjects;

class PlayerInteract : public engine::Behaviour {
public:
    static PlayerInteract* instance;
    engine::Ref<engine::GameObject> pickedObject;  // the carried box
    engine::Ref<engine::GameObject> newtarget;     // this frame's target
    int state = 0;                                 // 1 while carrying
    int firstElements = 1;                         // 0: the guide runs in this run

    void Start() override;
    void OnDestroy() override;

    // The interact button: acts on `newtarget` by its type.
    void IntercatWithObject();
    int clickCounter = 0;

    // One product from the carried box onto the targeted section, and back.
    void PlaceProducts();
    void TakeBackPlacedProducts();

    // Guide hooks.
    static void OnOpenShop();
    static void customerServed();
    static void OnSetPrice();

private:
    InteractableObjects* TargetSection() const;
    InteractableObjects* CarriedBox() const;
};
