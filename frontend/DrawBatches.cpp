/*
 * Sorts the frame's items and packs them into one instance array, with batches that name runs in
 * it. The shadow list is built first under its own order, then the items are sorted again for the
 * two colour lists. An item that both casts and shows is stored twice, once for each use.
 */
#include "frontend/DrawBatches.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace frontend {

namespace {

// Appends the items in their order, merging each into the last batch when the state matches.
template <typename Keep>
void Append(const std::vector<DrawItem>& items, Keep keep, bool byMeshOnly, bool merge, FramePlan& plan,
            std::vector<Batch>& out) {
    for (const DrawItem& it : items) {
        if (!keep(it)) continue;
        // The shadow list keeps neither texture nor sidedness, so items of one mesh merge there
        // whatever their materials.
        const GLuint tex = byMeshOnly ? 0 : it.texture;
        const bool twoSided = byMeshOnly ? false : it.twoSided;
        const int index = static_cast<int>(plan.instances.size());
        // Only kept items take a slot, so a skipped one does not break a run: A, hidden B, A still
        // makes one batch of two.
        plan.instances.push_back(it.instance);
        if (merge && !out.empty()) {
            Batch& last = out.back();
            if (last.mesh == it.mesh && last.texture == tex && last.twoSided == twoSided && last.first + last.count == index) {
                ++last.count;
                continue;
            }
        }
        out.push_back({it.mesh, tex, twoSided, index, 1});
    }
}

}  // namespace

glm::vec4 AtlasRect(const glm::vec4& r) {
    const bool finite = std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.w);
    // A cell touching the far edge may add up to slightly over 1 through rounding.
    const float slack = 1e-4f;
    if (finite && r.x >= 0.f && r.y >= 0.f && r.z > 0.f && r.w > 0.f && r.x + r.z <= 1.f + slack &&
        r.y + r.w <= 1.f + slack)
        return r;
    return {0, 0, 1, 1};
}

FramePlan PlanFrame(std::vector<DrawItem>& items, bool shadows, float minShadowRadius, bool merge) {
    FramePlan plan;
    // An item takes at most one shadow slot and one colour slot, since it is either opaque or
    // transparent.
    plan.instances.reserve(items.size() * 2);
    if (shadows) {
        // Address order means nothing in itself; it only brings equal meshes together.
        std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) { return a.mesh < b.mesh; });
        Append(
            items, [&](const DrawItem& it) { return it.castShadows && it.inShadowMap && !it.transparent && it.radius >= minShadowRadius; },
            true, merge, plan, plan.shadow);
    }
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.transparent != b.transparent) return b.transparent;
        if (a.transparent) return a.depth > b.depth;  // far to near
        // Untextured first: the pass changes its program once.
        const bool ta = a.texture != 0, tb = b.texture != 0;
        // Depth is compared last, so near to far holds only among items of equal state.
        return std::tie(ta, a.mesh, a.texture, a.twoSided, a.depth) < std::tie(tb, b.mesh, b.texture, b.twoSided, b.depth);
    });
    Append(items, [](const DrawItem& it) { return it.visible && !it.transparent; }, false, merge, plan, plan.opaque);
    Append(items, [](const DrawItem& it) { return it.visible && it.transparent; }, false, merge, plan, plan.transparent);
    return plan;
}

}  // namespace frontend
