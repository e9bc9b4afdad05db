/*
 * Turns presses that begin this frame into OnMouseDown calls: OnBeforeUpdate picks the points,
 * Press drops those over the UI, and ObjectUnder finds the object by raycast.
 */
#include "engine/PointerEvents.h"

#include "engine/Physics.h"

namespace engine {

GameObject* PointerEvents::ObjectUnder(glm::vec2 screenPoint) {
    const Camera* cam = Camera::main();
    if (!cam) return nullptr;
    RaycastHit hit;
    // Triggers are ignored, so a trigger volume in front of an object does not swallow the tap,
    // and the ray ends where the camera stops drawing.
    if (!Physics::Raycast(cam->ScreenPointToRay(screenPoint), hit, cam->farClipPlane, Physics::DefaultRaycastLayers,
                          QueryTriggerInteraction::Ignore))
        return nullptr;
    return hit.gameObject();
}

void PointerEvents::Press(glm::vec2 screenPoint) {
    InputState& in = Runtime::Current().input();
    if (in.IsOverUI(screenPoint)) return;
    GameObject* obj = ObjectUnder(screenPoint);
    if (!obj) return;
    // Gathered before the first call, because a handler may add components or destroy some of
    // these; the Refs are checked again below.
    std::vector<Ref<Behaviour>> targets;
    for (const auto& c : obj->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled()) targets.emplace_back(b);
    for (const auto& t : targets)
        if (Behaviour* b = t.get()) b->OnMouseDown();
}

void PointerEvents::OnBeforeUpdate() {
    const InputState& in = Runtime::Current().input();
    bool pressed = false;
    for (const Touch& t : in.touches()) {
        if (t.phase != TouchPhase::Began) continue;
        Press(t.position);
        pressed = true;
    }
    // A mouse that is not also reported as a touch.
    if (!pressed && in.GetMouseButtonDown(0)) Press(in.mousePosition());
}

}  // namespace engine
