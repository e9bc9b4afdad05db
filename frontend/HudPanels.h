// A modal panel and the dim behind it as one layer of pixels. The dim darkens the whole
// screen and the panel covers most of it: drawn one over the other, the panel's pixels
// are filled twice. Here the dim goes only where the panel is not, and the panel's
// inside takes a colour that gives over the undimmed view what it gave over the dimmed
// one (blending is linear, so one layer can stand for two). Only a band around the
// inside, with the panel's rim and rounded corners, keeps both layers, so the edges
// look as they did.
#pragma once

#include <imgui.h>

namespace frontend {

// Draws the dim over the screen `screenA`-`screenB` and the panel `a`-`b` (rounded by
// `rounding`) in one go. False, with nothing drawn, for a panel too small or too round
// to gain from it, or not wholly on the screen.
bool AddPanelOverDim(ImDrawList& list, ImVec2 screenA, ImVec2 screenB, ImVec2 a, ImVec2 b, float rounding,
                     ImU32 panel, ImU32 dim);

// The one colour that, blended over a picture, gives what `panel` blended over that
// picture dimmed by `dim` gives.
ImU32 PanelOverDimColour(ImU32 panel, ImU32 dim);

}  // namespace frontend
