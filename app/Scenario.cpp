#include "app/Scenario.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/StateDump.h"
#include "core/Pref.h"
#include "engine/Format.h"
#include "engine/Physics.h"
#include "engine/PointerEvents.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "core/GameManager.h"
#include "player/InteractableObjects.h"
#include "player/PlayerInteract.h"

namespace {

constexpr int kScriptFinger = 99;

std::optional<double> Number(const std::string& s) { return engine::Format::ParseDouble(s); }

engine::GameObject* FindAny(engine::Runtime& rt, const std::string& name) {
    if (engine::GameObject* active = rt.Find(name)) return active;
    for (engine::GameObject* obj : rt.Objects())
        if (obj->name == name) return obj;
    return nullptr;
}

// Where to look at an object: the middle of its collider, or a little above its origin.
engine::Vector3 AimPoint(engine::GameObject& obj) {
    if (auto* col = obj.GetComponent<engine::Collider>()) return col->bounds().center;
    return obj.transform().position() + engine::Vector3(0, 0.9f, 0);
}

bool JsonEquals(const nlohmann::json& actual, const std::string& expected) {
    nlohmann::json want = nlohmann::json::parse(expected, nullptr, false);
    if (want.is_discarded()) want = expected;  // a bare word is a string
    if (actual.is_number() && want.is_number())
        return std::abs(actual.get<double>() - want.get<double>()) <= 1e-4;
    return actual == want;
}

}  // namespace

std::vector<std::string> SplitScriptLine(const std::string& line, std::string* error) {
    std::vector<std::string> words;
    std::string cur;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size()) cur += line[++i];
            else if (c == '"') quoted = false;
            else cur += c;
            continue;
        }
        if (c == '#') break;
        if (c == '"') {
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(std::exchange(cur, {}));
            inWord = false;
        } else {
            cur += c;
            inWord = true;
        }
    }
    if (quoted && error) *error = "unterminated quote";
    if (inWord) words.push_back(cur);
    return words;
}

ScenarioRunner::ScenarioRunner(engine::Runtime& rt, ScenarioHost host) : rt_(rt), host_(std::move(host)) {
    if (!host_.step) host_.step = [this] { rt_.Step(); };
}

void ScenarioRunner::Step(int frames) {
    for (int i = 0; i < frames && !rt_.app().quitRequested; ++i) host_.step();
}

void ScenarioRunner::PlayFor(double seconds) {
    const double end = rt_.time().realtimeSinceStartup + seconds - 1e-9;
    while (rt_.time().realtimeSinceStartup < end && !rt_.app().quitRequested) host_.step();
}

bool ScenarioRunner::PlayUntil(const std::function<bool()>& done, double maxSeconds) {
    const double end = rt_.time().realtimeSinceStartup + maxSeconds;
    while (!done()) {
        if (rt_.time().realtimeSinceStartup >= end || rt_.app().quitRequested) return false;
        host_.step();
    }
    return true;
}

bool ScenarioRunner::RunFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        source_ = path;
        return Fail("cannot open the script " + path);
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return RunText(ss.str(), path);
}

bool ScenarioRunner::RunText(const std::string& text, const std::string& sourceName) {
    source_ = sourceName;
    // Commands act on a started scene: play its first frame if it has not had one.
    if (rt_.time().frameCount == 0) Step();
    std::istringstream in(text);
    std::string line;
    line_ = 0;
    bool ok = true;
    while (std::getline(in, line)) {
        ++line_;
        std::string error;
        const auto words = SplitScriptLine(line, &error);
        if (!error.empty()) {
            ok = Fail(error) && ok;
            continue;
        }
        if (words.empty()) continue;
        ok = RunLine(words) && ok;
        if (rt_.app().quitRequested) break;
    }
    if (reportSummary)
        std::fprintf(stderr, "Scenario %s: %d checks passed, %zu failed\n", source_.c_str(), passed_, failures_.size());
    return ok && failures_.empty();
}

bool ScenarioRunner::Fail(const std::string& message) {
    const std::string full = source_ + ":" + std::to_string(line_) + ": " + message;
    failures_.push_back(full);
    std::fprintf(stderr, "%s\n", full.c_str());
    return false;
}

bool ScenarioRunner::Check(bool ok, const std::string& message) {
    if (!ok) return Fail(message);
    ++passed_;
    return true;
}

bool ScenarioRunner::RunLine(const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    auto need = [&](std::size_t n) {
        if (w.size() >= n + 1) return true;
        Fail("'" + cmd + "' needs " + std::to_string(n) + " argument(s)");
        return false;
    };

    if (cmd == "wait") {
        if (!need(1)) return false;
        auto s = Number(w[1]);
        if (!s || *s < 0) return Fail("wait needs seconds, not " + w[1]);
        PlayFor(*s);
        return true;
    }
    if (cmd == "frames") {
        if (!need(1)) return false;
        auto n = Number(w[1]);
        if (!n || *n < 0) return Fail("frames needs a count, not " + w[1]);
        Step(static_cast<int>(*n));
        return true;
    }
    if (cmd == "tap") {
        if (!need(1)) return false;
        return engine::UI::ClickButton(w[1]) || Fail("could not tap " + w[1]);
    }
    if (cmd == "interact" || cmd == "aim" || cmd == "put") {
        if (!need(1)) return false;
        engine::GameObject* target = FindAny(rt_, w[1]);
        if (!target) return Fail("no object named " + w[1]);
        PlayerInteract* player = PlayerInteract::instance;
        if (!player) return Fail("there is no player in this scene");
        if (cmd == "put") {
            // On a bare marker; in front of anything solid.
            const bool solid = target->GetComponent<engine::Collider>() != nullptr;
            engine::Vector3 front = target->transform().position() + (solid ? target->transform().forward() * 1.2f : engine::Vector3(0));
            front.y = player->transform().position().y;
            player->transform().SetPosition(front);
        }
        player->AimAt(AimPoint(*target));
        if (cmd == "interact") {
            player->newtarget = target;
            player->IntercatWithObject();
        }
        return true;
    }
    if (cmd == "click") {
        if (!need(1)) return false;
        // A real tap: a touch at the object's place on screen, through the same path
        // a finger takes (HUD test, ray from the camera, OnMouseDown).
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return Fail("there is no main camera");
        bool seen = false;
        for (engine::GameObject* obj : rt_.Objects()) {
            if (obj->name != w[1] || !obj->activeInHierarchy()) continue;
            auto* col = obj->GetComponent<engine::Collider>();
            if (!col || !col->enabled) continue;
            const engine::Vector3 at = col->bounds().center;
            const engine::Vector3 sp = cam->WorldToScreenPoint(at);
            if (sp.z <= 0 || sp.x < 0 || sp.y < 0 || sp.x > engine::Screen::width() || sp.y > engine::Screen::height())
                continue;
            seen = true;
            if (engine::PointerEvents::ObjectUnder({sp.x, sp.y}) != obj) continue;
            rt_.input().TouchBegin(kScriptFinger, {sp.x, sp.y});
            Step();
            rt_.input().TouchEnd(kScriptFinger);
            Step();
            return true;
        }
        return Fail(seen ? "something is in front of " + w[1] : "no tappable " + w[1] + " in view");
    }
    if (cmd == "turn") {
        if (!need(1)) return false;
        auto deg = Number(w[1]);
        PlayerInteract* player = PlayerInteract::instance;
        if (!deg) return Fail("turn needs degrees, not " + w[1]);
        if (!player) return Fail("there is no player in this scene");
        player->transform().Rotate({0, static_cast<float>(*deg), 0});
        return true;
    }
    if (cmd == "walk") {
        // Walks the player with the stick held forward, steering for the point.
        if (!need(2)) return false;
        auto x = Number(w[1]), z = Number(w[2]);
        const double limit = w.size() > 3 ? Number(w[3]).value_or(-1) : 30;
        if (!x || !z || limit < 0) return Fail("walk needs x, z and optionally seconds");
        PlayerInteract* player = PlayerInteract::instance;
        if (!player) return Fail("there is no player in this scene");
        const engine::Vector3 goal(static_cast<float>(*x), 0, static_cast<float>(*z));
        engine::Ref<PlayerInteract> who = player;
        const bool reached = PlayUntil([&] {
            if (!who) return true;
            engine::Vector3 d = goal - who->transform().position();
            d.y = 0;
            if (glm::length(d) < 0.3f) return true;
            who->transform().SetRotation(engine::LookRotation(d));
            rt_.input().SetVirtualAxis("Vertical", 1.f);
            return false;
        }, limit);
        rt_.input().ClearVirtualAxis("Vertical");
        return Check(reached, "the player did not reach " + w[1] + ", " + w[2] + " within " + engine::Format::General(static_cast<float>(limit)) + " s");
    }
    if (cmd == "set") {
        if (!need(2)) return false;
        const std::string& what = w[1];
        if (what == "money") {
            auto v = Number(w[2]);
            if (!v) return Fail("set money needs a number");
            engine::PlayerPrefs::SetFloat(Prefs::Pref::PREF_MONEY_COUNT, static_cast<float>(*v));
            return true;
        }
        if (what == "timescale") {
            auto v = Number(w[2]);
            if (!v) return Fail("set timescale needs a number");
            engine::Time::SetTimeScale(static_cast<float>(*v));
            return true;
        }
        if (!need(3)) return false;
        if (what == "int" || what == "float") {
            auto v = Number(w[3]);
            if (!v) return Fail("set " + what + " needs a number");
            if (what == "int") engine::PlayerPrefs::SetInt(w[2], static_cast<int>(*v));
            else engine::PlayerPrefs::SetFloat(w[2], static_cast<float>(*v));
            return true;
        }
        if (what == "string") {
            engine::PlayerPrefs::SetString(w[2], w[3]);
            return true;
        }
        return Fail("cannot set " + what);
    }
    if (cmd == "expect") {
        if (!need(2)) return false;
        const std::string& what = w[1];
        if (what == "log") return Check(log_.Contains(w[2]), "no log line \"" + w[2] + "\"");
        if (what == "nolog") return Check(!log_.Contains(w[2]), "unexpected log line \"" + w[2] + "\"");
        if (what == "money") {
            const std::string have = engine::Format::F2(Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT));
            auto v = Number(w[2]);
            if (!v) return Fail("expect money needs a number");
            return Check(have == engine::Format::F2(*v), "money is " + have + ", expected " + engine::Format::F2(*v));
        }
        if (!need(3)) return false;
        if (what == "text") {
            const engine::Text* t = engine::UI::FindText(w[2]);
            if (!t)
                if (engine::GameObject* obj = FindAny(rt_, w[2])) t = obj->GetComponentInChildren<engine::Text>(true);
            if (!t) return Fail("no text named " + w[2]);
            return Check(t->text == w[3], "text " + w[2] + " reads \"" + t->text + "\", expected \"" + w[3] + "\"");
        }
        if (what == "active") {
            engine::GameObject* obj = FindAny(rt_, w[2]);
            if (!obj) return Fail("no object named " + w[2]);
            const bool want = w[3] == "true";
            if (!want && w[3] != "false") return Fail("expect active needs true or false");
            return Check(obj->activeInHierarchy() == want, w[2] + (want ? " is not shown" : " is still shown"));
        }
        if (what == "state") {
            const nlohmann::json state = DumpState(rt_);
            nlohmann::json::json_pointer ptr;
            try {
                ptr = nlohmann::json::json_pointer(w[2]);
            } catch (const std::exception&) {
                return Fail("bad state path " + w[2] + " (write it like /shelves/0/sections/1/count)");
            }
            if (!state.contains(ptr)) return Fail("the state has nothing at " + w[2]);
            const nlohmann::json& have = state.at(ptr);
            return Check(JsonEquals(have, w[3]), "state " + w[2] + " is " + have.dump() + ", expected " + w[3]);
        }
        if (what == "int") {
            auto v = Number(w[3]);
            const int have = engine::PlayerPrefs::GetInt(w[2]);
            return Check(v && have == static_cast<int>(*v), "saved " + w[2] + " is " + std::to_string(have) + ", expected " + w[3]);
        }
        if (what == "float") {
            auto v = Number(w[3]);
            const float have = engine::PlayerPrefs::GetFloat(w[2]);
            return Check(v && std::abs(have - *v) <= 1e-4, "saved " + w[2] + " is " + engine::Format::General(have) +
                                                               ", expected " + w[3]);
        }
        if (what == "string") {
            const std::string have = engine::PlayerPrefs::GetString(w[2]);
            return Check(have == w[3], "saved " + w[2] + " is \"" + have + "\", expected \"" + w[3] + "\"");
        }
        return Fail("cannot expect " + what);
    }
    if (cmd == "waitfor") {
        if (!need(3)) return false;
        auto limit = Number(w[3]);
        if (!limit || *limit < 0) return Fail("waitfor needs a number of seconds, not " + w[3]);
        nlohmann::json::json_pointer ptr;
        try {
            ptr = nlohmann::json::json_pointer(w[1]);
        } catch (const std::exception&) {
            return Fail("bad state path " + w[1]);
        }
        const std::string want = w[2];
        const bool ok = PlayUntil([&] {
            const nlohmann::json state = DumpState(rt_);
            if (!state.contains(ptr)) return false;
            const nlohmann::json& have = state.at(ptr);
            return want == "*" ? !have.is_null() : JsonEquals(have, want);
        }, *limit);
        return Check(ok, "state " + w[1] + " did not become " + want + " within " + w[3] + " s");
    }
    if (cmd == "stock") {
        if (!need(3)) return false;
        engine::GameObject* obj = FindAny(rt_, w[1]);
        auto* section = obj ? obj->GetComponent<InteractableObjects>() : nullptr;
        if (!section || section->type != enums::Type::Shelf) return Fail("no shelf section named " + w[1]);
        auto tmpl = GameManager::instance && GameManager::instance->productList
                        ? GameManager::instance->productList->GetProductPrefab(w[2])
                        : nullptr;
        if (!tmpl) return Fail("no product named " + w[2]);
        auto n = Number(w[3]);
        if (!n || *n < 0) return Fail("stock needs a count, not " + w[3]);
        for (int i = 0; i < static_cast<int>(*n); ++i) {
            engine::GameObject* p = rt_.Instantiate(*tmpl, section->transform().position(), engine::Quaternion(1, 0, 0, 0));
            p->name = tmpl->name;
            section->PlaceTheProductOnTheShelf(p);
        }
        section->UpdateProductPrice();
        return true;
    }
    if (cmd == "screenshot") {
        if (!need(1)) return false;
        if (!host_.screenshot) return Fail("screenshot needs the window (run with --window)");
        return host_.screenshot(w[1]) || Fail("could not write the screenshot " + w[1]);
    }
    if (cmd == "dump") {
        std::printf("%s\n", DumpState(rt_).dump(2).c_str());
        return true;
    }
    if (cmd == "say") {
        std::fprintf(stderr, "%s\n", w.size() > 1 ? w[1].c_str() : "");
        return true;
    }
    bool ok = false;
    if (RunShopCommand(*this, rt_, w, ok)) return ok;
    return Fail("unknown command " + cmd);
}
