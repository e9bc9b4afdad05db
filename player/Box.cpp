/*
 * Offers a packed unit for unpacking while the player looks at it. Box::Update casts a ray from
 * the player each frame and keeps canUnpack and the button in step; OnClickUnpack acts on that
 * flag and calls the virtual Unpack, which picks the spawner's method. An OnTriggerUnpack on the
 * box or below it overrules the look test through playerInside. Setup must supply the player
 * first, since Update does nothing without one.
 */
#include "player/Box.h"

#include <glm/glm.hpp>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "player/ShelfSpawner.h"
#include "progression/Toast.h"
#include "content/Tags.h"

namespace {
const char* const kStepAside = "Step aside: the unit needs the room you stand in";
}  // namespace

void Box::Setup(ShelfSpawner* shelfSpawner, engine::Transform* playerTransform) {
    spawner = shelfSpawner;
    player = playerTransform;
    if (unpackButton) unpackButton->SetActive(false);
}

bool Box::PlayerInTheWay() const {
    const OnTriggerUnpack* zone = GetComponentInChildren<OnTriggerUnpack>();
    return zone && zone->playerInside;
}

void Box::Update() {
    if (!player) return;
    if (PlayerInTheWay()) {
        canUnpack = false;  // the trigger hid the button; the look test shows it again outside
        return;
    }
    engine::Vector3 dir = player->forward();
    const float length = glm::length(dir);
    dir = length > 1e-5f ? dir / length : engine::Vector3(0.f);
    engine::RaycastHit hit;
    const bool hitSomething = engine::Physics::Raycast(player->position(), dir, hit, interactionRange, boxLayer,
                                                              engine::QueryTriggerInteraction::Ignore);
    if (hitSomething) {
        if (hit.transform() == &transform() && !canUnpack) {
            if (unpackButton) unpackButton->SetActive(true);
            canUnpack = true;
        }
        return;  // another object in front of the box keeps the button as it is
    }
    // Only a box that showed the button hides it, so one that is not looked at leaves it alone.
    if (canUnpack) {
        if (unpackButton) unpackButton->SetActive(false);
        canUnpack = false;
    }
}

void Box::OnDestroy() {
    if (canUnpack && unpackButton) unpackButton->SetActive(false);  // the HUD's button outlives the box
}

void Box::OnClickUnpack() {
    // Tested again here because a tap can arrive before the next Update clears canUnpack.
    if (PlayerInTheWay()) {
        Toast::Refuse(kStepAside);
        return;
    }
    if (!canUnpack || !spawner) {
        engine::Debug::LogWarning("Cannot unpack, spawner is null or unpack not allowed!");
        return;
    }
    engine::Debug::Log("Unpack button clicked!");
    // The button belongs to the HUD, not to the box: it goes with the box's look.
    if (unpackButton) unpackButton->SetActive(false);
    // Cleared before Unpack so that OnDestroy leaves the button alone if the box is destroyed
    // there.
    canUnpack = false;
    Unpack(*spawner);
}

void Box::Unpack(ShelfSpawner& s) { s.UnpackBox(&gameObject()); }
void BoxFruitRack::Unpack(ShelfSpawner& s) { s.UnpackBoxForRack(&gameObject()); }
void BoxFridge::Unpack(ShelfSpawner& s) { s.UnpackBoxForFridge(&gameObject()); }

void OnTriggerUnpack::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(content::kTagPlayer)) return;
    playerInside = true;
    // Hidden here because Update, while the player is inside, only clears canUnpack.
    if (UnpackButton) UnpackButton->SetActive(false);
}

void OnTriggerUnpack::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().CompareTag(content::kTagPlayer)) playerInside = false;
}
