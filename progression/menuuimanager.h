// The menu's second controller: starts push notifications, lifts the loading overlay
// that covers the menu while it settles, and offers a direct way into the shop.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

class menuuimanager : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> loading;  // the loading overlay
    std::string pushIdentifier;               // the app's push-notification identifier, from content
    std::string appStoreUrl;                  // the store's app-details prefix and the app's identifier

    void Start() override;
    // Loads the shop at once, skipping the loading scene.
    void onplayclicked();
    void onrateclicked();

private:
    engine::Routine HideLoading();
};
