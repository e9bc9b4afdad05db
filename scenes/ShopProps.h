// Pieces of the shop scene with a little behaviour of their own: the sliding main door
// that follows its animator, the back room's hinged door and its lock, and the customer
// characters.
#pragma once

#include <string>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"

namespace engine {
class Runtime;
}

namespace scenes {

// Slides the two leaves of a door apart while its animator plays "MainDoorOpen".
class SlidingDoorPose : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> left, right;
    float openOffset = 0.95f;  // metres each leaf moves
    float speed = 2.f;         // fraction of the way per second
    float opening = 0.f;       // 0 closed .. 1 open

    void Update() override;
};

// Adds two glass leaves to the door object and the behaviour that moves them.
void AddSlidingDoor(engine::GameObject& door, const engine::Color& glass);

// A hinged door the player opens and closes with the interact button, its hinge at
// `hinge` (local to `parent`), the leaf reaching `width` to the hinge's left as seen from
// the side it swings to, framed on the wall. The door object is the hinge: it
// carries the interactable (type door), its collider and its highlight; it stays out of
// the navigation mesh, which does not follow it as it turns.
engine::GameObject* AddHingedDoor(const std::string& name, engine::Transform* parent, engine::Vector3 hinge, float yaw,
                                  float width, const engine::Color& leaf);

// On the storage room's entry trigger: the room's door answers the aim only while the
// trigger is shown, which it is once the room is bought; until then the door stays shut.
class StorageEntry : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> door;
    int unlockedLayer = 0;  // the door's layer while it can be opened

    void OnEnable() override;
    void OnDisable() override;
};

// A bobbing marker the first-day guide shows over the thing to do next. Hidden.
class GuideBob : public engine::Behaviour {
public:
    engine::Vector3 base{0};
    void Start() override { base = transform().localPosition(); }
    void Update() override;
};
engine::GameObject* GuideMarker(const std::string& name, engine::Transform* over, engine::Vector3 localPosition);

// The HUD joystick: the engine's joystick model on the HUD's joystick area, with a knob
// that follows the finger.
class HudJoystick : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> knob;
    void Update() override;
};

// Darkens the guide's prompt band while it holds text, so the words read on any view.
class PromptBand : public engine::Behaviour {
public:
    void Update() override;
};

// A customer character for the pool: body, head, the payment props, navigation,
// animation and sound. Returned inactive.
engine::GameObject* BuildCustomer(engine::Runtime& rt, const std::string& name, int look);

}  // namespace scenes
