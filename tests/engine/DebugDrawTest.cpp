// Debug drawing data: the navigation polygons lie on the floor and cover it, every
// collider gets an outline in its kind's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "engine/DebugDraw.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

TEST(DebugDrawTest, NavigationPolygonsAndColliderOutlines) {
    Runtime rt;
    GameObject* floor = rt.CreateObject("Floor");
    floor->transform().SetPosition({0, -0.05f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({10, 0.1f, 10});
    GameObject* bin = rt.CreateObject("Bin");
    bin->AddComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject* ball = rt.CreateObject("Ball");
    ball->transform().SetPosition({2, 1, 2});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    GameObject* walker = rt.CreateObject("Customer");
    walker->transform().SetPosition({-3, 0, -3});
    walker->AddComponent<CapsuleCollider>();
    walker->AddComponent<NavMeshAgent>();
    rt.Step();

    const DebugDrawData nav = CollectDebugDraw(rt, {true, false, false, false, 0.f});
    ASSERT_FALSE(nav.triangles.empty());
    float area = 0.f;
    for (const DebugTriangle& t : nav.triangles) {
        EXPECT_FLOAT_EQ(t.a.y, 0.f);
        area += 0.5f * glm::length(glm::cross(t.b - t.a, t.c - t.a));
    }
    // The floor less a band of the agent radius all round.
    const float r = NavMesh::settings().agentRadius;
    EXPECT_NEAR(area, (10 - 2 * r) * (10 - 2 * r), 3.f);

    const DebugDrawData shapes = CollectDebugDraw(rt, {false, false, false, true});
    EXPECT_TRUE(shapes.triangles.empty());
    auto count = [&](const Color& c) {
        return std::count_if(shapes.lines.begin(), shapes.lines.end(), [&](const DebugLine& l) { return l.color == c; });
    };
    EXPECT_GE(count(shapes.lines.front().color), 12);  // the floor (first) has a box's 12 edges
    std::set<std::tuple<float, float, float>> colours;
    for (const DebugLine& l : shapes.lines) colours.insert({l.color.r, l.color.g, l.color.b});
    EXPECT_EQ(colours.size(), 3u);  // static (floor, the customer's capsule), trigger, dynamic
}

}  // namespace
