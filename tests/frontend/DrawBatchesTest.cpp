// The frame's draw plan: which meshes merge into one instanced draw, in what order
// the see-through ones blend, and what the shadow pass gets.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/DrawBatches.h"

namespace {

using frontend::Batch;
using frontend::DrawItem;
using frontend::GpuMesh;

const GpuMesh kBox, kSphere;

DrawItem Item(const GpuMesh& mesh, float depth, GLuint texture = 0, bool transparent = false) {
    DrawItem it;
    it.mesh = &mesh;
    it.depth = depth;
    it.texture = texture;
    it.transparent = transparent;
    it.radius = 1.f;
    it.instance.params.w = depth;  // marks the instance, to follow it into the buffer
    return it;
}

float DepthOf(const frontend::FramePlan& plan, int index) {
    return plan.instances[static_cast<std::size_t>(index)].params.w;
}

TEST(DrawBatches, SolidMeshesOfOneStateMergeAndStayNearToFar) {
    std::vector<DrawItem> items = {Item(kBox, 5), Item(kSphere, 1), Item(kBox, 2), Item(kBox, 9, 7), Item(kBox, 3),
                                   Item(kSphere, 4)};
    items[4].twoSided = true;
    const frontend::FramePlan plan = frontend::PlanFrame(items, false, 0.3f);
    // Boxes untextured one-sided (2, 5), box two-sided (3), textured box (9), spheres (1, 4).
    ASSERT_EQ(plan.opaque.size(), 4u);
    int total = 0;
    for (const Batch& b : plan.opaque) {
        for (int i = 1; i < b.count; ++i) EXPECT_LT(DepthOf(plan, b.first + i - 1), DepthOf(plan, b.first + i));
        for (int i = 0; i < b.count; ++i) {
            const DrawItem* source = nullptr;
            for (const DrawItem& it : items)
                if (it.instance.params.w == DepthOf(plan, b.first + i)) source = &it;
            ASSERT_NE(source, nullptr);
            EXPECT_EQ(source->mesh, b.mesh);
            EXPECT_EQ(source->texture, b.texture);
            EXPECT_EQ(source->twoSided, b.twoSided);
        }
        total += b.count;
    }
    EXPECT_EQ(total, 6);
    EXPECT_EQ(plan.opaque.back().texture, 7u) << "untextured first: the pass changes its shader once";
    EXPECT_TRUE(plan.shadow.empty()) << "no shadow pass asked for";
    EXPECT_TRUE(plan.transparent.empty());
}

TEST(DrawBatches, SeeThroughMeshesBlendFarToNearAndMergeOnlyWithTheirNeighbours) {
    // Far to near: box 9, sphere 6, box 4, box 2: the sphere between them keeps the boxes apart.
    std::vector<DrawItem> items = {Item(kBox, 2, 0, true), Item(kSphere, 6, 0, true), Item(kBox, 9, 0, true),
                                   Item(kBox, 4, 0, true), Item(kBox, 1)};
    const frontend::FramePlan plan = frontend::PlanFrame(items, false, 0.3f);
    ASSERT_EQ(plan.transparent.size(), 3u);
    EXPECT_EQ(plan.transparent[0].count, 1);
    EXPECT_EQ(plan.transparent[1].mesh, &kSphere);
    EXPECT_EQ(plan.transparent[2].count, 2);
    EXPECT_EQ(DepthOf(plan, plan.transparent[2].first), 4.f);
    EXPECT_EQ(DepthOf(plan, plan.transparent[2].first + 1), 2.f);
    ASSERT_EQ(plan.opaque.size(), 1u);
}

TEST(DrawBatches, TheShadowPassTakesSolidCastersOfAnySizeWorthAShadowEvenOffScreen) {
    std::vector<DrawItem> items = {Item(kBox, 1), Item(kBox, 2), Item(kBox, 3), Item(kBox, 4, 0, true), Item(kBox, 5),
                                   Item(kBox, 6)};
    items[1].visible = false;      // behind the camera: casts, is not drawn
    items[2].castShadows = false;  // the ceiling
    items[4].radius = 0.1f;        // a can
    items[5].inShadowMap = false;  // beyond the shadow map's box: drawn, casts onto nothing there
    const frontend::FramePlan plan = frontend::PlanFrame(items, true, 0.3f);
    ASSERT_EQ(plan.shadow.size(), 1u);
    EXPECT_EQ(plan.shadow[0].count, 2);
    int drawn = 0;
    for (const Batch& b : plan.opaque) drawn += b.count;
    EXPECT_EQ(drawn, 4);
}

TEST(DrawBatches, WithoutMergingEveryMeshIsADrawOfItsOwn) {
    std::vector<DrawItem> items = {Item(kBox, 1), Item(kBox, 2), Item(kBox, 3)};
    const frontend::FramePlan plan = frontend::PlanFrame(items, true, 0.3f, false);
    EXPECT_EQ(plan.opaque.size(), 3u);
    EXPECT_EQ(plan.shadow.size(), 3u);
}

TEST(DrawBatches, AtlasCellsOutsideTheTextureShowTheWholePicture) {
    const float nan = std::nanf(""), inf = INFINITY;
    const std::pair<glm::vec4, glm::vec4> cases[] = {
        {{0.25f, 0.5f, 0.125f, 0.25f}, {0.25f, 0.5f, 0.125f, 0.25f}},  // a cell: kept
        {{0, 0, 1, 1}, {0, 0, 1, 1}},
        {{0.9f, 0, 0.2f, 0.5f}, {0, 0, 1, 1}},  // past the right edge
        {{-0.1f, 0, 0.5f, 0.5f}, {0, 0, 1, 1}},
        {{0, 0, 0, 0.5f}, {0, 0, 1, 1}},  // no width
        {{nan, 0, 0.5f, 0.5f}, {0, 0, 1, 1}},
        {{0, 0, inf, 0.5f}, {0, 0, 1, 1}},
    };
    for (const auto& [rect, shown] : cases) EXPECT_EQ(frontend::AtlasRect(rect), shown) << rect.x << " " << rect.z;
}

}  // namespace
