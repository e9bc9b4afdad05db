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

// Hides the unpack button when the player walks into its trigger volume.
class OnTriggerUnpack : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> UnpackButton;
    void OnTriggerEnter(engine::Collider& other) override;
};
