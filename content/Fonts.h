// The game's typeface, from Debian's fonts-dejavu-core: the HUD's text and the labels
// printed on the products.
#pragma once

namespace content {

inline constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace content
