// Sells shelf units: a purchase leaves the kind's packed box at the delivery spot, and
// unpacking it puts the unit in the box's place, on the customers' list and in the
// saved layout. One per scene; it must exist before the store manager restores the
// layout, which re-creates bought units through SpawnUnit.
#pragma once

#include <memory>
#include <string>

#include "content/ShelfUnits.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Transform.h"

class ShelfManager;

class ShelfSpawner : public engine::Behaviour {
public:
    engine::PrefabRef boxPrefab, boxRackPrefab, boxFridgePrefab;      // packed boxes
    engine::PrefabRef shelfPrefab, fruitRackPrefab, FridgePrefab;     // units
    engine::Ref<engine::Transform> spawnLocation;
    engine::Ref<engine::GameObject> spawnedBox, spawnedRackBox;       // waiting to be unpacked
    engine::Ref<engine::Transform> player;                            // handed to each packed box
    engine::Ref<engine::GameObject> unpackButton;                     // the HUD's, handed to each box
    static ShelfSpawner* instance;
    float totalPrice = 0;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> audioClip;                     // refusal sound

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnBuyShelf();
    void OnBuyFruitRack();
    void OnBuyFridge();
    // Buys the unit of a kind string; false when refused (the reason is on the toast).
    bool Buy(const std::string& kind);
    // Why a unit of this kind cannot be bought now, or empty when it can.
    std::string WhyNotBuy(const std::string& kind) const;

    engine::PrefabRef GetShelfPrefabByType(const std::string& shelfType) const;
    void UnpackBox(engine::GameObject* box);
    void UnpackBoxForRack(engine::GameObject* box);
    void UnpackBoxForFridge(engine::GameObject* box);
    // The HUD's unpack button: unpacks the packed box the player looks at.
    void OnUnpackButton();

    // A copy of the kind's unit template at a pose, marked as a bought unit and named
    // uniquely by its place in the store manager's list; null without a template.
    ShelfManager* SpawnUnit(const std::string& kind, const engine::Vector3& position,
                            const engine::Quaternion& rotation);

    // The kind string of a packed box's unit.
    static const char* KindOfBox(const engine::GameObject& box);

    engine::Ref<engine::GameObject>& Slot(content::PackedSlot slot);
    const engine::Ref<engine::GameObject>& Slot(content::PackedSlot slot) const;

private:
    engine::PrefabRef BoxPrefabOf(const std::string& kind) const;
    engine::GameObject* Deliver(const content::ShelfUnitKind& kind);
    engine::Vector3 FreeSpot() const;
    // Paid-for boxes outlive a restart: the waiting ones are saved and set out again.
    void SavePending() const;
    void RestorePending();
    void Unpack(engine::GameObject* box, const std::string& kind);
};
