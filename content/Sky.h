// The four sky pictures of the day: sunrise, day, sunset and night.
#pragma once

#include "engine/Rendering.h"

namespace content {

struct SkySet {
    engine::TextureRef sunRise, day, sunSet, night;
};

const SkySet& MakeSkies();

}  // namespace content
