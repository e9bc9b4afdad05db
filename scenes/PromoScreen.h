// The card of another of the studio's games, shown while the cross promotion holds one
// (services/CrossPromoManager): its icon, title and text, the countdown of a rewarded
// card, GET and close, both unavailable until the countdown is over.
#pragma once

namespace engine {
class GameObject;
}

namespace scenes {

void BuildPromoScreen(engine::GameObject& canvas);

}  // namespace scenes
