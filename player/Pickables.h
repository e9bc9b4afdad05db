// What the props' hand controller (`Player`) works on: things that can be picked up
// (`IPickable`) and things in the hand that can be used (`IUsable`), with the stock
// kinds: an item that lands exactly in the hand, an object that keeps its place in the
// world, food that is eaten, a weapon that is swung, and a plain item marker.
#pragma once

#include "engine/Colliders.h"
#include "engine/Event.h"
#include "engine/GameObject.h"

class IPickable {
public:
    virtual ~IPickable() = default;
    virtual bool KeepWorldPosition() const = 0;
    // Prepares the thing for the hand and returns the object to hold.
    virtual engine::GameObject* PickUp() = 0;
};

class IUsable {
public:
    virtual ~IUsable() = default;
    virtual void Use(engine::GameObject* actor) = 0;
};

// Lands at the hand's own pose.
class PickableItem : public engine::Behaviour, public IPickable {
public:
    bool keepWorldPosition = false;
    engine::Ref<engine::Rigidbody> rb;

    void Awake() override;
    bool KeepWorldPosition() const override { return keepWorldPosition; }
    engine::GameObject* PickUp() override;
};

// Stays where it was in the world when it is taken into the hand.
class PickalbeObject : public engine::Behaviour, public IPickable {
public:
    bool keepWorldPosition = true;
    engine::Ref<engine::Rigidbody> rb;

    void Awake() override;
    bool KeepWorldPosition() const override { return keepWorldPosition; }
    engine::GameObject* PickUp() override;
};

class Food : public engine::Behaviour, public IUsable {
public:
    engine::Event<> OnUse;
    int healthBoost = 1;

    void Use(engine::GameObject* actor) override;
};

class Weapon : public engine::Behaviour, public IUsable {
public:
    engine::Event<> OnUse;

    void Use(engine::GameObject* actor) override;
};

// Marks an object as an item; it has no behaviour of its own.
class Item : public engine::Behaviour {};

// The pickable and usable parts of an object, or null.
IPickable* PickableOf(engine::GameObject& obj);
IUsable* UsableOf(engine::GameObject& obj);
