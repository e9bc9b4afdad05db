/*
 * Two reactions to bodies touching a zone: one takes customers out of the game, the other eases a
 * door between its open and closed scale while the player stands in its trigger.
 */
#include "core/DoorTrigger.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "content/Tags.h"

void KillNPC::Remove(engine::GameObject& body) {
    GameManager* gm = GameManager::instance;
    if (!gm || !body.CompareTag(content::kTagNpc)) return;
    auto it = std::find_if(gm->customers.begin(), gm->customers.end(), [&](const auto& c) { return c.get() == &body; });
    // Only listed customers are destroyed, so a second contact after the removal does nothing.
    if (it == gm->customers.end()) return;
    gm->customers.erase(it);
    engine::Destroy(&body);
}

void KillNPC::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject) Remove(*collision.gameObject);
}

void KillNPC::OnTriggerEnter(engine::Collider& other) { Remove(other.gameObject()); }

void DoorTrigger::Start() {
    if (!door) {
        engine::Debug::LogError("Door is not assigned!");
        return;
    }
    ready_ = true;
}

void DoorTrigger::Update() {
    if (!ready_ || !door) return;
    const engine::Vector3 goal = isPlayerInTrigger ? openScale : closedScale;
    // The share of the remaining way covered this frame: speed 5 over 0.02 s gives a tenth. The
    // cap at 1 keeps a long frame from overshooting the goal.
    const float t = std::clamp(engine::Time::deltaTime() * scaleSpeed, 0.f, 1.f);
    const engine::Vector3 cur = door->localScale();
    door->SetLocalScale(cur + (goal - cur) * t);
}

void DoorTrigger::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag(content::kTagPlayer)) isPlayerInTrigger = true;
}

void DoorTrigger::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag(content::kTagPlayer)) isPlayerInTrigger = false;
}
