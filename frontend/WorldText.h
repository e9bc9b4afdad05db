// Texts that stand in the world rather than on the HUD (the price tags on the shelves):
// drawn over the scene where the main camera sees their front, facing the screen, as
// tall as their font size in metres at their distance, and left out when something
// solid stands between them and the camera or they are too far to read.
#pragma once

#include "engine/Runtime.h"

struct ImDrawList;
struct ImFont;

namespace frontend {

void DrawWorldTexts(engine::Runtime& rt, ImDrawList* list, ImFont* font);

}  // namespace frontend
