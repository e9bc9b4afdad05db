// The shop's art direction as numbers: the building's colours, the street's, and the
// interior lights' levels. Bright, soft, saturated colours; values are linear RGBA
// tints (pictures painted in code carry their own colours).
#pragma once

#include "engine/Rendering.h"

namespace content::look {

using engine::Color;

// The shop front on the street.
inline const Color kFacade{0.96f, 0.74f, 0.42f, 1};      // warm apricot render
inline const Color kFacadeTrim{0.20f, 0.42f, 0.56f, 1};  // window frames, the sign's board
inline const Color kSignBoard{0.16f, 0.46f, 0.62f, 1};
inline const Color kSignText{1.f, 0.97f, 0.88f, 1};
inline const Color kAwning{0.90f, 0.30f, 0.26f, 1};
inline const Color kWindowGlass{0.62f, 0.80f, 0.90f, 0.22f};
inline const char* const kDefaultShopName = "SUPERMARKET";

// Inside.
inline const Color kInnerWall{0.96f, 0.93f, 0.86f, 1};
inline const Color kInnerBand{0.36f, 0.66f, 0.62f, 1};
inline const Color kCeiling{0.95f, 0.95f, 0.93f, 1};
inline const Color kLampFrame{0.72f, 0.74f, 0.77f, 1};
inline const Color kComingSoon{0.98f, 0.78f, 0.18f, 1};
inline const Color kComingSoonInk{0.16f, 0.16f, 0.18f, 1};

// The street.
inline const Color kKerb{0.78f, 0.77f, 0.74f, 1};
inline const Color kTrunk{0.42f, 0.30f, 0.22f, 1};
inline const Color kLeaves{0.36f, 0.66f, 0.30f, 1};
inline const Color kLeavesLight{0.52f, 0.76f, 0.34f, 1};
inline const Color kLampPost{0.22f, 0.24f, 0.28f, 1};
inline const Color kFacadesAcross[] = {
    {0.93f, 0.62f, 0.56f, 1}, {0.70f, 0.80f, 0.62f, 1}, {0.98f, 0.86f, 0.56f, 1},
    {0.62f, 0.74f, 0.88f, 1}, {0.90f, 0.72f, 0.84f, 1}, {0.84f, 0.84f, 0.80f, 1},
};

// The interior lights: the ceiling panels glow a little by day and fully once the
// lights are on (from the evening on); four warm lamps light the floor then.
inline const Color kPanelGlowDay{0.70f, 0.70f, 0.66f, 1};
inline const Color kPanelGlowOn{1.30f, 1.24f, 1.10f, 1};
inline const Color kLampLight{1.0f, 0.86f, 0.68f, 1};
inline constexpr float kLampIntensity = 0.6f;
inline constexpr float kLampRange = 8.5f;

}  // namespace content::look
