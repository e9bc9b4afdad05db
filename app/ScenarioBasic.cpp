// Scenario commands that play time, press the HUD, move the player, write saved values
// and print: the first group of the language.
#include <array>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/Scenario.h"
#include "app/ScenarioCommands.h"
#include "app/ScriptNumbers.h"
#include "app/StateDump.h"
#include "core/GameManager.h"
#include "core/Pref.h"
#include "engine/Format.h"
#include "engine/Physics.h"
#include "engine/PointerEvents.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "player/InteractableObjects.h"
#include "player/PlayerInteract.h"

namespace {

// Each handler gets the line's words, with the command itself in w[0], acts on the running game
// through the runner, and returns whether the line worked. A false return comes with a failure
// already reported, either by Fail or by the argument checks Real, Whole and Seconds, so handlers
// pass it on without a second message. Some handlers only change state, while waiting, clicking
// and walking also play frames through the runner, so the game moves on under them. The table at
// the end ties the command names to the handlers, and BasicScriptCommands hands it out.
constexpr int kScriptFinger = 99;
constexpr double kMaxTimeScale = 100;   // beyond this a frame's step is too long for physics
constexpr double kMaxMetres = 1000;     // far outside the street
constexpr double kMaxTurn = 3600;       // ten turns
constexpr long long kMaxStock = 1000;   // products stocked by one line

// Where to look at an object: the middle of its collider, or a little above its origin.
engine::Vector3 AimPoint(engine::GameObject& obj) {
    // The collider's centre is used because an object's origin need not lie within its visible
    // body. Without a collider, an origin at height 0 gives a point at height 0.9.
    if (auto* col = obj.GetComponent<engine::Collider>()) return col->bounds().center;
    return obj.transform().position() + engine::Vector3(0, 0.9f, 0);
}

// Seconds reports a bad word itself, so the handler only has to stop.
bool Wait(ScenarioRunner& r, const ScriptWords& w) {
    const auto s = r.Seconds(w[1], "wait");
    if (!s) return false;
    r.PlayFor(*s);
    return true;
}

// A count of 0 is accepted and plays nothing.
bool Frames(ScenarioRunner& r, const ScriptWords& w) {
    const auto n = r.Whole(w[1], 0, scriptnum::kMaxFrames, "frames", "a count");
    if (!n) return false;
    r.Step(*n);
    return true;
}

// Presses the button by its object name, without a touch or a screen position; click is the
// command that goes through the screen. No frame is played here.
bool Tap(ScenarioRunner& r, const ScriptWords& w) { return engine::UI::ClickButton(w[1]) || r.Fail("could not tap " + w[1]); }

// interact, aim and put: the player and the named object.
bool ActOn(ScenarioRunner& r, const ScriptWords& w) {
    // The lookup prefers an active object but falls back to an inactive one, so finding the target
    // does not mean it is shown.
    engine::GameObject* target = FindScriptObject(r.rt(), w[1]);
    if (!target) return r.Fail("no object named " + w[1]);
    PlayerInteract* player = PlayerInteract::instance;
    if (!player) return r.Fail("there is no player in this scene");
    if (w[0] == "put") {
        // On a bare marker; in front of anything solid.
        const bool solid = target->GetComponent<engine::Collider>() != nullptr;
        // Solid objects are approached from their own forward side: a target at (2, 0, 3) facing
        // +z puts the player at x 2, z 4.2. A bare marker gives its exact x and z.
        engine::Vector3 front = target->transform().position() +
                                (solid ? target->transform().forward() * 1.2f : engine::Vector3(0));
        // Keeps the player's own height, since the target's origin may be higher or lower than the
        // player's.
        front.y = player->transform().position().y;
        player->transform().SetPosition(front);
    }
    // Aiming comes after the move, because the direction to the target depends on where the player
    // now stands.
    player->AimAt(AimPoint(*target));
    if (w[0] == "interact") {
        // The target is set directly, so the press acts on the named object and not on whatever
        // was targeted before.
        player->newtarget = target;
        player->IntercatWithObject();
    }
    return true;
}

// A real tap: a touch at the object's place on screen, through the same path a finger
// takes (HUD test, ray from the camera, OnMouseDown).
bool Click(ScenarioRunner& r, const ScriptWords& w) {
    engine::Runtime& rt = r.rt();
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return r.Fail("there is no main camera");
    bool seen = false;
    // Several objects may share the name: each is tried until one can be tapped, and the others
    // are passed over.
    for (engine::GameObject* obj : rt.Objects()) {
        if (obj->name != w[1] || !obj->activeInHierarchy()) continue;
        auto* col = obj->GetComponent<engine::Collider>();
        if (!col || !col->enabled()) continue;
        // A z of 0 or less means the point is not in front of the camera, so its x and y are no
        // use even when they fall inside the screen.
        const engine::Vector3 sp = cam->WorldToScreenPoint(col->bounds().center);
        if (sp.z <= 0 || sp.x < 0 || sp.y < 0 || sp.x > engine::Screen::width() || sp.y > engine::Screen::height())
            continue;
        // Remembers that a match was on screen, so the failure can tell a covered object from one
        // out of view.
        seen = true;
        if (engine::PointerEvents::ObjectUnder({sp.x, sp.y}) != obj) continue;
        // The touch is held for one frame and released for another, so the game sees both the
        // press and the release. Both calls need the same finger number. Returning straight
        // afterwards also ends the loop over the objects, which those frames may have changed.
        rt.input().TouchBegin(kScriptFinger, {sp.x, sp.y});
        r.Step();
        rt.input().TouchEnd(kScriptFinger);
        r.Step();
        return true;
    }
    return r.Fail(seen ? "something is in front of " + w[1] : "no tappable " + w[1] + " in view");
}

bool Turn(ScenarioRunner& r, const ScriptWords& w) {
    const auto deg = r.Real(w[1], -kMaxTurn, kMaxTurn, "turn", "degrees");
    if (!deg) return false;
    PlayerInteract* player = PlayerInteract::instance;
    if (!player) return r.Fail("there is no player in this scene");
    // The turn is added to the present heading, about the vertical axis only: 90 twice leaves the
    // player facing backwards.
    player->transform().Rotate({0, static_cast<float>(*deg), 0});
    return true;
}

// Walks the player with the stick held forward, steering for the point.
bool Walk(ScenarioRunner& r, const ScriptWords& w) {
    // Each argument is read only if the one before it was good, so a bad word is reported once and
    // leaves limit empty. Without a third argument the limit is 30 seconds.
    const auto x = r.Real(w[1], -kMaxMetres, kMaxMetres, "walk", "x in metres");
    const auto z = x ? r.Real(w[2], -kMaxMetres, kMaxMetres, "walk", "z in metres") : std::nullopt;
    const auto limit = !z ? std::nullopt : w.size() > 3 ? r.Seconds(w[3], "walk") : std::optional<double>(30);
    if (!limit) return false;
    PlayerInteract* player = PlayerInteract::instance;
    if (!player) return r.Fail("there is no player in this scene");
    engine::Runtime& rt = r.rt();
    const engine::Vector3 goal(static_cast<float>(*x), 0, static_cast<float>(*z));
    // The frames played during the walk may destroy the player, so the test below goes through a
    // Ref and checks it each time.
    engine::Ref<PlayerInteract> who = player;
    const bool reached = r.PlayUntil([&] {
        if (!who) return true;
        engine::Vector3 d = goal - who->transform().position();
        // Height is left out, so only ground distance counts and the player stays upright while
        // steering.
        d.y = 0;
        // Tested before the rotation is set, so LookRotation never gets a zero-length direction.
        if (glm::length(d) < 0.3f) return true;
        who->transform().SetRotation(engine::LookRotation(d));
        rt.input().SetVirtualAxis("Vertical", 1.f);
        return false;
    }, *limit);
    // Done whether or not the goal was reached; otherwise the stick would stay forward during the
    // following lines.
    rt.input().ClearVirtualAxis("Vertical");
    return r.Check(reached, "the player did not reach " + w[1] + ", " + w[2] + " within " +
                                engine::Format::General(static_cast<float>(*limit)) + " s");
}

bool SetMoney(ScenarioRunner& r, const ScriptWords& w) {
    // The command is two words long, so the value is w[2]. It goes to the same saved key from
    // which the autoplay's stock order reads its budget.
    const auto v = r.Real(w[2], -scriptnum::kMaxMoney, scriptnum::kMaxMoney, "set money", "dollars");
    if (!v) return false;
    engine::SavedState::SetFloat(Prefs::Pref::PREF_MONEY_COUNT, static_cast<float>(*v));
    return true;
}

bool SetSaved(ScenarioRunner& r, const ScriptWords& w) {
    const std::string& kind = w[1];
    if (kind == "string") {
        engine::SavedState::SetString(w[2], w[3]);
        return true;
    }
    if (kind == "int") {
        // The range is checked before the cast, so the value always fits an int; a bad word leaves
        // the saved value untouched.
        const auto v = r.Whole(w[3], INT_MIN, INT_MAX, "set int", "a whole number");
        if (v) engine::SavedState::SetInt(w[2], static_cast<int>(*v));
        return v.has_value();
    }
    // Any kind other than string or int ends up here. The lower bound is -FLT_MAX because FLT_MIN
    // is the smallest positive normal float, not the most negative one.
    const auto v = r.Real(w[3], -FLT_MAX, FLT_MAX, "set float", "a number");
    if (v) engine::SavedState::SetFloat(w[2], static_cast<float>(*v));
    return v.has_value();
}

bool SetTimeScale(ScenarioRunner& r, const ScriptWords& w) {
    const auto v = r.Real(w[2], 0, kMaxTimeScale, "set timescale", "a time scale");
    if (v) engine::Time::SetTimeScale(static_cast<float>(*v));
    return v.has_value();
}

bool Stock(ScenarioRunner& r, const ScriptWords& w) {
    engine::Runtime& rt = r.rt();
    engine::GameObject* obj = FindScriptObject(rt, w[1]);
    auto* section = obj ? obj->GetComponent<InteractableObjects>() : nullptr;
    // Boxes carry the same component as shelf sections, so the type has to be checked as well.
    if (!section || section->type != enums::Type::Shelf) return r.Fail("no shelf section named " + w[1]);
    auto tmpl = GameManager::instance && GameManager::instance->productList
                    ? GameManager::instance->productList->GetProductPrefab(w[2])
                    : nullptr;
    if (!tmpl) return r.Fail("no product named " + w[2]);
    const auto n = r.Whole(w[3], 0, kMaxStock, "stock", "a count");
    if (!n) return false;
    for (long long i = 0; i < *n; ++i) {
        engine::GameObject* p = rt.Instantiate(*tmpl, section->transform().position(), engine::Quaternion(1, 0, 0, 0));
        // Shelf contents are matched by object name, as the autoplay's restocking does, so the
        // copy must bear exactly its template's name.
        p->name = tmpl->name;
        section->PlaceTheProductOnTheShelf(p);
    }
    // Once after the loop is enough for the whole batch; with a count of 0 this is the only
    // effect.
    section->UpdateProductPrice();
    return true;
}

bool Screenshot(ScenarioRunner& r, const ScriptWords& w) {
    // The host's screenshot function is empty when there is no window, and calling an empty
    // std::function throws.
    if (!r.host().screenshot) return r.Fail("screenshot needs the window (run with --window)");
    return r.host().screenshot(w[1]) || r.Fail("could not write the screenshot " + w[1]);
}

bool Dump(ScenarioRunner& r, const ScriptWords&) {
    // The JSON goes to stdout while say writes to stderr, so notes do not mix with the dumped
    // state.
    std::printf("%s\n", DumpState(r.rt()).dump(2).c_str());
    return true;
}

bool Say(ScenarioRunner&, const ScriptWords& w) {
    std::fprintf(stderr, "%s\n", w[1].c_str());
    return true;
}

// interact, aim and put share ActOn, which tells them apart by w[0], so renaming one here means
// changing it there too. Handlers index their words without checking the count, except for walk's
// optional limit, so the required arguments must be present before a handler is called.
const std::array kCommands{
    ScriptCommand{"wait", "S", "let S seconds of game clock pass (frames of 1/60 s)", Wait},
    ScriptCommand{"frames", "N", "play N frames", Frames},
    ScriptCommand{"tap", "NAME", "press the HUD button with that object name", Tap},
    ScriptCommand{"interact", "NAME", "aim at the named object and press the interact button", ActOn},
    ScriptCommand{"click", "NAME",
                  "tap the named object on screen, as a finger would (it must be\n"
                  "in view, with nothing in front of it)",
                  Click},
    ScriptCommand{"aim", "NAME", "turn the player's view to the named object", ActOn},
    ScriptCommand{"turn", "DEGREES", "turn the player's body (positive: to the right)", Turn},
    ScriptCommand{"walk", "X Z [S]",
                  "walk with the stick to the point (metres), steering for it;\n"
                  "fails if the player does not get there within S s (30)",
                  Walk},
    ScriptCommand{"put", "NAME",
                  "stand the player on the named marker, or in front of the\n"
                  "named object, facing it",
                  ActOn},
    ScriptCommand{"set money", "V", "set the wallet", SetMoney},
    ScriptCommand{"set int|float|string", "KEY V", "write a saved value", SetSaved},
    ScriptCommand{"set timescale", "V", "change the game's time scale (0 to 100)", SetTimeScale},
    ScriptCommand{"stock", "SECTION PRODUCT N", "put N products on a shelf section, as the player would", Stock},
    ScriptCommand{"screenshot", "FILE", "with --window: write a PNG of the next frame", Screenshot},
    ScriptCommand{"dump", "", "print the state JSON now", Dump},
    ScriptCommand{"say", "\"TEXT\"", "print a note", Say},
};

}  // namespace

// The span refers to the table without copying it, which is sound because the table has static
// storage.
std::span<const ScriptCommand> BasicScriptCommands() { return kCommands; }
