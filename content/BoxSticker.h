// The printed sticker on a delivery box's front and back: the name and colours of the
// product the box holds, blank while it holds none.
#pragma once

#include "engine/GameObject.h"

namespace content {

// Adds the stickers to a box of this size (its base at the root's origin).
void AddBoxStickers(engine::GameObject& box, engine::Vector3 size);

}  // namespace content
