/*
 * Finds an object's pickable or usable part by testing its behaviours against the interface, and
 * gives the stock kinds their pick-up and use steps. Both pick-ups first make the body kinematic,
 * so physics does not move the thing while it is held.
 */
#include "player/Pickables.h"

#include "engine/Runtime.h"
#include "player/Player.h"

namespace {

// The first matching behaviour wins, and an object with none gives null.
template <class I>
I* Find(engine::GameObject& obj) {
    for (engine::Behaviour* b : obj.GetComponents<engine::Behaviour>())
        if (auto* i = dynamic_cast<I*>(b)) return i;
    return nullptr;
}

void MakeKinematic(engine::Rigidbody* rb) {
    if (rb) rb->isKinematic = true;
}

}  // namespace

IPickable* PickableOf(engine::GameObject& obj) { return Find<IPickable>(obj); }
IUsable* UsableOf(engine::GameObject& obj) { return Find<IUsable>(obj); }

void PickableItem::Awake() { rb = gameObject().GetComponent<engine::Rigidbody>(); }

engine::GameObject* PickableItem::PickUp() {
    MakeKinematic(rb.get());
    // At the origin with no turn: once parented to the hand it sits exactly there.
    transform().SetPositionAndRotation(engine::Vector3(0), engine::Quaternion(1, 0, 0, 0));
    return &gameObject();
}

void PickalbeObject::Awake() { rb = gameObject().GetComponent<engine::Rigidbody>(); }

engine::GameObject* PickalbeObject::PickUp() {
    MakeKinematic(rb.get());
    return &gameObject();
}

void Food::Use(engine::GameObject* actor) {
    if (Player* p = actor ? actor->GetComponent<Player>() : nullptr) p->AddHealth(healthBoost);
    OnUse.Invoke();
    // Destruction comes last, so the health boost and the OnUse subscribers run before the food is
    // marked to go.
    engine::Destroy(&gameObject());
}

void Weapon::Use(engine::GameObject*) { OnUse.Invoke(); }
