// The shop's building as it is drawn: no two flat tops of boxes on the ground (floors,
// road, pavement, markings) lie in one plane over the same spot (they would flicker
// into each other, as the pavement did on the road), the shop front's windows keep the walls' colliders, and the sign carries the
// shop's saved name.
#include "ShopFixture.h"

#include <cmath>
#include <glm/glm.hpp>
#include <vector>

#include "core/SavedKeys.h"
#include "engine/Colliders.h"
#include "engine/Rendering.h"

namespace {

struct Top {
    const engine::GameObject* obj;
    float y, x0, x1, z0, z1;
};

// The tops of drawn, solid, upright boxes lying on the ground, in world space.
std::vector<Top> BoxTops(engine::Runtime& rt) {
    std::vector<Top> tops;
    for (engine::MeshRenderer* mr : rt.FindObjectsOfType<engine::MeshRenderer>()) {
        if (!mr->enabled || mr->mesh != engine::MeshKind::Box || mr->material->color.a < 0.999f) continue;
        const glm::mat4& m = mr->transform().localToWorldMatrix();
        if (std::abs(glm::normalize(glm::vec3(m[1])).y) < 0.999f) continue;  // tilted: not flat
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner = mr->center + mr->size * glm::vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f,
                                                                       i & 4 ? 0.5f : -0.5f);
            const glm::vec3 w(m * glm::vec4(corner, 1.f));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        // What the eye meets on the ground; the walls' tops under the roof are never seen.
        if (hi.y < 0.1f) tops.push_back({&mr->gameObject(), hi.y, lo.x, hi.x, lo.z, hi.z});
    }
    return tops;
}

TEST_F(ShopTest, NoTwoGroundSurfacesShareAPlaneOverTheSameSpot) {
    const std::vector<Top> tops = BoxTops(*rt);
    ASSERT_GT(tops.size(), 20u);
    int clashes = 0;
    for (std::size_t i = 0; i < tops.size(); ++i)
        for (std::size_t j = i + 1; j < tops.size(); ++j) {
            const Top &a = tops[i], &b = tops[j];
            if (std::abs(a.y - b.y) > 0.0005f) continue;
            const float overlapX = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
            const float overlapZ = std::min(a.z1, b.z1) - std::max(a.z0, b.z0);
            if (overlapX > 0.01f && overlapZ > 0.01f && ++clashes <= 5)
                ADD_FAILURE() << a.obj->name << " and " << b.obj->name << " share the plane y = " << a.y;
        }
    EXPECT_EQ(clashes, 0);
}

TEST_F(ShopTest, TheShopFrontsWindowsKeepTheWallsAndTheSignCarriesTheShopsName) {
    for (const char* name : {"WallSouthWest", "WallSouthEast"}) {
        engine::GameObject* wall = rt->Find(name);
        ASSERT_NE(wall, nullptr) << name;
        EXPECT_NE(wall->GetComponent<engine::BoxCollider>(), nullptr) << name << " still stops the player";
        EXPECT_NE(wall->transform().Find("WindowGlass"), nullptr) << name;
    }
    engine::GameObject* sign = rt->Find("ShopSignText");
    ASSERT_NE(sign, nullptr);
    auto* text = sign->GetComponent<engine::Text>();
    EXPECT_EQ(text->text, "SUPERMARKET");
    engine::SavedState::SetString(SavedKeys::kNameOfShop, "Corner Fresh");
    rt->Step();
    EXPECT_EQ(text->text, "Corner Fresh");
}

}  // namespace
