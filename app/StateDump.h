// The game's state as JSON: the black-box view that scenario scripts and tests check.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Runtime;
}

// money, store state, clock, day counters, customers, shelf sections, the desk queue,
// the player, active HUD panels and visible texts.
nlohmann::json DumpState(engine::Runtime& rt);

// Adds the ordering, time-of-day, level and licence state (StateDumpShop.cpp).
void DumpShopState(engine::Runtime& rt, nlohmann::json& state);

// Adds the cashier candidates and the hired cashier, the props' hand and the ball-toss
// score and time (StateDumpStaff.cpp).
void DumpStaffState(engine::Runtime& rt, nlohmann::json& state);
// Adds the guide's step, prompt, arrows and saved flags, the objectives, the rotate and
// joystick steps, the menu's values and the settings (StateDumpGuide.cpp).
void DumpGuideState(engine::Runtime& rt, nlohmann::json& state);
// Adds the ad service: each kind's loading, the pending list, consent, banners, rewards
// and what is on screen (StateDumpAds.cpp).
void DumpAdsState(engine::Runtime& rt, nlohmann::json& state);
