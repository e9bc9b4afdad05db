#include "progression/ShopCharacterManager.h"

#include <glm/gtc/quaternion.hpp>

#include "core/SavedKeys.h"
#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "engine/UI.h"

namespace {

using engine::GameObject;
using engine::Ref;

constexpr float kTurnRate = 5.f;  // of the way to facing the player, per second

bool CanWalk(GameObject& c) { return c.GetComponent<engine::NavMeshAgent>() && c.GetComponent<engine::Animator>(); }

// Arrived: no path being worked out, within the stopping distance, and standing still.
bool HasArrived(const engine::NavMeshAgent& agent) {
    const engine::Vector3 v = agent.velocity();
    return !agent.pathPending() && agent.remainingDistance() <= agent.stoppingDistance && glm::dot(v, v) < 0.01f;
}

void StopWalking(GameObject& c) {
    c.GetComponent<engine::NavMeshAgent>()->SetStopped(true);
    c.GetComponent<engine::Animator>()->SetBool(ShopCharacterManager::kWalkingParameter, false);
}

// The last finger on the screen, or the mouse where there is none.
glm::vec2 PointerPosition() {
    const engine::InputState& in = engine::Input::state();
    return in.touches().empty() ? in.mousePosition() : in.touches().back().position;
}

// Centres a HUD element on a screen point; its parent is the full-screen canvas.
void PlaceAtScreenPoint(GameObject& element, glm::vec2 point) {
    auto* rect = element.GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = nullptr;
    for (engine::Transform* t = element.transform().parent(); t && !canvas; t = t->parent())
        canvas = t->gameObject().GetComponent<engine::Canvas>();
    if (!rect || !canvas || canvas->scaleFactor() <= 0) return;
    rect->anchorMin = rect->anchorMax = {0, 0};
    // From the corner of the part of the screen the canvas lays out in (a banner may
    // take the rest).
    rect->anchoredPosition = point / canvas->scaleFactor() - canvas->safeRect().min;
}

bool AnyWithinReach(const std::vector<Ref<GameObject>>& candidates, const engine::Vector3& from, float range) {
    for (const auto& c : candidates)
        if (c && c->activeInHierarchy() && glm::distance(from, c->transform().position()) <= range) return true;
    return false;
}

}  // namespace

void ShopCharacterManager::Start() {
    if (shopEntrancePoints.size() < characters.size()) {
        engine::Debug::LogError(kTooFewEntrancePoints);
        return;
    }
    if (RestoreHire()) return;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        GameObject* c = characters[i].get();
        if (!c || !CanWalk(*c) || !shopEntrancePoints[i]) continue;
        c->GetComponent<engine::Animator>()->SetBool(kWalkingParameter, true);
        c->GetComponent<engine::NavMeshAgent>()->SetDestination(shopEntrancePoints[i]->position());
        StartCoroutine(Arrive(characters[i]));
    }
}

// A hire saved in an earlier run: that cashier stands at the counter, the others are gone.
bool ShopCharacterManager::RestoreHire() {
    const int saved = engine::SavedState::GetInt(SavedKeys::kHiredCashier, -1);
    if (saved < 0 || saved >= static_cast<int>(characters.size()) || !characters[static_cast<std::size_t>(saved)]) return false;
    GameObject& c = *characters[static_cast<std::size_t>(saved)];
    for (const auto& other : characters)
        if (other && other.get() != &c) engine::Destroy(other.get());
    if (counterPosition) {
        if (auto* agent = c.GetComponent<engine::NavMeshAgent>()) agent->Warp(counterPosition->position());
        c.transform().SetPositionAndRotation(counterPosition->position(), counterPosition->rotation());
    }
    if (auto* anim = c.GetComponent<engine::Animator>()) anim->SetBool(kWalkingParameter, false);
    hiredCharacter = &c;
    hiredAtCounter_ = true;
    return true;
}

engine::Routine ShopCharacterManager::Arrive(Ref<GameObject> candidate) {
    while (candidate && !HasArrived(*candidate->GetComponent<engine::NavMeshAgent>())) co_await engine::NextFrame();
    if (!candidate || hiredCharacter) co_return;
    StopWalking(*candidate);
    while (candidate && !hiredCharacter) {
        engine::Transform& t = candidate->transform();
        engine::Vector3 toPlayer = player ? player->position() - t.position() : engine::Vector3(0);
        toPlayer.y = 0;
        if (glm::dot(toPlayer, toPlayer) > 1e-6f) {
            const float step = std::min(1.f, engine::Time::deltaTime() * kTurnRate);
            t.SetRotation(glm::slerp(t.rotation(), engine::LookRotation(toPlayer), step));
        }
        co_await engine::NextFrame();
    }
}

void ShopCharacterManager::Update() {
    for (const auto& b : HireButtons)
        if (b) b->SetActive(false);
    // Once a cashier is hired a hire button could do nothing, so none is offered.
    if (!hiredCharacter) ShowHireButtonUnderPointer();
}

void ShopCharacterManager::ShowHireButtonUnderPointer() {
    engine::Camera* cam = engine::Camera::main();
    // A hire button only shows over a candidate within reach, so with none that near the
    // pointer's ray is not cast at all.
    if (!cam || !player || !AnyWithinReach(characters, player->position(), interactionRange)) return;
    const glm::vec2 pointer = PointerPosition();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(pointer), hit)) return;
    GameObject* obj = hit.gameObject();
    if (!obj) return;
    for (std::size_t i = 0; i < kCandidateTags.size(); ++i) {
        if (obj->tag != kCandidateTags[i]) continue;
        if (i >= HireButtons.size() || !HireButtons[i] || !player) return;
        if (glm::distance(player->position(), obj->transform().position()) > interactionRange) return;
        HireButtons[i]->SetActive(true);
        PlaceAtScreenPoint(*HireButtons[i], pointer);
        return;
    }
}

void ShopCharacterManager::OnClickHireCashier(int index) {
    if (index < 0 || index >= static_cast<int>(characters.size())) return;
    HireCharacter(characters[static_cast<std::size_t>(index)].get());
}

void ShopCharacterManager::HireCharacter(GameObject* candidate) {
    if (hiredCharacter || !candidate || !CanWalk(*candidate)) return;
    auto* agent = candidate->GetComponent<engine::NavMeshAgent>();
    agent->SetStopped(false);
    agent->ResetPath();
    if (counterPosition) agent->SetDestination(counterPosition->position());
    candidate->GetComponent<engine::Animator>()->SetBool(kWalkingParameter, true);
    StartCoroutine(WalkToCounter(candidate));
    for (const auto& other : characters)
        if (other && other.get() != candidate) engine::Destroy(other.get(), 1.f);
    hiredCharacter = candidate;
    if (const int i = IndexOf(candidate); i >= 0) {
        engine::SavedState::SetInt(SavedKeys::kHiredCashier, i);
        engine::SavedState::Save();  // a hire is progress: it survives a crash
    }
    engine::Debug::Log(candidate->name + " hired!");
}

engine::Routine ShopCharacterManager::WalkToCounter(Ref<GameObject> candidate) {
    while (candidate && !HasArrived(*candidate->GetComponent<engine::NavMeshAgent>())) co_await engine::NextFrame();
    if (!candidate) co_return;
    StopWalking(*candidate);
    // Facing the customers across the counter.
    if (counterPosition) candidate->transform().SetRotation(counterPosition->rotation());
    hiredAtCounter_ = true;
}

int ShopCharacterManager::IndexOf(const GameObject* candidate) const {
    for (std::size_t i = 0; i < characters.size(); ++i)
        if (characters[i].get() == candidate) return static_cast<int>(i);
    return -1;
}
