// A packed shelf unit waiting at the delivery spot. While the player looks at it from
// within reach its unpack button shows; a tap on the button has the spawner replace
// the box with the unit. The three kinds differ only in the unpack they ask for.
#pragma once

#include "engine/GameObject.h"
#include "engine/Transform.h"

class ShelfSpawner;

class Box : public engine::Behaviour {
public:
    engine::Ref<ShelfSpawner> spawner;
    bool canUnpack = false;
    engine::Ref<engine::GameObject> unpackButton;
    float interactionRange = 2;
    engine::Ref<engine::Transform> player;  // origin and direction of the look test
    int boxLayer = ~0;

    void Setup(ShelfSpawner* shelfSpawner, engine::Transform* playerTransform);
    void Update() override;
    void OnDestroy() override;
    void OnClickUnpack();
    // The player stands where the unit would go.
    bool PlayerInTheWay() const;

protected:
    virtual void Unpack(ShelfSpawner& s);
};

class BoxFruitRack : public Box {
protected:
    void Unpack(ShelfSpawner& s) override;
};

class BoxFridge : public Box {
protected:
    void Unpack(ShelfSpawner& s) override;
};

// On a trigger volume around a packed box, the ground its unit will take: while the
// player stands in it the unpack button is hidden and unpacking is refused, so a unit
// never stands up around the player. Stepping out lets the look test show it again.
class OnTriggerUnpack : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> UnpackButton;
    bool playerInside = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
