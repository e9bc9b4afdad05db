#include "frontend/HudPanels.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

// Below this size a panel's doubled pixels cost less than the extra pieces.
constexpr float kSmallestSide = 64.f;

ImVec4 Unpack(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

// A plain rectangle: two triangles, no fringe.
void Rect(ImDrawList& list, ImVec2 a, ImVec2 b, ImU32 colour) {
    if (b.x > a.x && b.y > a.y) list.AddRectFilled(a, b, colour);
}

}  // namespace

ImU32 PanelOverDimColour(ImU32 panel, ImU32 dim) {
    const ImVec4 p = Unpack(panel), d = Unpack(dim);
    const float keep = (1.f - p.w) * (1.f - d.w);  // of the view, through both layers
    const float alpha = 1.f - keep;
    if (alpha <= 0.f) return 0;
    auto channel = [&](float pc, float dc) { return (p.w * pc + (1.f - p.w) * d.w * dc) / alpha; };
    return ImGui::ColorConvertFloat4ToU32(ImVec4(channel(p.x, d.x), channel(p.y, d.y), channel(p.z, d.z), alpha));
}

bool AddPanelOverDim(ImDrawList& list, ImVec2 screenA, ImVec2 screenB, ImVec2 a, ImVec2 b, float rounding,
                     ImU32 panel, ImU32 dim) {
    if (a.x < screenA.x || a.y < screenA.y || b.x > screenB.x || b.y > screenB.y) return false;
    // The inside: whole pixels clear of the rim's fringe and of the corners' rounding.
    const float r = std::max(rounding, 0.f);
    const ImVec2 in0(std::ceil(a.x) + 1.f, std::ceil(a.y + r) + 1.f), in1(std::floor(b.x) - 1.f, std::floor(b.y - r) - 1.f);
    if (in1.x - in0.x < kSmallestSide || in1.y - in0.y < kSmallestSide) return false;
    // Around the inside, both layers as they were: the dim, then the panel's rim and
    // corners as ImGui draws them, clipped to the band.
    const ImVec2 bands[4][2] = {{screenA, ImVec2(screenB.x, in0.y)},
                                {ImVec2(screenA.x, in1.y), screenB},
                                {ImVec2(screenA.x, in0.y), ImVec2(in0.x, in1.y)},
                                {ImVec2(in1.x, in0.y), ImVec2(screenB.x, in1.y)}};
    // The bands do not overlap: all their dims first go out as one draw.
    for (const auto& band : bands) Rect(list, band[0], band[1], dim);
    for (const auto& band : bands) {
        list.PushClipRect(band[0], band[1], true);
        list.AddRectFilled(a, b, panel, rounding);
        list.PopClipRect();
    }
    Rect(list, in0, in1, PanelOverDimColour(panel, dim));
    return true;
}

}  // namespace frontend
