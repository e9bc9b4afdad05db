#include "scenes/SaveWarning.h"

#include <string>

#include "engine/Store.h"
#include "engine/UI.h"
#include "scenes/HudBuild.h"

namespace scenes {

void BuildSaveWarning(engine::Transform* hud) {
    const engine::KeyValueStore& store = engine::PlayerPrefs::Current();
    const engine::StoreStatus status = store.Status();
    if (status != engine::StoreStatus::ReadOnly && status != engine::StoreStatus::Unavailable) return;
    engine::GameObject* chip = Panel("SaveWarning", hud, {0.5f, 1}, {0, -135}, {880, 54}, hud::kRed);
    chip->GetComponent<engine::Image>()->raycastTarget = false;  // a notice, not a control
    engine::Text* line = Label(std::string(kSaveWarningName), &chip->transform(), {0.5f, 0.5f}, {0, 0}, {860, 50},
                               "Progress will not be saved: " + store.StatusReason(), 30);
    line->color = {1, 1, 1, 1};
}

}  // namespace scenes
