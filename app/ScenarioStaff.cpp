// Scenario commands for the cashier candidates and the props' hand.
#include <array>
#include <string>

#include "app/Scenario.h"
#include "app/ScenarioCommands.h"
#include "content/Cashiers.h"
#include "engine/Format.h"
#include "engine/Runtime.h"
#include "player/Player.h"
#include "progression/ShopCharacterManager.h"

namespace {

// As the candidate's hire button would: only within the hire's reach of the player.
bool Hire(ScenarioRunner& r, const ScriptWords& w) {
    auto* m = r.rt().FindObjectOfType<ShopCharacterManager>();
    if (!m) return r.Fail("no cashier candidates are in the shop (they come at shop level " +
                                  std::to_string(content::kHireFromLevel) + ")");
    // Candidates count from 0, so three of them accept 0 to 2. The size is made signed before the
    // subtraction: an empty list gives an upper bound of -1, which no number meets.
    const auto n = r.Whole(w[1], 0, static_cast<long long>(m->characters.size()) - 1, "hire", "a candidate");
    if (!n) return false;
    engine::GameObject* c = m->characters[static_cast<std::size_t>(*n)].get();
    // An empty slot still counts in the range above, so it must be ruled out before the position
    // is read below.
    if (!c) return r.Fail("candidate " + w[1] + " has left the shop");
    // Straight-line distance, height included; standing at exactly interactionRange still counts
    // as within reach.
    if (!m->player || glm::distance(m->player->position(), c->transform().position()) > m->interactionRange)
        return r.Fail("candidate " + w[1] + " is out of reach: stand within " + engine::Format::General(m->interactionRange) + " m");
    m->OnClickHireCashier(static_cast<int>(*n));
    r.Step();
    return true;
}

bool PropAction(ScenarioRunner& r, const ScriptWords& w) {
    Player* hand = r.rt().FindObjectOfType<Player>();
    if (!hand) return r.Fail("there is no props' hand in this scene");
    // w[1] is the second word of the command's own name, not an argument; with pickup and drop
    // tested, what remains is use.
    const InputActionReference& action =
        w[1] == "pickup" ? hand->interactionInput : w[1] == "drop" ? hand->dropInput : hand->useInput;
    // An unset action is skipped; the frame still plays and the line succeeds.
    if (action) action->Perform();
    r.Step();
    return true;
}

const std::array kCommands{
    ScriptCommand{"hire", "N", "hire cashier candidate N (0 to 2), as its button would; the player\nmust stand within reach",
                  Hire},
    ScriptCommand{"prop pickup|drop|use", "", "perform the props' hand action: pick up what the view is on,\ndrop what is held, use it",
                  PropAction},
};

}  // namespace

std::span<const ScriptCommand> StaffScriptCommands() { return kCommands; }
