// The cashier candidates, the hired cashier's work, the props' hand and the ball-toss
// mini-game, for the dump.
#include <nlohmann/json.hpp>

#include "app/StateDump.h"
#include "core/SavedKeys.h"
#include "engine/Animator.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "player/Player.h"
#include "progression/BallTossScoring.h"
#include "progression/BallTossTimer.h"
#include "progression/ShopCharacterManager.h"
#include "progression/TillCashier.h"

using nlohmann::json;

namespace {

// Reports staff, the player's hand and the mini-game by searching the runtime for each component,
// since the objects may not be in the current scene. DumpStaffState adds a section only when its
// component is found, and Staff builds the largest one from the candidates, the hire and the
// till's work. Positions are written as [x, y, z].
json Vec(const engine::Vector3& v) { return json::array({v.x, v.y, v.z}); }

json Staff(const ShopCharacterManager& m) {
    json candidates = json::array();
    for (const auto& c : m.characters) {
        // Empty slots are skipped, so an index here need not match the one in characters.
        if (!c) continue;
        const auto* anim = c->GetComponent<engine::Animator>();
        // A candidate without an animator is reported as not walking.
        candidates.push_back({{"name", c->name},
                              {"active", c->activeInHierarchy()},
                              {"position", Vec(c->transform().position())},
                              {"yaw", c->transform().eulerAngles().y},
                              {"walking", anim && anim->GetBool(ShopCharacterManager::kWalkingParameter)}});
    }
    // The live hire and the saved one are both given, so they can be compared. The default of -1
    // marks a store with no saved cashier.
    json hire = {{"offered", m.gameObject().activeInHierarchy()},
                 {"candidates", candidates},
                 {"hired", m.hiredCharacter ? json(m.hiredCharacter->name) : json(nullptr)},
                 {"atCounter", m.hiredAtCounter()},
                 {"saved", engine::SavedState::GetInt(SavedKeys::kHiredCashier, -1)}};
    if (const auto* till = m.gameObject().GetComponent<TillCashier>())
        hire["till"] = {{"work", TillCashier::ToString(till->work())},
                        {"status", till->StatusText()},
                        {"productsScanned", till->productsScanned},
                        {"customersServed", till->customersServed}};
    return hire;
}

}  // namespace

void DumpStaffState(engine::Runtime& rt, json& s) {
    if (auto* m = rt.FindObjectOfType<ShopCharacterManager>(true)) s["cashierHire"] = Staff(*m);
    if (auto* hand = rt.FindObjectOfType<Player>()) {
        // The aim is reported only with an empty hand; while something is held, "aimed" is null
        // whatever the last hit was.
        engine::GameObject* aimed = hand->inHandItem ? nullptr : hand->hit.gameObject();
        s["props"] = {{"held", hand->inHandItem ? json(hand->inHandItem->name) : json(nullptr)},
                      {"aimed", aimed ? json(aimed->name) : json(nullptr)}};
    }
    // Starts as null, which counts as empty, and becomes an object on the first assignment. A
    // score of 0 is still an entry, so the section is then written.
    json toss;
    if (ScoreKeeper* keeper = ScoreKeeper::Find()) toss["score"] = keeper->score;
    if (auto* level = rt.FindObjectOfType<LevelManager>()) toss["timeLeft"] = level->timeTillNextLevel;
    if (auto* final = rt.FindObjectOfType<ScoreAbsorber>()) toss["finalScore"] = final->score;
    if (!toss.empty()) s["ballToss"] = toss;
}
