// Small scene pieces of the shop: the exit volume that removes customers, the
// automatic door that opens for the player, and the main door marker.
#pragma once

#include "engine/GameObject.h"

// On a collider at the exit: a customer that bumps into it is removed for good.
class KillNPC : public engine::Behaviour {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Remove(engine::GameObject& body);
};

// On a trigger volume beside a door: the door shrinks open while the player is inside.
class DoorTrigger : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> door;
    engine::Vector3 openScale{1, 0, 1};
    engine::Vector3 closedScale{1, 1.6648f, 1};
    float scaleSpeed = 2;
    bool isPlayerInTrigger = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool ready_ = false;
};

// Marks the shop's main door; the store board drives its animator.
class Door : public engine::Behaviour {};
