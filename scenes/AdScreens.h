// The ad service's screens, drawn over every other screen of the scene from what the
// service displays (services/AdDisplay.h): the full-screen ad with its countdown and
// close control, the short countdown before an ad, the banners, the consent dialog, the
// rating dialog and the promotion of the studio's other games. The controls call the
// service's actions; a screen shows only while the service says it is up.
#pragma once

#include <string>

namespace engine {
class Runtime;
class GameObject;
}  // namespace engine

namespace scenes {

// Builds the ad screens' canvas ("AdCanvas") into the scene. `storePage` is the game's
// own page in the store, opened by a good rating. `askConsent`: the consent question is
// put here while the ad service needs an answer. Only the menu asks: every player passes
// through it, and a scene started directly (a development or test run) is never blocked
// by it; there the settings panel's toggle gives the answer.
engine::GameObject& BuildAdScreens(engine::Runtime& rt, const std::string& storePage, bool askConsent = false);
// The ad screens over a scene whose own screen is the root canvas `screen`, which then
// lays itself out beside a strip banner.
void AddAdScreens(engine::Runtime& rt, engine::GameObject& screen, bool askConsent = false);

// The seconds a countdown shows: whole seconds, rounded up, never below 0.
int CountdownSeconds(double secondsLeft);

}  // namespace scenes
