// What the splash, the menu and the loading scene show and link to: the studio's
// name, the titles, the addresses the menu opens, the push-notification identifier,
// how long the splash and loading screens last, and the menu's two tunes.
#pragma once

#include <memory>
#include <string>

#include "engine/Audio.h"

namespace content {

struct MenuContent {
    std::string studioName;
    std::string gameTitle;
    std::string storeAppPrefix;    // followed by the app's own identifier: its store page
    std::string developerPage;     // the studio's page in the store
    std::string privacyPolicy;
    std::string pushIdentifier;
    std::string rewardUnavailable; // said when a reward button is tapped with no ad service
    float splashSeconds;
    float loadingSeconds;
    float musicChangeSeconds;      // the menu's tune changes after this long
};

const MenuContent& Menu();

// The menu's tunes, made in code: the first plays from the start, the second later.
std::shared_ptr<engine::AudioClip> MakeMenuTune();
std::shared_ptr<engine::AudioClip> MakeLateMenuTune();

}  // namespace content
