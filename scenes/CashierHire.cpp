/*
 * Builds the hiring set-up in a dormant state and leaves one small gate running to wake it. The
 * manager's object and the candidates start inactive, so their references can be filled in first.
 * The gate then checks the shop level on each update, or is opened at once during the build when a
 * hire is already saved. Opening activates the candidates and the manager together, after which
 * the gate disables itself.
 */
#include "scenes/CashierHire.h"

#include <string>

#include "content/Cashiers.h"
#include "engine/Colliders.h"
#include "core/SavedKeys.h"
#include "engine/Animator.h"
#include "engine/Navigation.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "progression/ShopCharacterManager.h"
#include "progression/ShopLevelManager.h"
#include "progression/TillCashier.h"
#include "progression/UIManager.h"
#include "scenes/Build.h"
#include "scenes/CashierStatus.h"
#include "scenes/CharacterBody.h"
#include "scenes/HudBuild.h"
#include "content/Tags.h"

namespace scenes {

namespace {

using engine::GameObject;

using engine::Color;
using engine::MeshKind;

// The character's legs follow its walking flag, as the customers' follow their speed.
class WalkPose : public engine::Behaviour {
public:
    void Update() override {
        if (auto* a = gameObject().GetComponent<engine::Animator>())
            a->SetFloat("Speed", a->GetBool(ShopCharacterManager::kWalkingParameter) ? 3.f : 0.f);
    }
};

// Keeps the candidates away until the shop is ready to hire, or brings the hired one
// straight back.
class HireGate : public engine::Behaviour {
public:
    engine::Ref<ShopCharacterManager> manager;
    void Update() override {
        // With no level manager present the level counts as 0.
        const int level = ShopLevelManager::instance ? ShopLevelManager::instance->shopLevel : 0;
        if (!manager || level < content::kHireFromLevel) return;
        Open();
    }
    // Uses `manager` unchecked, so it must be set before a call. The characters become active
    // before the manager's object does.
    void Open() {
        for (const auto& c : manager->characters)
            if (c) c->SetActive(true);
        manager->gameObject().SetActive(true);
        SetEnabled(false);
    }
};

// A candidate: a figure in the shop's uniform colours, a collider the finger's ray
// finds by its tag, and a navigation agent that walks it in.
GameObject* BuildCandidate(engine::Runtime& rt, int index) {
    GameObject* c = rt.CreateObject("Candidate" + std::to_string(index + 1));
    // `index` comes from the loop over the candidate spots, so there must be at least as many tags
    // as spots.
    c->tag = ShopCharacterManager::kCandidateTags[static_cast<std::size_t>(index)];
    // Spreads the arrivals along x around the middle one: index 0 stands at -1.2, 1 at 0 and 2 at
    // +1.2.
    c->transform().SetPosition(content::kCandidatesArriveFrom + engine::Vector3(1.2f * static_cast<float>(index - 1), 0, 0));
    BuildBody(*c, content::StaffLook(index));
    Shape("NameBadge", &c->transform(), MeshKind::Box, {0.1f, 1.2f, 0.15f}, {0.1f, 0.06f, 0.01f}, {1, 1, 1, 1});
    // Kinematic, so physics forces don't push the figure while the agent moves it.
    c->AddComponent<engine::Rigidbody>()->isKinematic = true;
    auto* capsule = c->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.28f);
    capsule->SetHeight(1.7f);
    // Centred at 0.9, the 1.7 tall capsule spans 0.05 to 1.75 above the figure's origin.
    capsule->SetCenter({0, 0.9f, 0});
    auto* agent = c->AddComponent<engine::NavMeshAgent>();
    agent->speed = 1.4f;
    agent->stoppingDistance = 0.f;  // the agent then settles exactly on its spot
    c->AddComponent<engine::Animator>();
    c->AddComponent<WalkPose>();
    c->SetActive(false);
    return c;
}

}  // namespace

void BuildCashierHire(engine::Runtime& rt, UIManager& ui) {
    GameObject* obj = rt.CreateObject("ShopCharacterManager");
    obj->SetActive(false);
    auto* m = obj->AddComponent<ShopCharacterManager>();
    m->interactionRange = content::kHireRange;
    if (GameObject* player = rt.FindWithTag(content::kTagPlayer)) m->player = &player->transform();
    GameObject* counter = Marker("CashierCounterPosition", nullptr, content::kCashierSpot, -90);
    m->counterPosition = &counter->transform();
    // Each pass appends one character, one spot and one button, so the same index means the same
    // candidate in all three lists.
    for (std::size_t i = 0; i < content::kCandidateSpots.size(); ++i) {
        m->characters.emplace_back(BuildCandidate(rt, static_cast<int>(i)));
        m->shopEntrancePoints.emplace_back(
            &Marker("CandidateSpot" + std::to_string(i + 1), nullptr, content::kCandidateSpots[i])->transform());
        // The button hangs under the HUD rather than the manager, so its handler checks this
        // reference before calling.
        engine::Ref<ShopCharacterManager> ref = m;
        const int index = static_cast<int>(i);
        GameObject* button = &TextButton("HireButton" + std::to_string(i), &ui.transform(), {0, 0}, {0, 0}, {250, 86},
                                        "HIRE", hud::kGreen, [ref, index] {
                                            if (ref) ref->OnClickHireCashier(index);
                                        })
                                 ->gameObject();
        button->SetActive(false);
        m->HireButtons.emplace_back(button);
    }
    auto* till = obj->AddComponent<TillCashier>();
    till->manager = m;
    till->scanSeconds = content::kCashierScanSeconds;
    till->paySeconds = content::kCashierPaySeconds;

    // The gate needs an object of its own: on the manager's inactive one it would not update.
    auto* gate = rt.CreateObject("CashierHireGate")->AddComponent<HireGate>();
    gate->manager = m;
    // Index 0 is a valid hire, so -1 stands for none. This skips the level check and must follow
    // the wiring above.
    if (engine::SavedState::GetInt(SavedKeys::kHiredCashier, -1) >= 0) gate->Open();
    BuildCashierStatus(ui, *till);
}

}  // namespace scenes
