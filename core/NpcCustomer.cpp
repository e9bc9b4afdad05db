/*
 * Steers a customer through a visit: shelves, cash desk, exit and back to the pool. Update walks
 * it towards `target`; while it stands there shopping, GetProduct runs about every `delayTime`
 * seconds and moves on through sections and units as they turn out empty. GotoCashier then joins
 * the desk's queue, and Leave aims at the exit, where Update hands the customer to
 * GameManager::CustomersPush. Most steps communicate only through `target` and `customerState`, so
 * a new target is enough to set a standing customer walking. ShelfIndex has to be set before
 * OnEnable, which picks the first section from it.
 */
#include "core/NpcCustomer.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "core/GameManager.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "player/InteractableObjects.h"
#include "player/ShelfManager.h"
#include "progression/ShopLevelManager.h"

using engine::Debug;

// The first customer to wake while this is null, not the one being served. When that customer is
// destroyed it stays null until another one wakes.
NpcCustomer* NpcCustomer::instance = nullptr;

namespace {

// Null for an index out of range as well as for a destroyed unit. Callers rely on this, because
// ShelfIndex may equal the unit count once the last unit has been visited.
ShelfManager* Unit(int index) {
    GameManager* gm = GameManager::instance;
    if (!gm || index < 0 || index >= static_cast<int>(gm->shelfes.size())) return nullptr;
    return gm->shelfes[static_cast<std::size_t>(index)].get();
}

int UnitCount() { return GameManager::instance ? static_cast<int>(GameManager::instance->shelfes.size()) : 0; }

// On failure `out` is left untouched, so a caller passing `target` keeps its previous destination.
bool StandPoint(ShelfManager* unit, engine::Vector3& out) {
    if (!unit || unit->shelfPositions.empty() || !unit->shelfPositions[0]) return false;
    out = unit->shelfPositions[0]->position();
    return true;
}

}  // namespace

void NpcCustomer::Awake() {
    if (!instance) instance = this;
}

void NpcCustomer::OnDestroy() {
    if (instance == this) instance = nullptr;
    if (GameManager* gm = GameManager::instance)
        std::erase_if(gm->customersInShop, [this](const auto& c) { return c.get() == this; });
}

void NpcCustomer::OnEnable() {
    // Every visit starts at section 0 of the unit the customer was sent to.
    SectionIndex = 0;
    visitSeconds_ = 0;
    ShelfManager* unit = Unit(ShelfIndex);
    // A missing unit or one without sections gives no target section, and GetProduct then does
    // nothing.
    targetShelf = unit && !unit->shelfList.empty() ? unit->shelfList[0] : nullptr;
}

void NpcCustomer::Start() {
    navMeshAgent = GetComponent<engine::NavMeshAgent>();
    obstacle_ = GetComponent<engine::NavMeshObstacle>();
    if (navMeshAgent) navMeshAgent->avoidancePriority = engine::Random::Range(30, 70);
    StandPoint(Unit(ShelfIndex), target);
    audioSource = GetComponent<engine::AudioSource>();
    customerState = enums::CustomerState::Shoping;
    // The upper bound is exclusive, as the index draws in this file need it to be, so a customer
    // wants 1, 2 or 3 products, within the three GetProduct lets it hold.
    numberProductToBuy = static_cast<float>(engine::Random::Range(1, 4));
    if (GameManager* gm = GameManager::instance) gm->customersInShop.emplace_back(this);
}

// Height is ignored, so a pivot above or below the marked point does not prevent arrival.
bool NpcCustomer::At(const engine::Vector3& p) const {
    const engine::Vector3 pos = transform().position();
    return std::hypot(pos.x - p.x, pos.z - p.z) <= kArrivalTolerance;
}

// A crowded arrival holds only for the target it was granted at. Giving the customer a new target
// therefore cancels it at once, even before WatchCrowdedArrival clears the flag.
bool NpcCustomer::IsArrived() const {
    return At(target) || (crowdedArrival_ && crowdedTarget_ == target);
}

// Exact comparison of targets works because customers sent to one unit copy the same stand point.
// Inactive customers are passed over, so one resting in the pool cannot claim a place with its old
// target.
bool NpcCustomer::AnotherClaimsTarget() const {
    GameManager* gm = GameManager::instance;
    if (!gm) return false;
    return std::any_of(gm->customers.begin(), gm->customers.end(), [this](const auto& c) {
        auto* other = c && c->activeInHierarchy() ? c->template GetComponent<NpcCustomer>() : nullptr;
        if (!other || other == this || other->target != target) return false;
        const engine::Vector3 at = other->transform().position();
        return other->IsArrived() || std::hypot(at.x - target.x, at.z - target.z) <= kCrowdedArrivalRadius;
    });
}

// Held up is told by how little the customer got on since the last frame, not by its
// agent's velocity: one pressed against another keeps a walking velocity and goes nowhere.
void NpcCustomer::WatchCrowdedArrival() {
    const engine::Vector3 at = transform().position();
    const float got = std::hypot(at.x - lastAt_.x, at.z - lastAt_.z);
    // Stored before any early return, so that `got` covers one frame's movement and not the
    // distance since the last time the checks below were reached.
    lastAt_ = at;
    if (crowdedArrival_ && crowdedTarget_ != target) crowdedArrival_ = false;
    engine::NavMeshAgent* agent = navMeshAgent.get();
    if (crowdedArrival_ || customerState != enums::CustomerState::Shoping || !agent || !agent->enabled()) {
        stalledFor_ = 0;
        return;
    }
    if (std::hypot(at.x - target.x, at.z - target.z) > kCrowdedArrivalRadius || !AnotherClaimsTarget()) {
        stalledFor_ = 0;
        return;
    }
    const float dt = engine::Time::deltaTime();
    // The limit scales with frame time: at 0.02 s a frame, moving less than 0.005 m counts as
    // stalled. One faster frame, or one with no elapsed time, starts the count again.
    stalledFor_ = dt > 0 && got < kStallSpeed * dt ? stalledFor_ + dt : 0;
    if (agent->hasArrived() || stalledFor_ >= kStallSeconds) {
        crowdedArrival_ = true;
        crowdedTarget_ = target;
    }
}

// The order matters: the exit and the time limit come first because either may return the customer
// to the pool, and the crowd check precedes IsArrived() so that an arrival it grants stops the
// customer in the same frame.
void NpcCustomer::Update() {
    GameManager* gm = GameManager::instance;
    if (gm && gm->killNPC && At(gm->KillNPC())) {
        gm->CustomersPush(&gameObject());
        return;
    }
    // True only when the customer went back to the pool. One that has just given up carries on
    // below with the exit as its target.
    if (OutstayedVisit()) return;
    WatchCrowdedArrival();
    isMoving = !IsArrived();
    ApplyAnimState();

    engine::NavMeshAgent* agent = navMeshAgent.get();
    // After a stop the agent is still disabled here; SetWalking enables it further down, so the
    // new destination reaches it on the next frame.
    if (agent && agent->enabled() && agent->isOnNavMesh()) agent->SetDestination(target);
    if (agent) {
        const engine::Vector3 v = agent->velocity();
        // A zero velocity has no direction to face. Otherwise the turn covers a `deltaTime` share
        // of the remaining angle, capped at 1 so that a long frame cannot overshoot.
        if (glm::dot(v, v) > std::numeric_limits<float>::min()) {
            engine::Vector3 flat = v;
            const engine::Quaternion look = engine::LookRotation(flat);
            transform().SetRotation(glm::slerp(transform().rotation(), look, std::min(1.f, engine::Time::deltaTime())));
        }
    }

    SetWalking(isMoving);
    if (isMoving) return;
    if (customerState != enums::CustomerState::Shoping) return;
    // The timer advances only while the customer stands shopping; walking pauses it without
    // resetting it.
    if (delayTime >= timer) {
        timer += engine::Time::deltaTime();
    } else {
        timer = 0;
        GetProduct();
    }
}

// Time spent standing in the queue or being served depends on the player and is not charged to the
// visit. The walk to a queue place still is, unless the desk already has this customer as its
// target.
bool NpcCustomer::WaitingOnThePlayer() const {
    if (customerState != enums::CustomerState::CheckOut) return false;
    GameManager* gm = GameManager::instance;
    const InteractableObjects* desk = gm ? gm->cashierInteractableScript.get() : nullptr;
    return IsArrived() || (desk && desk->targetCustomer.get() == &gameObject());
}

// A customer that can never get where it is going (no way to its place, a unit gone
// from under it) would keep the end of the day from coming: after the time limit it
// gives up what it holds and leaves, and one that cannot get out either is taken back
// into the pool where it stands.
bool NpcCustomer::OutstayedVisit() {
    if (visitTimeLimit <= 0 || WaitingOnThePlayer()) return false;
    visitSeconds_ += engine::Time::deltaTime();
    if (visitSeconds_ < visitTimeLimit) return false;
    const std::string limit = engine::Format::General(visitTimeLimit);
    // Second expiry: with a limit of 120, the customer gives up after 120 counted seconds, Leave()
    // zeroes the count, and after 120 more it is pooled from wherever it stands.
    if (customerState == enums::CustomerState::Leave) {
        Debug::LogWarning("Customer " + gameObject().name + " found no way out in " + limit +
                          " s; it is taken back into the pool.");
        if (GameManager* gm = GameManager::instance) gm->CustomersPush(&gameObject());
        return true;
    }
    const std::size_t held = boughtProducts.size();
    Debug::LogWarning("Customer " + gameObject().name + " could not finish its visit in " + limit + " s and leaves" +
                      (held == 0 ? std::string(".")
                                 : "; the " + std::to_string(held) + (held == 1 ? " product" : " products") +
                                       " it held went with it."));
    // These products were already taken off their section's list, so they are destroyed here
    // before the references to them are dropped.
    for (const auto& p : boughtProducts)
        if (p) engine::Destroy(p.get());
    boughtProducts.clear();
    Leave();
    return false;
}

// Agent and obstacle swap roles, so a customer is never left navigating while also being an
// obstacle. The animation state set here is applied by the next frame's ApplyAnimState.
void NpcCustomer::SetWalking(bool walking) {
    animState = walking ? enums::AnimState::Walk : enums::AnimState::Look;
    if (navMeshAgent) navMeshAgent->SetEnabled(walking);
    // Standing customers are obstacles the others walk round.
    if (obstacle_) obstacle_->SetEnabled(!walking);
}

// SetWalking overwrites `animState` later in the same Update, so a value such as Expensive set
// from elsewhere is applied once, not on every frame.
void NpcCustomer::ApplyAnimState() {
    engine::Animator* a = anim.get();
    if (!a) return;
    switch (animState) {
        case enums::AnimState::Walk: a->SetFloat("Speed", 3); break;
        case enums::AnimState::Pickup:
            a->Play("PickUp");
            a->SetFloat("Speed", 0);
            break;
        case enums::AnimState::Look: a->SetFloat("Speed", 0); break;
        case enums::AnimState::Expensive:
            a->SetFloat("Speed", 0);
            a->SetTrigger("Expensive");
            break;
        case enums::AnimState::HandMoney:
            a->ResetTrigger("PickUpLow");
            a->SetFloat("Speed", 0);
            a->SetBool("HandMoney", true);
            break;
    }
}

void NpcCustomer::ResetDistination() {
    // Each unit is tried once at most, so a shop whose units have no stand points
    // cannot keep a customer redrawing forever.
    std::vector<bool> tried;
    for (;;) {
        const int count = UnitCount();
        if (count == 0) {
            Debug::LogWarning("No shelves available in the shop.");
            return;
        }
        // Resized on each pass to match the current unit count, keeping the marks already made.
        tried.resize(static_cast<std::size_t>(count), false);
        if (ShelfIndex < 0 || ShelfIndex >= count) {
            Debug::LogWarning("ShelfIndex (" + std::to_string(ShelfIndex) +
                              ") is out of range. Resetting to a valid index.");
            ShelfIndex = engine::Random::Range(0, count);
        }
        if (StandPoint(Unit(ShelfIndex), target)) return;
        Debug::LogWarning("Shelf at index " + std::to_string(ShelfIndex) +
                          " has no valid positions. Redirecting to another shelf.");
        tried[static_cast<std::size_t>(ShelfIndex)] = true;
        // This has to come before the next draw: with every unit tried, the search for an untried
        // one would never end.
        if (std::all_of(tried.begin(), tried.end(), [](bool t) { return t; })) {
            Debug::LogWarning("No shelf in the shop has a place to stand; the customer leaves.");
            Leave();
            return;
        }
        // A uniform draw, moved on to the next unit not tried yet.
        ShelfIndex = engine::Random::Range(0, count);
        while (tried[static_cast<std::size_t>(ShelfIndex)]) ShelfIndex = (ShelfIndex + 1) % count;
    }
}

void NpcCustomer::GetProduct() {
    // Checked before taking, so a customer holding two may take a third but never a fourth.
    if (boughtProducts.size() <= 2) {
        InteractableObjects* section = targetShelf.get();
        if (!section) return;
        // Destroyed products are dropped first, so the last entry taken below is a live one.
        std::erase_if(section->productPlacedShelf, [](const auto& p) { return !p; });
        if (!section->productPlacedShelf.empty()) {
            engine::GameObject* p = section->productPlacedShelf.back().get();
            section->productPlacedShelf.pop_back();
            // Saved after the removal, so the stored stock no longer includes the product.
            section->SaveProducts();
            boughtProducts.emplace_back(p);
            // Hidden rather than destroyed, as the customer still has to bring it to the desk.
            p->SetActive(false);
            if (anim) anim->Play("Pick Up Medium");
        } else {
            GoNextSection();
        }
    }
    if (numberProductToBuy <= static_cast<float>(boughtProducts.size())) StartCoroutine(GotoCashier());
}

// SectionIndex is the next section to pick. With two sections, successive calls pick 0, then 1,
// and the third moves on to the next unit and starts again at 0. An empty slot keeps the current
// section but still uses up a step.
void NpcCustomer::GoNextSection() {
    ShelfManager* unit = Unit(ShelfIndex);
    const int sections = unit ? static_cast<int>(unit->shelfList.size()) : 0;
    if (SectionIndex < sections) {
        if (unit->shelfList[static_cast<std::size_t>(SectionIndex)]) targetShelf = unit->shelfList[static_cast<std::size_t>(SectionIndex)];
        SectionIndex += 1;
    } else {
        GoNextShelf();
        SectionIndex = 0;
    }
}

// Units are visited upwards without wrapping round. With three units and a start at 1, the
// customer goes on to 2; the next step makes the index 3, which GotoShelf treats as the end of the
// shop.
void NpcCustomer::GoNextShelf() {
    if (ShelfIndex < UnitCount()) {
        ShelfIndex += 1;
        GotoShelf();
    } else if (!boughtProducts.empty()) {
        StartCoroutine(GotoCashier());
    } else {
        Leave();
    }
}

void NpcCustomer::GotoShelf() {
    if (ShelfIndex > UnitCount() - 1) {
        if (boughtProducts.empty()) Leave();
        else StartCoroutine(GotoCashier());
        return;
    }
    StandPoint(Unit(ShelfIndex), target);
}

// The state stays Shoping during the two-second wait, so Update keeps timing picks; a `delayTime`
// under two seconds would let GetProduct run again before checkout. The manager is looked up after
// the wait, as it may have changed meanwhile.
engine::Routine NpcCustomer::GotoCashier() {
    co_await engine::WaitForSeconds(2.f);
    Debug::Log("Customer is going to cashier.");
    GameManager* gm = GameManager::instance;
    if (gm && gm->cashierInteractableScript) {
        gm->cashierInteractableScript->AddCustomerToCashier(&gameObject());
        gm->cashierInteractableScript->UpdateCustomerPosition();
    }
    for (const auto& p : boughtProducts) {
        if (p && p->transform().parent()) p->transform().SetParent(nullptr);
        Debug::Log("All Products at counter  - parent is null");
    }
    customerState = enums::CustomerState::CheckOut;
}

// Works from any stage of the visit: removing a customer that never queued changes nothing.
// Without a manager the state still changes, but the target stays where it was.
void NpcCustomer::Leave() {
    Debug::Log("Customer is leaving.");
    GameManager* gm = GameManager::instance;
    if (gm && gm->cashierInteractableScript) {
        auto& queue = gm->cashierInteractableScript->customersDesk;
        std::erase_if(queue, [this](const auto& c) { return c.get() == &gameObject(); });
    }
    customerState = enums::CustomerState::Leave;
    visitSeconds_ = 0;  // the way out has a limit of its own
    if (gm) {
        std::erase_if(gm->customersInShop, [this](const auto& c) { return c.get() == this; });
        target = gm->KillNPC();
    }
}

// Counts the customer as served when payment is offered, before it is accepted, so each extra call
// counts the customer again. With no payment props the gesture still plays.
void NpcCustomer::Pay() {
    if (GameManager::instance) GameManager::instance->IncrementCustomersServed();
    if (ShopLevelManager::instance) ShopLevelManager::instance->CustomerServed();
    if (!methodPayemet.empty()) {
        const int pick = engine::Random::Range(0, static_cast<int>(methodPayemet.size()));
        if (auto* prop = methodPayemet[static_cast<std::size_t>(pick)].get()) prop->SetActive(true);
    }
    if (anim) anim->SetBool("HandMoney", true);
}

// Ends only the gesture; the prop shown by Pay stays active.
void NpcCustomer::UnPay() {
    if (anim) anim->SetBool("HandMoney", false);
}

void NpcCustomer::PlayAudioOnce() {
    if (audioSource && !audioClip.empty() && audioClip[0]) audioSource->PlayOneShot(audioClip[0]);
}

// Only plays the second clip. Sending the customer away takes a separate call to Leave().
void NpcCustomer::DelayedLeave() {
    if (audioSource && audioClip.size() > 1 && audioClip[1]) audioSource->PlayOneShot(audioClip[1]);
}
