#include "frontend/HudPanels.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

// Below this size a panel's doubled pixels cost less than the extra pieces.
constexpr float kSmallestSide = 64.f;

ImVec4 Unpack(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

// A plain rectangle: two triangles, edges on whole pixels, no fringe.
void Rect(ImDrawList& list, ImVec2 a, ImVec2 b, ImU32 colour) {
    if (b.x > a.x && b.y > a.y) list.AddRectFilled(a, b, colour);
}

// One rounded corner of the panel in its own colour, over the dim: the `side`-square at
// `corner`, less what lies outside the arc of radius `r`. `dir` points from the corner
// into the panel; the arc runs over twelfths `from`..`to` of the circle, as ImGui's
// rounded rectangle draws it, with the same one-pixel fringe along the arc only.
void Corner(ImDrawList& list, ImVec2 corner, ImVec2 dir, float side, float r, int from, int to, ImU32 colour) {
    const ImVec2 inner(corner.x + dir.x * side, corner.y + dir.y * side);
    const ImVec2 centre(corner.x + dir.x * r, corner.y + dir.y * r);
    list.PathArcToFast(centre, r, from, to);
    ImVector<ImVec2> arc;
    arc.swap(list._Path);
    list.PathClear();
    const int n = arc.Size;
    const ImU32 clear = colour & ~IM_COL32_A_MASK;
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    // The fill: a fan from the square's inner corner over the two edge points beside
    // the arc and the arc pulled half a pixel in; then the fringe, half a pixel out.
    const int fanVertices = n + 3, fringeVertices = 2 * n;
    list.PrimReserve((n + 1) * 3 + (n - 1) * 6, fanVertices + fringeVertices);
    const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    auto vertex = [&](ImVec2 p, ImU32 c) { list.PrimWriteVtx(p, uv, c); };
    // The arc's ends lie on the panel's straight sides; the fan reaches on along them
    // to the square's edge.
    auto onSide = [&](ImVec2& p) {
        if (std::abs(p.x - corner.x) < 0.01f) p.x = corner.x;
        if (std::abs(p.y - corner.y) < 0.01f) p.y = corner.y;
        return ImVec2(p.x == corner.x ? p.x : p.x + dir.x * (side - r), p.y == corner.y ? p.y : p.y + dir.y * (side - r));
    };
    const ImVec2 edgeFirst = onSide(arc[0]), edgeLast = onSide(arc[n - 1]);
    vertex(inner, colour);
    vertex(edgeFirst, colour);
    auto pulled = [&](int i, float by) {
        const ImVec2 d(arc[i].x - centre.x, arc[i].y - centre.y);
        const float len = std::max(std::sqrt(d.x * d.x + d.y * d.y), 1e-6f);
        return ImVec2(arc[i].x + d.x / len * by, arc[i].y + d.y / len * by);
    };
    for (int i = 0; i < n; ++i) vertex(i == 0 || i == n - 1 ? arc[i] : pulled(i, -0.5f), colour);
    vertex(edgeLast, colour);
    for (int i = 0; i < fanVertices - 2; ++i) {
        list.PrimWriteIdx(base);
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
    }
    const auto ring = static_cast<ImDrawIdx>(base + fanVertices);
    for (int i = 0; i < n; ++i) {
        vertex(i == 0 || i == n - 1 ? arc[i] : pulled(i, -0.5f), colour);
        vertex(pulled(i, 0.5f), clear);
    }
    for (int i = 0; i + 1 < n; ++i) {
        const auto in0 = static_cast<ImDrawIdx>(ring + 2 * i), out0 = static_cast<ImDrawIdx>(in0 + 1);
        const auto in1 = static_cast<ImDrawIdx>(in0 + 2), out1 = static_cast<ImDrawIdx>(in0 + 3);
        list.PrimWriteIdx(in0), list.PrimWriteIdx(out0), list.PrimWriteIdx(out1);
        list.PrimWriteIdx(in0), list.PrimWriteIdx(out1), list.PrimWriteIdx(in1);
    }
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
    a = ImVec2(std::round(a.x), std::round(a.y));
    b = ImVec2(std::round(b.x), std::round(b.y));
    const float r = rounding < 0.5f ? 0.f : rounding;
    const float side = std::ceil(r);  // the corners' squares, whole pixels
    const float w = b.x - a.x, h = b.y - a.y;
    if (w < kSmallestSide || h < kSmallestSide || side * 2.f + 2.f > std::min(w, h)) return false;
    if (a.x < screenA.x || a.y < screenA.y || b.x > screenB.x || b.y > screenB.y) return false;
    // The dim around the panel and in its corners' squares.
    Rect(list, screenA, ImVec2(screenB.x, a.y), dim);
    Rect(list, ImVec2(screenA.x, b.y), screenB, dim);
    Rect(list, ImVec2(screenA.x, a.y), ImVec2(a.x, b.y), dim);
    Rect(list, ImVec2(b.x, a.y), ImVec2(screenB.x, b.y), dim);
    if (side > 0.f) {
        Rect(list, a, ImVec2(a.x + side, a.y + side), dim);
        Rect(list, ImVec2(b.x - side, a.y), ImVec2(b.x, a.y + side), dim);
        Rect(list, ImVec2(b.x - side, b.y - side), b, dim);
        Rect(list, ImVec2(a.x, b.y - side), ImVec2(a.x + side, b.y), dim);
    }
    // The panel: its inside in the colour that stands for both layers, its corners as drawn.
    const ImU32 inside = PanelOverDimColour(panel, dim);
    Rect(list, ImVec2(a.x + side, a.y), ImVec2(b.x - side, b.y), inside);
    Rect(list, ImVec2(a.x, a.y + side), ImVec2(a.x + side, b.y - side), inside);
    Rect(list, ImVec2(b.x - side, a.y + side), ImVec2(b.x, b.y - side), inside);
    if (side > 0.f) {
        Corner(list, a, ImVec2(1, 1), side, r, 6, 9, panel);
        Corner(list, ImVec2(b.x, a.y), ImVec2(-1, 1), side, r, 9, 12, panel);
        Corner(list, b, ImVec2(-1, -1), side, r, 0, 3, panel);
        Corner(list, ImVec2(a.x, b.y), ImVec2(1, -1), side, r, 3, 6, panel);
    }
    return true;
}

}  // namespace frontend
