// When the sun's shadow map is drawn again and when the one drawn before is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "frontend/ShadowCache.h"

namespace {

using frontend::ShadowCache;

const glm::mat4 kView(1.f);
const glm::mat4 kMovedView = glm::translate(glm::mat4(1.f), glm::vec3(0.05f, 0.f, 0.f));

TEST(ShadowCache, DrawsOnceForAStillShopAndAgainWhenTheLightsViewMoves) {
    ShadowCache cache(3);
    EXPECT_TRUE(cache.Draws(kView, 7)) << "nothing drawn yet";
    // View and signature both stay the same here, so even ten calls, well past the interval of 3,
    // bring no redraw.
    for (int frame = 0; frame < 10; ++frame) EXPECT_FALSE(cache.Draws(kView, 7)) << "frame " << frame;
    EXPECT_TRUE(cache.Draws(kMovedView, 7)) << "the light's view moved: drawn at once";
    EXPECT_EQ(cache.drawnWith(), kMovedView);
    EXPECT_FALSE(cache.Draws(kMovedView, 7));
    // The next call repeats the last drawn view and signature, so only the forgetting can make it
    // draw.
    cache.Forget();
    EXPECT_TRUE(cache.Draws(kMovedView, 7)) << "a map made anew or left while shadows were off";
}

TEST(ShadowCache, MovingCastersRedrawEveryFewFramesAndTheirLastPlaceIsDrawn) {
    ShadowCache cache(3);
    ASSERT_TRUE(cache.Draws(kView, 0));
    // A customer walks for nine frames, then stands still.
    std::string drawn;
    // The signature changes on each call, yet a draw comes only on the third call after the last
    // one: drawn before the loop, then at 3, 6 and 9.
    for (std::uint64_t frame = 1; frame <= 9; ++frame) drawn += cache.Draws(kView, frame) ? 'D' : '.';
    EXPECT_EQ(drawn, "..D..D..D");
    drawn.clear();
    // The signature goes from 9 to 42 once. Frame 9 was just drawn, so two calls wait, the third
    // draws, and the rest match what was drawn.
    for (int frame = 0; frame < 6; ++frame) drawn += cache.Draws(kView, 42) ? 'D' : '.';
    EXPECT_EQ(drawn, "..D...") << "where it stopped reaches the map, then the map is kept";
}

TEST(ShadowCache, TheSignatureFollowsTheCastersMatricesAndMeshes) {
    const frontend::GpuMesh box, sphere;
    frontend::FramePlan plan;
    plan.instances.resize(3);
    // The last two numbers are first instance and count: the box has instances 0 and 1, the sphere
    // has 2.
    plan.shadow = {{&box, 0, false, 0, 2}, {&sphere, 0, false, 2, 1}};
    const std::uint64_t still = frontend::CasterSignature(plan);
    EXPECT_EQ(frontend::CasterSignature(plan), still);
    plan.instances[1].model[3].x += 0.01f;
    EXPECT_NE(frontend::CasterSignature(plan), still) << "a caster moved";
    plan.instances[1].model[3].x -= 0.01f;
    plan.shadow[1].mesh = &box;
    EXPECT_NE(frontend::CasterSignature(plan), still) << "another mesh in the same place";
    plan.shadow[1].mesh = &sphere;
    // Instance 3 lies outside both shadow ranges, so the signature must not change.
    plan.instances.push_back({});  // a solid mesh the shadow pass does not draw
    EXPECT_EQ(frontend::CasterSignature(plan), still);
}

TEST(SteppedDirection, HoldsTheSunUntilItHasTurnedAStep) {
    frontend::SteppedDirection sun(0.01f);
    const glm::vec3 start = glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f));
    EXPECT_EQ(sun.Follow(start), start);
    auto turned = [&](float radians) {
        // The axis is perpendicular to the start, so the direction turns by the full angle given.
        const glm::vec3 axis = glm::normalize(glm::cross(start, glm::vec3(0, 1, 0)));
        return glm::vec3(glm::rotate(glm::mat4(1.f), radians, axis) * glm::vec4(start, 0.f));
    };
    EXPECT_EQ(sun.Follow(turned(0.005f)), start) << "half a step: held";
    EXPECT_EQ(sun.Follow(turned(0.009f)), start);
    // The angle counts from the held direction, not the last one passed in: 0.012 from the start
    // exceeds 0.01, though it is only 0.003 past the previous call.
    const glm::vec3 far = turned(0.012f);
    EXPECT_EQ(sun.Follow(far), far) << "past a step it follows";
    const glm::vec3 nan(std::nanf(""), 0.f, 0.f);
    // NaN never equals itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(sun.Follow(nan).x)) << "not held against a direction it cannot compare";
}

}  // namespace
