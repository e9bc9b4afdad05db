// One licence of the licence page: its buy button and labels, the run of order rows it
// reveals, its price and the shop level it needs. Plain data, set by the scene.
#pragma once

#include "engine/GameObject.h"
#include "engine/UI.h"

struct License {
    engine::Ref<engine::Button> licenseButton;
    engine::Ref<engine::GameObject> UnlockAtLvlTxt;
    engine::Ref<engine::GameObject> ownedImage;
    int unlockStartIndex = 0;  // first item revealed; also the licence's key in the saved state
    int unlockCount = 0;
    int cost = 0;
    int requiredShopLevel = 1;
};
