// The transform hierarchy: world poses through parents, reparenting with and without
// keeping the world pose, Euler angles.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, WorldPoseComposesParentsAndReparentingKeepsItByChoice) {
    Runtime rt;
    Transform& parent = rt.CreateObject("parent")->transform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = rt.CreateObject("child", &parent)->transform();
    child.SetLocalPosition({0, 0, 1});  // one unit ahead of a parent facing +x, scaled by 2
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0});

    Transform& other = rt.CreateObject("other")->transform();
    other.SetPosition({0, 5, 0});
    child.SetParent(&other);  // keeps the world pose
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.lossyScale(), {2, 2, 2});
    ExpectNear(child.localPosition(), {12, -5, 0});

    child.SetParent(&parent, false);  // keeps the local pose
    ExpectNear(child.localPosition(), {12, -5, 0});
    EXPECT_EQ(parent.childCount(), 1u);
    EXPECT_EQ(other.childCount(), 0u);
    EXPECT_EQ(parent.Find("child"), &child);
}

TEST(TransformTest, EulerAnglesRoundTripInTheEngineOrder) {
    const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 270, 0}, {10, 20, 30}, {350, 45, 5}, {0, 180, 90}};
    for (const Vector3& e : cases) {
        const Quaternion q = EulerToQuaternion(e);
        const Quaternion back = EulerToQuaternion(QuaternionToEuler(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
    ExpectNear(QuaternionToEuler(EulerToQuaternion({10, 20, 30})), {10, 20, 30}, 1e-3f);
    ExpectNear(QuaternionToEuler(EulerToQuaternion({0, -90, 0})), {0, 270, 0}, 1e-3f);
    // Pitch is applied before yaw: looking 90 degrees right then 30 down.
    ExpectNear(EulerToQuaternion({30, 90, 0}) * Vector3(0, 0, 1), {std::cos(glm::radians(30.f)), -0.5f, 0});
}

TEST(TransformTest, ParentingUnderOwnChildIsRefused) {
    Runtime rt;
    LogCapture log;
    Transform& a = rt.CreateObject("a")->transform();
    Transform& b = rt.CreateObject("b", &a)->transform();
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Transform.SetParent: 'a' cannot become a child of its own descendant 'b'"));
}

TEST(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    Runtime rt;
    GameObject* off = rt.CreateObject("off");
    off->SetActive(false);
    GameObject* item = rt.CreateObject("item");
    item->transform().SetParent(&off->transform());
    EXPECT_TRUE(item->activeSelf());
    EXPECT_FALSE(item->activeInHierarchy());
    item->transform().SetParent(nullptr);
    EXPECT_TRUE(item->activeInHierarchy());
}

}  // namespace
