/*
 * Casts a ray each frame while the hand is empty and keeps the result in `hit`, which PickUp and
 * Drop then read. The input actions call PickUp, Drop and Use through subscriptions made in Start
 * and removed in OnDestroy.
 */
#include "player/Player.h"

#include "engine/Log.h"
#include "player/Highlight.h"
#include "player/Pickables.h"

namespace {

void SetGlow(const engine::RaycastHit& h, bool on) {
    if (engine::GameObject* obj = h.gameObject())
        if (auto* glow = obj->GetComponent<Highlight>()) glow->ToggleHighlight(on);
}

}  // namespace

void Player::Subscribe(const InputActionReference& action, void (Player::*fn)()) {
    if (!action) return;
    engine::Ref<Player> self = this;
    subscriptions_.emplace_back(action, action->performed.Add([self, fn] {
        // The reference is tested because the action can outlive this object.
        if (self) (self.get()->*fn)();
    }));
}

void Player::Start() {
    Subscribe(interactionInput, &Player::PickUp);
    Subscribe(dropInput, &Player::Drop);
    Subscribe(useInput, &Player::Use);
}

void Player::OnDestroy() {
    for (auto& [action, id] : subscriptions_) action->performed.Remove(id);
    subscriptions_.clear();
}

void Player::Update() {
    // Last frame's glow and prompt go off before the new ray, so a target no longer aimed at does
    // not stay lit.
    if (hit.collider) {
        SetGlow(hit, false);
        if (pickUpUI) pickUpUI->SetActive(false);
    }
    if (inHandItem || !playerCameraTransform) return;
    const engine::Transform& cam = *playerCameraTransform;
    if (engine::Physics::Raycast(cam.position(), cam.forward(), hit, hitRange, pickableLayerMask)) {
        SetGlow(hit, true);
        if (pickUpUI) pickUpUI->SetActive(true);
    } else {
        // Clearing the hit stops PickUp from taking something the player has looked away from.
        hit = {};
    }
}

void Player::PickUp() {
    engine::GameObject* target = hit.gameObject();
    if (!target || inHandItem) return;
    IPickable* pickable = PickableOf(*target);
    if (!pickable) return;
    if (pickUpSource) pickUpSource->Play();
    engine::GameObject* item = pickable->PickUp();
    if (!item) return;
    // Set only once PickUp returns an object; from then on Update skips the ray, which keeps `hit`
    // on this item for Drop.
    inHandItem = item;
    item->transform().SetParent(pickUpParent.get(), pickable->KeepWorldPosition());
}

void Player::Drop() {
    if (!inHandItem) return;
    inHandItem->transform().SetParent(nullptr, true);
    inHandItem = nullptr;
    // The ray stands still while something is held, so the stored hit is the item.
    if (engine::Rigidbody* rb = hit.rigidbody()) rb->isKinematic = false;
}

void Player::Use() {
    if (!inHandItem) return;
    if (IUsable* usable = UsableOf(*inHandItem)) usable->Use(&gameObject());
}

bool Player::CanUse() const { return inHandItem && UsableOf(*inHandItem); }

void Player::AddHealth(int healthBoost) { engine::Debug::Log(kHealthBoosted + std::to_string(healthBoost)); }
