/*
 * Gives interactables a hidden emissive box as a child and stores it in highLight, so a second run
 * leaves them as they are.
 */
#include "scenes/AimHighlight.h"

#include "engine/Colliders.h"
#include "player/InteractableObjects.h"
#include "scenes/Build.h"

namespace scenes {

namespace {
const engine::Color kShell{1.0f, 0.85f, 0.2f, 0.3f}, kGlow{0.9f, 0.7f, 0.15f, 1};
constexpr float kMargin = 0.03f;  // metres beyond the collider on every side
}  // namespace

void AddAimHighlight(engine::GameObject& obj) {
    auto* io = obj.GetComponent<InteractableObjects>();
    auto* box = obj.GetComponent<engine::BoxCollider>();
    if (!io || !box || io->highLight) return;
    const engine::Vector3 size = box->size() + engine::Vector3(2 * kMargin);
    // Shape takes the middle of the base, so half the height comes off the collider's centre: a
    // collider 1 m high centred at 0.5 gets a shell 1.06 m high, from -0.03 to 1.03.
    engine::GameObject* shell = Shape("AimHighlight", &obj.transform(), engine::MeshKind::Box,
                                      box->center() - engine::Vector3(0, size.y * 0.5f, 0), size, kShell);
    auto* mesh = shell->GetComponent<engine::MeshRenderer>();
    mesh->castShadows = false;
    mesh->material->EnableKeyword("_EMISSION");
    mesh->material->emissionColor = kGlow;
    shell->SetActive(false);
    io->highLight = shell;
}

void AddAimHighlights(engine::Runtime& rt) {
    for (InteractableObjects* io : rt.FindObjectsOfType<InteractableObjects>(true)) AddAimHighlight(io->gameObject());
}

}  // namespace scenes
