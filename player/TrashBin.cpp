#include "player/TrashBin.h"

#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "player/PlayerInteract.h"

void TrashBin::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* body = collision.rigidbody ? &collision.rigidbody->gameObject() : collision.gameObject;
    if (!body) return;
    const bool tutorialBox = body->name == "CardboardBox_20x20x10Tutorial";  // read before it goes
    if (body->CompareTag("Box")) engine::Destroy(body);                        // its products are its children
    if (tutorialBox) PlayerInteract::OnBinTrigger();
}
