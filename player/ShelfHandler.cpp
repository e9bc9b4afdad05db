/*
 * Lets the player move shelf units, as a small state machine stepped once per frame. Update runs
 * one of three steps: a hold timer while the hands are empty, carrying once a unit is picked, or a
 * turn, which suspends carrying until it ends. PickShelf fills the state the later steps share:
 * the selected unit, its original materials, its body and the box used for placement tests.
 * PlaceShelf undoes the pick, saves the pose under the unit's object name and starts a countdown
 * in Update that freezes the body and rebuilds the navigation mesh.
 */
#include "player/ShelfHandler.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "content/Expansions.h"
#include "core/SavedKeys.h"
#include "engine/Colliders.h"
#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "player/ShelfManager.h"

using engine::GameObject;
using engine::Quaternion;
using engine::SavedState;
using engine::Vector3;

ShelfHandler* ShelfHandler::instance = nullptr;

namespace {

// The order matters: saving and loading address these by index, 0 to 2 for position and 3 to 6 for
// rotation with w last.
constexpr const char* kPoseParts[7] = {"_posX", "_posY", "_posZ", "_rotX", "_rotY", "_rotZ", "_rotW"};
constexpr float kSmoothTime = 0.1f;
constexpr float kTurnDegrees = 45.f;

std::string PoseKey(const std::string& name, int part) { return SavedKeys::ShelfPoseKey(name, kPoseParts[part]); }

// A critically damped spring towards the goal (no speed limit).
Vector3 SmoothDamp(Vector3 current, Vector3 goal, Vector3& velocity, float smoothTime, float dt) {
    const float omega = 2.f / smoothTime, x = omega * dt;
    // Approximates e^-x by a polynomial. With smoothTime 0.1 and dt 0.02, omega is 20, x is 0.4
    // and exp about 0.67; from rest, a gap of 1 shrinks to 1.4 * 0.67, about 0.94, in that frame.
    const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 change = current - goal;
    const Vector3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    Vector3 out = goal + (change + temp) * exp;
    // Never overshoot the goal.
    if (glm::dot(goal - current, out - goal) > 0) {
        out = goal;
        // With out already set to the goal this zeroes the velocity, so the next frame starts from
        // rest; the max keeps a zero dt from dividing by zero.
        velocity = (out - goal) / std::max(dt, 1e-6f);
    }
    return out;
}

float AngleBetween(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative are the same rotation, hence the abs; the min keeps rounding
    // just above 1 from making acos return NaN.
    const float d = std::min(1.f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.f * std::acos(d));
}

// The first finger still on the screen (one lifted this frame is not), or null.
const engine::Touch* FirstFinger() {
    for (const engine::Touch& t : engine::Input::state().touches())
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) return &t;
    return nullptr;
}

// Where the pointer (a finger, or the held mouse button) rests on the screen, if anywhere.
bool PointerDown(glm::vec2& at) {
    if (const engine::Touch* t = FirstFinger()) {
        at = t->position;
        return !engine::Input::IsPointerOverUI(t->fingerId);
    }
    if (!engine::Input::GetMouseButton(0)) return false;
    // A captured pointer has no useful position of its own, so the centre of the screen stands in
    // for it.
    at = engine::Input::state().pointerCaptured()
             ? glm::vec2(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f)
             : engine::Input::mousePosition();
    return !engine::Input::IsPointerOverUI();
}

// Unlike PointerDown this ignores the UI, so a finger resting on a button still counts as touching
// while a unit is carried.
bool FingerDown() { return FirstFinger() || engine::Input::GetMouseButton(0); }

}  // namespace

void ShelfHandler::Awake() {
    // The first handler to wake keeps the slot, and OnDestroy clears it only for that same one, so
    // destroying a later handler leaves it intact.
    if (!instance) instance = this;
}

void ShelfHandler::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ShelfHandler::Start() {
    LoadShelfPositionAndRotation();
    if (rotateButton) rotateButton->SetActive(false);
    if (dropButton) dropButton->SetActive(false);
    if (HoldShelfText) HoldShelfText->SetActive(false);
    ResetRing();
    if (engine::Camera* cam = engine::Camera::main()) player = &cam->transform();
}

GameObject* ShelfHandler::UnitOf(GameObject* part) {
    // A collider may sit on a child of the unit, so the parents are climbed until one has both the
    // tag and a ShelfManager; a null part falls straight through to null.
    for (engine::Transform* t = part ? &part->transform() : nullptr; t; t = t->parent())
        if (t->gameObject().CompareTag(content::kTagShelf) && t->gameObject().GetComponent<ShelfManager>())
            return &t->gameObject();
    return nullptr;
}

std::string ShelfHandler::UniqueShelfName(const std::string& base) {
    auto taken = [](const std::string& name) {
        for (ShelfManager* unit : engine::FindObjectsOfType<ShelfManager>(true))
            if (unit->gameObject().name == name) return true;
        return false;
    };
    if (!taken(base)) return base;
    for (int n = 2;; ++n)
        if (!taken(base + "_" + std::to_string(n))) return base + "_" + std::to_string(n);
}

void ShelfHandler::Update() {
    const float dt = engine::Time::deltaTime();
    // Fires once: the countdown is tested before it is reduced, and after crossing below 0 it
    // stays there until PlaceShelf sets it again.
    if (freezeIn_ >= 0 && (freezeIn_ -= dt) < 0) {
        if (shelfRigidbody) shelfRigidbody->isKinematic = true;
        engine::NavMesh::Rebuild();  // customers walk round the unit where it now stands
    }
    // Turning is checked first because the unit is still held during a turn; Carry resumes by
    // itself when the turn ends.
    if (isRotatingShelf) Turn(dt);
    else if (isHoldingShelf) Carry(dt);
    else HoldCheck(dt);
}

// The line under the ring: what the hold does, or why the unit may not be dropped.
void ShelfHandler::Say(const char* text) {
    if (!HoldShelfText) return;
    HoldShelfText->SetActive(text != nullptr);
    if (auto* t = HoldShelfText->GetComponent<engine::Text>(); t && text) t->text = text;
}

void ShelfHandler::ResetRing() {
    currentHoldTime = 0;
    // While a unit is held the text line belongs to Carry, so only the ring is cleared.
    if (!isHoldingShelf) Say(nullptr);
    if (fillerImage) {
        fillerImage->fillAmount = 0;
        fillerImage->gameObject().SetActive(false);
    }
}

void ShelfHandler::HoldCheck(float dt) {
    engine::Camera* cam = engine::Camera::main();
    glm::vec2 at;
    // Every early exit goes through ResetRing, so the hold must be unbroken: one frame off a unit,
    // over the UI or out of range starts the count again from 0.
    if (!cam || !player || !PointerDown(at)) return ResetRing();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(at), hit, engine::Physics::Infinity,
                                  engine::Physics::AllLayers, engine::QueryTriggerInteraction::Ignore))
        return ResetRing();
    GameObject* unit = UnitOf(hit.gameObject());
    if (!unit || glm::distance(unit->transform().position(), player->position()) > interactionRange) return ResetRing();
    currentHoldTime += dt;
    Say("Keep holding to move the unit");
    if (fillerImage) {
        fillerImage->gameObject().SetActive(true);
        // With holdDuration 7, the ring is half full after 3.5 seconds.
        fillerImage->fillAmount = std::min(1.f, currentHoldTime / holdDuration);
    }
    if (currentHoldTime >= holdDuration) {
        PickShelf(*unit);
        ResetRing();
    }
}

void ShelfHandler::PickShelf(GameObject& shelf) {
    selectedShelf = &shelf;
    originalMaterials_.clear();
    // Must run before ShowLook, or the highlight would be recorded as the original material and
    // put back on dropping.
    for (engine::MeshRenderer* r : shelf.GetComponentsInChildren<engine::MeshRenderer>(true))
        originalMaterials_.emplace_back(r, r->material);
    ShowLook(highlightMaterial);
    shelfRigidbody = shelf.GetComponent<engine::Rigidbody>();
    if (shelfRigidbody) shelfRigidbody->isKinematic = true;
    shelf.layer = engine::layers::IgnoreCollision;
    // The box the placement test checks: every collider of the unit, in its own frame.
    const engine::Transform& t = shelf.transform();
    // Starts inside out so that the first box sets both corners; if no solid box is found, lo
    // stays above hi and the extents collapse to a point below.
    Vector3 lo(1e9f), hi(-1e9f);
    for (engine::BoxCollider* box : shelf.GetComponentsInChildren<engine::BoxCollider>()) {
        if (box->isTrigger()) continue;
        const Vector3 c = t.InverseTransformPoint(box->transform().TransformPoint(box->center()));
        lo = glm::min(lo, c - box->size() * 0.5f);
        hi = glm::max(hi, c + box->size() * 0.5f);
    }
    if (lo.x > hi.x) lo = hi = Vector3(0);
    lo.y -= 0.05f;  // reach into the floor it stands on
    // For a unit reaching from y 0 to 2, the lowered bottom gives a centre at 0.975 and a half
    // height of 1.025.
    localCentre_ = (lo + hi) * 0.5f;
    halfExtents_ = (hi - lo) * 0.5f;
    velocity_ = Vector3(0);
    if (rotateButton) rotateButton->SetActive(true);
    if (dropButton) dropButton->SetActive(true);
    isHoldingShelf = true;
}

void ShelfHandler::ShowLook(const engine::MaterialRef& material) {
    // An unset material leaves the current look as it is.
    if (!material) return;
    for (auto& [renderer, original] : originalMaterials_)
        if (renderer) renderer->material = material;
}

Vector3 ShelfHandler::CarryGoal() const {
    const Vector3 unit = selectedShelf->transform().position();
    Vector3 me = player->position();
    // Levelled with the unit so that the distances below are horizontal and the unit keeps its
    // height while carried.
    me.y = unit.y;
    // With interactionRange 3 the unit is kept between 1.8 and 2.7 from the player.
    const float nearest = 0.6f * interactionRange, farthest = 0.9f * interactionRange;
    engine::Camera* cam = engine::Camera::main();
    // With no finger down the unit ignores where the camera looks: it keeps its direction from the
    // player and settles at the nearest distance.
    if (!isTouchingScreen || !cam) {
        Vector3 d = unit - me;
        d.y = 0;
        const float len = glm::length(d);
        return len > 1e-5f ? me + d / len * nearest : me;
    }
    const engine::Ray ray = cam->ScreenPointToRay({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f});
    // Used when the ray meets nothing but the unit itself.
    Vector3 goal = ray.GetPoint(2.f);
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray, engine::Physics::Infinity,
                                                                     engine::Physics::AllLayers,
                                                                     engine::QueryTriggerInteraction::Ignore)) {
        if (OwnPart(hit.gameObject())) continue;  // the unit in the hands is not where it goes
        goal = hit.point;
        break;
    }
    goal.y = unit.y;
    Vector3 d = goal - me;
    const float len = glm::length(d);
    if (len < 1e-5f) return me;
    if (len < nearest) return me + d / len * nearest;
    // A goal 5 away is pulled in along the same direction to 2.7.
    if (len > farthest) return me + d / len * farthest;
    return goal;
}

void ShelfHandler::Carry(float dt) {
    if (!selectedShelf || !player) return;
    isTouchingScreen = FingerDown();
    engine::Transform& t = selectedShelf->transform();
    t.SetPosition(SmoothDamp(t.position(), CarryGoal(), velocity_, kSmoothTime, dt));
    // Tested after the move, so the colour, the drop button and the message all describe where the
    // unit is now.
    placementValid = PlacementValid();
    ShowLook(placementValid ? validPlacementMaterial : invalidPlacementMaterial);
    if (dropButton) dropButton->SetActive(placementValid);
    Say(placementValid ? nullptr : "Not here: a unit stands on shop floor, clear of walls, counters and other units");
}

bool ShelfHandler::OwnPart(const GameObject* obj) const {
    for (const engine::Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == selectedShelf.get()) return true;
    return false;
}

bool ShelfHandler::PlacementValid() const {
    const engine::Transform& t = selectedShelf->transform();
    const Vector3 centre = t.TransformPoint(localCentre_);
    // Touching shop floor is required but not enough: any wall, obstacle or other unit refuses at
    // once, so the order of the overlaps does not matter. Touching nothing is refused too.
    bool onShop = false;
    for (engine::Collider* c : engine::Physics::OverlapBox(centre, halfExtents_, t.rotation(),
                                                           engine::Physics::AllLayers,
                                                           engine::QueryTriggerInteraction::Ignore)) {
        GameObject& obj = c->gameObject();
        if (OwnPart(&obj)) continue;
        if (obj.CompareTag(content::kTagWall) || obj.CompareTag(content::kTagObstacle)) return false;
        if (UnitOf(&obj)) return false;  // units are not stood inside one another
        if (obj.CompareTag(content::kTagShopArea)) onShop = true;
    }
    return onShop;
}

void ShelfHandler::RotateShelf() {
    // Presses during a turn are ignored, so each turn starts from a finished one and eight of them
    // make a full circle.
    if (!isHoldingShelf || !selectedShelf || isRotatingShelf) return;
    const Quaternion r = selectedShelf->transform().rotation();
    // Multiplying on the right turns the unit about its own vertical axis.
    turnTarget_ = glm::normalize(r * glm::angleAxis(glm::radians(kTurnDegrees), Vector3(0, 1, 0)));
    isRotatingShelf = true;
}

void ShelfHandler::Turn(float dt) {
    if (!selectedShelf) {
        isRotatingShelf = false;
        return;
    }
    engine::Transform& t = selectedShelf->transform();
    const float angle = AngleBetween(t.rotation(), turnTarget_);
    const float step = rotationSpeed * dt;
    if (angle > 0.1f && step < angle) {
        // Slerp takes a fraction of what is left, so dividing by the angle keeps the speed
        // constant: at 300 degrees a second and dt 0.02 the step is 6, which is 6/45 of the first
        // frame's angle and 6/39 of the next.
        t.SetRotation(glm::normalize(glm::slerp(t.rotation(), turnTarget_, step / angle)));
        return;
    }
    // Landing exactly on the target keeps small errors from adding up over many turns, and the 0.1
    // limit above avoids dividing by an angle near 0.
    t.SetRotation(turnTarget_);
    isRotatingShelf = false;
}

void ShelfHandler::PlaceShelf() {
    if (selectedShelf) {
        for (auto& [renderer, original] : originalMaterials_)
            if (renderer) renderer->material = original;
        originalMaterials_.clear();
        selectedShelf->layer = engine::layers::Default;
        // Needs selectedShelf, so it comes before the reference is cleared. The pose is the one at
        // release, before the body settles, and loading looks for the floor height afresh.
        SaveShelfPositionAndRotation(*selectedShelf);
        selectedShelf = nullptr;
        isHoldingShelf = false;
        isRotatingShelf = false;
        if (rotateButton) rotateButton->SetActive(false);
        if (dropButton) dropButton->SetActive(false);
        Say(nullptr);
        // shelfRigidbody is kept after the drop because Update still needs it to freeze the body
        // once kSettleSeconds have passed.
        if (shelfRigidbody) shelfRigidbody->isKinematic = false;  // settles under physics
    }
    freezeIn_ = kSettleSeconds;
}

void ShelfHandler::SaveShelfPositionAndRotation(GameObject& shelf) {
    const Vector3 p = shelf.transform().position();
    const Quaternion q = shelf.transform().rotation();
    const float values[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
    for (int i = 0; i < 7; ++i) SavedState::SetFloat(PoseKey(shelf.name, i), values[i]);
    SavedState::Save();
}

void ShelfHandler::LoadShelfPositionAndRotation() {
    for (ShelfManager* unit : engine::FindObjectsOfType<ShelfManager>()) {
        GameObject& obj = unit->gameObject();
        // The first position key stands for the whole position; a unit without it keeps the place
        // the scene gave it.
        if (!obj.CompareTag(content::kTagShelf) || !SavedState::HasKey(PoseKey(obj.name, 0))) continue;
        Vector3 p(SavedState::GetFloat(PoseKey(obj.name, 0)), SavedState::GetFloat(PoseKey(obj.name, 1)),
                  SavedState::GetFloat(PoseKey(obj.name, 2)));
        // Stand it on whatever floor lies under the saved point.
        for (const engine::RaycastHit& hit :
             engine::Physics::RaycastAll({p + Vector3(0, 1, 0), Vector3(0, -1, 0)}, 10.f, engine::Physics::AllLayers,
                                         engine::QueryTriggerInteraction::Ignore)) {
            bool own = false;
            // The unit may itself stand under the ray, and taking its own top as floor would lift
            // it.
            for (const engine::Transform* t = &hit.gameObject()->transform(); t; t = t->parent())
                own = own || t == &obj.transform();
            if (own) continue;
            p.y = hit.point.y;
            break;
        }
        obj.transform().SetPosition(p);
        if (SavedState::HasKey(PoseKey(obj.name, 3))) {
            // The constructor takes w first, while w is saved last, hence index 6 before 3, 4 and
            // 5.
            const Quaternion q(SavedState::GetFloat(PoseKey(obj.name, 6)), SavedState::GetFloat(PoseKey(obj.name, 3)),
                               SavedState::GetFloat(PoseKey(obj.name, 4)), SavedState::GetFloat(PoseKey(obj.name, 5)));
            const float len = glm::length(q);
            // A zero or non-finite length cannot be normalised; the unit then takes the saved
            // position but keeps its present rotation.
            if (std::isfinite(len) && len > 1e-3f) obj.transform().SetRotation(q / len);
        }
    }
}
