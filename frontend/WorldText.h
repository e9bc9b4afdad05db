// Texts that stand in the world rather than on the HUD (the price tags on the shelves,
// the signs): written on their own plane, facing along their transform's forward, as
// tall as their font size in metres, and seen in perspective from the main camera's side
// they face; left out when they are too far to read or something solid stands in front
// of their middle. Each glyph vertex carries its depth, lifted a little off the surface
// the text sits on, so the scene's depth hides exactly the part of a text behind a frame
// or a wall.
#pragma once

#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Runtime.h"

namespace frontend {

// A frame's world texts: screen quads in ImGui units, and for every vertex its depth
// (-1 near to 1 far, as the scene's projection gives it).
struct WorldTextGeometry {
    explicit WorldTextGeometry(const ImDrawListSharedData* shared) : list(shared) {}
    ImDrawList list;
    std::vector<float> depth;
};

// The font a text is lettered with at a size in ImGui units (all of one atlas).
using WorldFont = std::function<ImFont*(const std::string& text, float size)>;

// Fills `out` afresh for this frame (ImGui's frame must have begun).
void DrawWorldTexts(engine::Runtime& rt, WorldTextGeometry& out, const WorldFont& fontFor);

}  // namespace frontend
