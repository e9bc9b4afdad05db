// The rating dialog on screen: opened by the ad service's review event, in the menu and
// in the shop. Five stars (objects "1" to "5"), RATE (unavailable until a star is
// chosen) and LATER; the dialog's own rules are services/RatingDialog's.
#pragma once

#include <string>

#include "engine/Component.h"
#include "services/RatingDialog.h"

namespace engine {
class GameObject;
class Text;
class Image;
class Button;
}  // namespace engine

namespace scenes {

class RatingScreen : public engine::Behaviour {
public:
    RatingDialog dialog;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> hint;
    engine::Ref<engine::Button> rate;
    engine::Ref<engine::Image> stars[5];

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void Open();
    void Choose(int star);
    void Rate();
    void Later();

private:
    int listenerId_ = 0;
};

void BuildRatingScreen(engine::GameObject& canvas, const std::string& storePage);

}  // namespace scenes
