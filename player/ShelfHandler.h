// The shelf mover: a finger held on a unit for a few seconds picks it up; it is carried
// at arm's length, turned in 45-degree steps and dropped where the floor belongs to the
// shop and nothing is in the way. Where each unit was dropped is saved under its object
// name and applied again at start.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/UI.h"

namespace engine {
class Rigidbody;
}

class ShelfHandler : public engine::Behaviour {
public:
    static ShelfHandler* instance;

    engine::MaterialRef highlightMaterial, validPlacementMaterial, invalidPlacementMaterial;
    engine::Ref<engine::GameObject> selectedShelf;
    bool isHoldingShelf = false;
    engine::Ref<engine::Rigidbody> shelfRigidbody;
    float interactionRange = 3;
    engine::Ref<engine::GameObject> rotateButton, dropButton;
    engine::Ref<engine::Transform> player;  // the main camera, taken on the first frame
    bool isRotatingShelf = false;
    float rotationSpeed = 300;  // degrees per second of a turn
    float holdDuration = 7;     // seconds a finger stays on a unit to pick it
    bool isTouchingScreen = false;
    engine::Ref<engine::GameObject> HoldShelfText;
    engine::Ref<engine::Image> fillerImage;
    float currentHoldTime = 0;
    bool placementValid = false;  // the carried unit may be dropped where it stands

    static constexpr float kSettleSeconds = 1.5f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnClickDropButton() { PlaceShelf(); }
    void RotateShelf();
    void PickShelf(engine::GameObject& shelf);
    void PlaceShelf();
    void SaveShelfPositionAndRotation(engine::GameObject& shelf);
    void LoadShelfPositionAndRotation();

    // The unit (tagged "Shelf") a collider belongs to, or null.
    static engine::GameObject* UnitOf(engine::GameObject* part);
    // A name no other unit has: `base`, else `base` with "_2", "_3" ... Units that must
    // keep their own saved poses are named with it, in the same order at every start.
    static std::string UniqueShelfName(const std::string& base);

private:
    void HoldCheck(float dt);
    void ResetRing();
    void Say(const char* text);
    void Carry(float dt);
    void Turn(float dt);
    bool PlacementValid() const;
    void ShowLook(const engine::MaterialRef& material);
    bool OwnPart(const engine::GameObject* obj) const;
    engine::Vector3 CarryGoal() const;

    std::vector<std::pair<engine::Ref<engine::MeshRenderer>, engine::MaterialRef>> originalMaterials_;
    engine::Vector3 velocity_{0};
    engine::Quaternion turnTarget_{1, 0, 0, 0};
    engine::Vector3 localCentre_{0}, halfExtents_{0};
    float freezeIn_ = -1;  // seconds until the dropped unit is frozen; below 0: none waiting
};
