/*
 * Destroys a box-tagged body that hits the bin and tells PlayerInteract when the body carries the
 * tutorial box's name.
 */
#include "player/TrashBin.h"

#include "content/Boxes.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "player/PlayerInteract.h"
#include "content/Tags.h"

void TrashBin::OnCollisionEnter(const engine::Collision& collision) {
    // The rigidbody's object is preferred because the collider hit may belong to a child.
    engine::GameObject* body = collision.rigidbody ? &collision.rigidbody->gameObject() : collision.gameObject;
    if (!body) return;
    const bool tutorialBox = body->name == content::kTutorialBoxName;  // read before it goes
    if (body->CompareTag(content::kTagBox)) engine::Destroy(body);                        // its products are its children
    if (tutorialBox) PlayerInteract::OnBinTrigger();
}
