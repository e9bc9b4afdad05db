#include "scenes/HeldBoxHands.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "player/PlayerInteract.h"
#include "scenes/CharacterBody.h"

namespace scenes {

namespace {

using engine::Color;
using engine::MeshKind;
using engine::Vector3;

const Color kSkin{0.93f, 0.74f, 0.60f, 1};
const Color kSleeve{0.16f, 0.62f, 0.46f, 1};  // the shop's uniform green

// Shows the hands while the carrier holds something.
class HandsWhileCarrying : public engine::Behaviour {
public:
    engine::Ref<PlayerInteract> carrier;
    engine::Ref<engine::GameObject> hands;
    void LateUpdate() override {
        const bool carrying = carrier && carrier->pickedObject;
        if (hands && hands->activeSelf() != carrying) hands->SetActive(carrying);
    }
};

void Add(engine::GameObject& obj, MeshKind kind, Vector3 center, Vector3 size, const Color& color) {
    AddMesh(obj, kind, center, size, color)->castShadows = false;  // they would only shade the box they hold
}

// A forearm from below the view up to the hand on the box's side; `side` -1 is the left.
void Hand(engine::GameObject& parent, float side) {
    engine::GameObject* arm = engine::GameObject::Create(side < 0 ? "LeftHand" : "RightHand", &parent.transform());
    // The hand over the rim of the box's side near its front, where the view sees it;
    // the forearm leans back, down and out towards the body.
    arm->transform().SetLocalPosition({side * 0.30f, 0.25f, -0.1f});
    arm->transform().SetLocalRotation(glm::angleAxis(glm::radians(62.f), Vector3(1, 0, 0)) *
                                      glm::angleAxis(glm::radians(side * 25.f), Vector3(0, 0, 1)));
    Add(*arm, MeshKind::Hand, {side * -0.01f, 0.06f, 0}, {0.06f, 0.13f, 0.1f}, kSkin);
    Add(*arm, MeshKind::Limb, {0, -0.14f, 0}, {0.075f, 0.28f, 0.075f}, kSkin);
    Add(*arm, MeshKind::Limb, {0, -0.42f, 0}, {0.095f, 0.3f, 0.095f}, kSleeve);
}

}  // namespace

void BuildHeldBoxHands(engine::GameObject& boxPlace, PlayerInteract& carrier) {
    engine::GameObject* hands = engine::GameObject::Create("HeldBoxHands", &boxPlace.transform());
    Hand(*hands, -1.f);
    Hand(*hands, 1.f);
    hands->SetActive(false);
    auto* show = boxPlace.AddComponent<HandsWhileCarrying>();
    show->carrier = &carrier;
    show->hands = hands;
}

}  // namespace scenes
