// Scenario commands for the scene flow, the screen and the shop level: what the guide and
// the objectives wait on.
#include <array>
#include <string>

#include "app/Scenario.h"
#include "app/ScenarioCommands.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "progression/ShopLevelManager.h"

namespace {

constexpr long long kMaxScreenSide = 16384;
constexpr long long kMaxLevel = 1000000;

// scene NAME: load the scene at the end of the frame, as the game's own flow does; the
// saved state stays, so loading the shop again is a second start.
bool LoadScene(ScenarioRunner& r, const ScriptWords& w) {
    if (!r.rt().FindScene(w[1])) return r.Fail("scene: no scene named \"" + w[1] + "\"");
    r.rt().LoadScene(w[1]);
    r.rt().Step();
    return true;
}

// screen W H: the screen's size in pixels; across the aspect ratio it is a rotation.
bool SetScreen(ScenarioRunner& r, const ScriptWords& w) {
    const auto width = r.Whole(w[1], 1, kMaxScreenSide, "screen", "a width in pixels");
    const auto height = width ? r.Whole(w[2], 1, kMaxScreenSide, "screen", "a height in pixels") : std::nullopt;
    if (!height) return false;
    engine::Screen::SetSize(static_cast<int>(*width), static_cast<int>(*height));
    return true;
}

// level N: raise the shop level to N through the real level-up (panel, sound, save).
bool SetLevel(ScenarioRunner& r, const ScriptWords& w) {
    const auto n = r.Whole(w[1], 2, kMaxLevel, "level", "a shop level from 2");
    if (!n) return false;
    ShopLevelManager* level = ShopLevelManager::instance;
    if (!level) return r.Fail("there is no shop level in this scene");
    level->shopLevel = static_cast<int>(*n) - 1;
    level->LevelUpShop();
    return true;
}

constexpr std::array kCommands{
    ScriptCommand{"scene", "NAME",
                  "load the scene (splash, menu, loading, Gameplay); the saved\n"
                  "state stays, so loading the shop again is a second start",
                  LoadScene},
    ScriptCommand{"screen", "W H", "the screen's size in pixels (across the aspect ratio: a rotation)", SetScreen},
    ScriptCommand{"level", "N", "raise the shop level to N (2 or more) as a level-up does", SetLevel},
};

}  // namespace

std::span<const ScriptCommand> GuideScriptCommands() { return kCommands; }
