// The banners the ad service shows, each in its slot's place: a framed card of the ad,
// or the framed "AD" placeholder while the slot holds no ad. A tap on a shown ad is the
// service's banner click.
#pragma once

namespace engine {
class GameObject;
}

namespace scenes {

// Object names of the three banner slots, by ads::BannerAdTypes.
inline constexpr const char* kBannerNames[] = {"BannerStandard", "BannerAdaptive", "BannerNative"};

// Builds the three banners onto the ad canvas `canvas`, with what shows them each frame.
void BuildAdBanners(engine::GameObject& canvas);

}  // namespace scenes
