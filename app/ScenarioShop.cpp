// Scenario commands for ordering stock, the time of day, the shop level, licences and
// shelf units, and for checking that a part of the state comes back after a restart.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <nlohmann/json.hpp>

#include <array>
#include <climits>

#include "app/Scenario.h"
#include "app/ScenarioCommands.h"
#include "app/ScriptNumbers.h"
#include "app/StateDump.h"
#include "content/ShelfUnits.h"
#include "core/GameManager.h"
#include "core/SavedKeys.h"
#include "core/NpcCustomer.h"
#include "core/ToD_Base.h"
#include "engine/Format.h"
#include "engine/PointerEvents.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "player/InteractableObjects.h"
#include "player/PlayerInteract.h"
#include "progression/ItemUnlocker.h"
#include "player/ShelfSpawner.h"
#include "progression/UIManager.h"
#include "services/AdDisplay.h"

namespace {

constexpr int kServeFinger = 98;

constexpr long long kMaxOrder = 1000;        // presses of one plus button
constexpr long long kMaxServe = 1000000;     // customers served by one line

// A tap on an object where it shows on screen, as a finger would; the view turns to it
// when it is off screen, behind something or under the HUD.
bool TapObject(ScenarioRunner& runner, engine::Runtime& rt, engine::GameObject& obj) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        engine::Camera* cam = engine::Camera::main();
        auto* col = obj.GetComponent<engine::Collider>();
        if (!cam || !col || !col->enabled() || !obj.activeInHierarchy()) return false;
        const engine::Vector3 at = col->bounds().center;
        const engine::Vector3 sp = cam->WorldToScreenPoint(at);
        const bool onScreen = sp.z > 0 && sp.x >= 0 && sp.y >= 0 && sp.x <= engine::Screen::width() &&
                              sp.y <= engine::Screen::height();
        if (onScreen && !rt.input().IsOverUI({sp.x, sp.y}) && engine::PointerEvents::ObjectUnder({sp.x, sp.y}) == &obj) {
            rt.input().TouchBegin(kServeFinger, {sp.x, sp.y});
            runner.Step();
            rt.input().TouchEnd(kServeFinger);
            runner.Step();
            return true;
        }
        if (PlayerInteract::instance) PlayerInteract::instance->AimAt(at);
    }
    return false;
}

NpcCustomer* AtCounter() {
    GameManager* gm = GameManager::instance;
    InteractableObjects* desk = gm ? gm->cashierInteractableScript.get() : nullptr;
    if (!desk || !desk->targetCustomer || desk->customersDesk.empty() || desk->customersDesk[0] != desk->targetCustomer)
        return nullptr;
    auto* npc = desk->targetCustomer->GetComponent<NpcCustomer>();
    return npc && npc->IsArrived() && npc->customerState != enums::CustomerState::Leave ? npc : nullptr;
}

engine::GameObject* HeldPayment(const NpcCustomer& npc) {
    for (const auto& prop : npc.methodPayemet)
        if (prop && prop->activeSelf()) return prop.get();
    return nullptr;
}

bool AnyCustomerAround() {
    GameManager* gm = GameManager::instance;
    if (!gm) return false;
    return std::any_of(gm->customers.begin(), gm->customers.end(), [](const auto& c) {
        auto* npc = c && c->activeSelf() ? c->template GetComponent<NpcCustomer>() : nullptr;
        return npc && npc->customerState != enums::CustomerState::Leave;
    });
}

bool Click(const std::string& button) { return engine::UI::ClickButton(button); }

// Settles the payment held out with the HUD's buttons: exact change from the note and
// coin buttons (rounded up to the smallest coin), or the total typed on the terminal.
bool Settle(ScenarioRunner& runner, engine::Runtime& rt, NpcCustomer& npc, std::string& error) {
    GameManager& gm = *GameManager::instance;
    // The customer who raised the shop level opened the level-up panel over the desk
    // when holding out the payment; a player closes it first.
    if (rt.Find("LevelUpPanel") && !Click("KeepPlayingButton")) return error = "cannot close the level-up panel", false;
    engine::GameObject* prop = HeldPayment(npc);
    if (!prop) return error = "the customer holds out no payment", false;
    const bool cash = prop->name == "Cash";
    if (!TapObject(runner, rt, *prop)) return error = "cannot tap the customer's " + prop->name, false;
    if (cash) {
        long remaining = std::lround(gm._change * 100.0);
        const std::pair<long, const char*> faces[] = {{2000, "Cash20"}, {1000, "Cash10"}, {500, "Cash5"},
                                                      {200, "Cash2"},   {100, "Cash1"},   {50, "Cash0.5"},
                                                      {25, "Cash0.25"}, {10, "Cash0.1"},  {5, "Cash0.05"}};
        for (const auto& [cents, name] : faces)
            while (remaining >= cents) {
                if (!Click(name)) return error = std::string("cannot tap ") + name, false;
                remaining -= cents;
            }
        if (remaining > 0 && !Click("Cash0.05")) return error = "cannot tap Cash0.05", false;
        if (!Click("ConfirmChangeButton")) return error = "cannot tap ConfirmChangeButton", false;
    } else {
        for (char c : engine::Format::F2(gm._total)) {
            const std::string key = c == '.' ? "KeyDot" : std::string("Key") + c;
            if (!Click(key)) return error = "cannot tap " + key, false;
        }
        if (!Click("ConfirmCardButton")) return error = "cannot tap ConfirmCardButton", false;
    }
    if (npc.customerState != enums::CustomerState::Leave)
        return error = std::string(cash ? "the change" : "the card payment") + " was refused", false;
    return true;
}

// A full-screen ad that comes up while serving (the interstitial of every sixth customer
// paid) is watched to its close control and closed, as the player at the desk would.
bool WatchAdOnScreen(ScenarioRunner& runner, double limit, std::string& error) {
    const ads::AdDisplay& d = ads::Display();
    if (!d.loading.showing && !d.fullScreen.showing) return true;
    if (!runner.PlayUntil([&d] { return d.fullScreen.showing && d.fullScreen.closable; }, limit))
        return error = "the ad on screen did not become closable", false;
    if (!Click("AdCloseButton")) return error = "cannot tap AdCloseButton", false;
    runner.Step();
    return true;
}

// Serves the customer at the counter: scans each product by tapping it, watches an ad
// that came up on the way, then settles.
bool ServeOne(ScenarioRunner& runner, engine::Runtime& rt, double limit, bool untilEmpty, std::string& error) {
    const double end = rt.time().realtimeSinceStartup + limit;
    auto left = [&] { return std::max(0.0, end - rt.time().realtimeSinceStartup); };
    if (!runner.PlayUntil([&] { return AtCounter() || (untilEmpty && !AnyCustomerAround()); }, left()))
        return error = "no customer reached the counter", false;
    NpcCustomer* npc = AtCounter();
    if (!npc) return true;  // nobody left to serve
    while (!npc->boughtProducts.empty()) {
        engine::GameObject* product = nullptr;
        for (const auto& p : npc->boughtProducts)
            if (p && p->activeInHierarchy()) product = p.get();
        if (!product) {
            // They are laid on the counter a frame after the customer arrives.
            const auto laidOut = [&] {
                return npc->boughtProducts.empty() || HeldPayment(*npc) ||
                       std::any_of(npc->boughtProducts.begin(), npc->boughtProducts.end(),
                                   [](const auto& p) { return p && p->activeInHierarchy(); });
            };
            if (!runner.PlayUntil(laidOut, left()))
                return error = "the customer's products never reached the counter", false;
            continue;
        }
        if (!TapObject(runner, rt, *product)) return error = "cannot tap the product " + product->name, false;
        if (left() <= 0) return error = "out of time while scanning", false;
    }
    if (!runner.PlayUntil([&] { return HeldPayment(*npc) != nullptr; }, std::min(left(), 5.0)))
        return error = "the customer never held out a payment", false;
    if (!WatchAdOnScreen(runner, left(), error)) return false;
    return Settle(runner, rt, *npc, error);
}


// order PRODUCT N: press the product's plus button N times on the shop screen.
bool Order(ScenarioRunner& r, const ScriptWords& w) {
    const auto n = r.Whole(w[2], 0, kMaxOrder, "order", "a count");
    if (!n) return false;
    for (long long i = 0; i < *n; ++i)
        if (!Click("Plus_" + w[1])) return r.Fail("cannot order " + w[1] + " (is its row shown?)");
    return true;
}

// clock HH:MM: set the time-of-day clock.
bool SetClock(ScenarioRunner& r, const ScriptWords& w) {
    const std::string& t = w[1];
    const auto colon = t.find(':');
    const auto h = scriptnum::Real(t.substr(0, colon), 0, 24);
    const auto m = colon == std::string::npos ? std::optional<double>(0) : scriptnum::Real(t.substr(colon + 1), 0, 60);
    if (!h || !m || *h >= 24 || *m >= 60) return r.Fail("clock needs a time like 20:59, not " + t);
    ToD_Base* tod = r.rt().FindObjectOfType<ToD_Base>();
    if (!tod) return r.Fail("there is no time-of-day clock in this scene");
    tod->_fCurrentTimeOfDay = static_cast<float>((*h + *m / 60.0) / 24.0);
    tod->_fCurrentHour = tod->_fCurrentTimeOfDay * 24.f;
    tod->_fCurrentMinute = (tod->_fCurrentHour - std::floor(tod->_fCurrentHour)) * 60.f;
    return true;
}

// energy N: set the HUD's energy.
bool SetEnergy(ScenarioRunner& r, const ScriptWords& w) {
    const auto n = r.Whole(w[1], 0, INT_MAX, "energy", "a whole number");
    if (!n) return false;
    if (!UIManager::instance) return r.Fail("there is no HUD in this scene");
    UIManager::instance->totalEnergy = static_cast<int>(*n);
    UIManager::instance->UpdateTotalEnergyDisplay();
    return true;
}

// shoplevel N: set the shop level the licence page and the expansions read.
bool SetShopLevel(ScenarioRunner& r, const ScriptWords& w) {
    const auto n = r.Whole(w[1], 1, SavedKeys::kCounterMax, "shoplevel", "a whole number");
    if (!n) return false;
    if (!ItemUnlocker::instance) return r.Fail("there is no licence page in this scene");
    ItemUnlocker::instance->shopLevel = static_cast<int>(*n);
    return true;
}

// serve N|all S: serve N customers at the desk (all: until none is left), within S seconds.
bool Serve(ScenarioRunner& r, const ScriptWords& w) {
    const bool all = w[1] == "all";
    const auto n = all ? std::optional<long long>(kMaxServe) : r.Whole(w[1], 0, kMaxServe, "serve", "a count or all");
    const auto limit = n ? r.Seconds(w[2], "serve") : std::nullopt;
    if (!limit) return false;
    if (!GameManager::instance || !GameManager::instance->cashierInteractableScript)
        return r.Fail("there is no cash desk in this scene");
    engine::Runtime& rt = r.rt();
    const double end = rt.time().realtimeSinceStartup + *limit;
    for (long long i = 0; i < *n && !r.stopped(); ++i) {
        if (all && !AnyCustomerAround() && !AtCounter()) break;
        std::string error;
        if (!ServeOne(r, rt, std::max(0.0, end - rt.time().realtimeSinceStartup), all, error))
            return r.Fail("serving customer " + std::to_string(i + 1) + ": " + error);
    }
    return r.Check(true, "served");
}

// buyunit KIND: press the units page's buy button of a kind; a refusal is the game's
// answer (on its toast and in the log), not a failed line.
bool BuyUnit(ScenarioRunner& r, const ScriptWords& w) {
    if (!content::FindShelfUnitKind(w[1])) return r.Fail("buyunit needs Box, FruitRack or Fridge, not " + w[1]);
    if (!ShelfSpawner::instance) return r.Fail("there is no shelf spawner in this scene");
    ShelfSpawner::instance->Buy(w[1]);
    return true;
}

// unpack: step up to the waiting packed box, look at it and press its unpack button.
bool Unpack(ScenarioRunner& r, const ScriptWords&) {
    ShelfSpawner* spawner = ShelfSpawner::instance;
    if (!spawner || !PlayerInteract::instance) return r.Fail("there is no shelf spawner or player in this scene");
    engine::GameObject* box = spawner->spawnedBox ? spawner->spawnedBox.get() : spawner->spawnedRackBox.get();
    if (!box) return r.Fail("no packed box is waiting");
    const engine::Vector3 at = box->transform().position();
    PlayerInteract::instance->transform().SetPosition(at + engine::Vector3(0, 0, -content::kPackedBoxSize.z / 2 - 1.2f));
    PlayerInteract::instance->AimAt(at + engine::Vector3(0, content::kPackedBoxSize.y / 2, 0));
    r.Step();
    if (!Click("UnpackButton")) return r.Fail("the unpack button did not show");
    r.Step();
    return true;
}

// Parts of the state kept by `keep` for `expect kept`; they outlive a `scene` load.
std::map<std::string, nlohmann::json>& Kept() {
    static std::map<std::string, nlohmann::json> kept;
    return kept;
}

// The state at a path, or null with the failure reported.
const nlohmann::json* StateAt(ScenarioRunner& r, const std::string& path, nlohmann::json& state) {
    nlohmann::json::json_pointer ptr;
    try {
        ptr = nlohmann::json::json_pointer(path);
    } catch (const std::exception&) {
        r.Fail("bad state path " + path + " (write it like /units/3)");
        return nullptr;
    }
    state = DumpState(r.rt());
    if (!state.contains(ptr)) {
        r.Fail("the state has nothing at " + path);
        return nullptr;
    }
    return &state.at(ptr);
}

// Equal, numbers to within 1e-4 at any depth: a pose read back from the saved state may
// differ in the last bits of a float.
bool NearlyEqual(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) <= 1e-4;
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!NearlyEqual(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !NearlyEqual(*it, b.at(it.key()))) return false;
        return true;
    }
    return a == b;
}

bool Keep(ScenarioRunner& r, const ScriptWords& w) {
    nlohmann::json state;
    const nlohmann::json* have = StateAt(r, w[1], state);
    if (!have) return false;
    Kept()[w[1]] = *have;
    return true;
}

bool ExpectKept(ScenarioRunner& r, const ScriptWords& w) {
    const auto kept = Kept().find(w[2]);
    if (kept == Kept().end()) return r.Fail("nothing was kept at " + w[2] + " (keep it first)");
    nlohmann::json state;
    const nlohmann::json* have = StateAt(r, w[2], state);
    if (!have) return false;
    return r.Check(NearlyEqual(*have, kept->second),
                   "state " + w[2] + " is " + have->dump() + ", kept " + kept->second.dump());
}

const std::array kCommands{
    ScriptCommand{"order", "PRODUCT N",
                  "press the product's plus button on the shop screen N times\n"
                  "(the screen must be open and the row shown)",
                  Order},
    ScriptCommand{"serve", "N|all S",
                  "serve N customers at the desk (all: until no customer is\n"
                  "left), within S seconds: tap each product on the counter,\n"
                  "then the payment held out, and give exact change (rounded\n"
                  "up to the smallest coin) or type the total on the terminal;\n"
                  "a level-up panel over the desk is closed with KEEP PLAYING first",
                  Serve},
    ScriptCommand{"clock", "HH:MM", "set the time-of-day clock (the day's gate closes at 21:00)", SetClock},
    ScriptCommand{"energy", "N", "set the HUD's energy", SetEnergy},
    ScriptCommand{"shoplevel", "N", "set the shop level that licences and expansions check", SetShopLevel},
    ScriptCommand{"buyunit", "Box|FruitRack|Fridge",
                  "buy a shelf unit as its buy button on the shop screen does\n"
                  "(a refusal shows on the toast and in the log)",
                  BuyUnit},
    ScriptCommand{"unpack", "",
                  "step up to the waiting packed box, look at it and press UNPACK", Unpack},
    ScriptCommand{"keep", "PATH",
                  "remember the state at PATH (a whole unit, say: /units/3), also\n"
                  "over a scene load",
                  Keep},
    ScriptCommand{"expect kept", "PATH",
                  "the state at PATH equals what `keep PATH` remembered (numbers\n"
                  "to within 0.0001)",
                  ExpectKept},
};

}  // namespace

std::span<const ScriptCommand> ShopScriptCommands() { return kCommands; }
