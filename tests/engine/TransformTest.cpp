// The transform hierarchy: world poses through parents, reparenting with and without
// keeping the world pose, Euler angles, and the kept world pose following every change.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <random>

#include "engine/Log.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

// The tolerance is absolute and applies to each axis on its own, so large coordinates need a wider
// eps.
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
    // The local (0,0,1) is scaled to (0,0,2), turned by 90 degrees of yaw to (2,0,0) and moved by
    // (10,0,0), which gives 12.
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0});

    Transform& other = rt.CreateObject("other")->transform();
    other.SetPosition({0, 5, 0});
    child.SetParent(&other);  // keeps the world pose
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.lossyScale(), {2, 2, 2});
    // The local position is worked out anew from the kept world position: (12,0,0) minus the new
    // parent's (0,5,0).
    ExpectNear(child.localPosition(), {12, -5, 0});

    // With false the local numbers stay and the world pose changes instead. The child must also
    // leave the old parent's list, which the two counts check.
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
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1. Angles are not compared here because different triples can describe one
        // rotation.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
    ExpectNear(QuaternionToEuler(EulerToQuaternion({10, 20, 30})), {10, 20, 30}, 1e-3f);
    // A negative angle comes back as its positive equal, -90 as 270.
    ExpectNear(QuaternionToEuler(EulerToQuaternion({0, -90, 0})), {0, 270, 0}, 1e-3f);
    // Pitch is applied before yaw: looking 90 degrees right then 30 down.
    ExpectNear(EulerToQuaternion({30, 90, 0}) * Vector3(0, 0, 1), {std::cos(glm::radians(30.f)), -0.5f, 0});
}

// A view turned by a still pointer is asked to turn by nothing every frame: that must
// leave the pose bit for bit, or everything on it (colliders, cameras) moves each frame.
TEST(TransformTest, TurningByNothingLeavesThePoseAsItIs) {
    Runtime rt;
    Transform& t = rt.CreateObject("view")->transform();
    t.SetLocalRotation(Quaternion(0.886978745f, 0, 0.461810499f, 0));  // renormalised, it steps to a neighbour and back
    const Quaternion before = t.localRotation();
    const std::uint64_t version = t.version();
    for (bool worldSpace : {false, true}) {
        t.Rotate({0, 0, 0}, worldSpace);
        t.Rotate({0, 0, 0}, worldSpace);
    }
    EXPECT_EQ(t.version(), version);
    EXPECT_EQ(t.localRotation(), before);
    t.Rotate({0, 10, 0});
    EXPECT_NE(t.version(), version) << "a real turn still turns";
}

TEST(TransformTest, ParentingUnderOwnChildIsRefused) {
    Runtime rt;
    LogCapture log;
    Transform& a = rt.CreateObject("a")->transform();
    Transform& b = rt.CreateObject("b", &a)->transform();
    // Accepting this would close a loop, and a walk up through the parents would never end.
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Transform.SetParent: 'a' cannot become a child of its own descendant 'b'"));
}

// An object's own flag and its effective state are separate: a change of parent alone must update
// the second and leave the first as it was.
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

TEST(TransformTest, AKeptWorldPoseFollowsParentsAndNewParents) {
    Runtime rt;
    Transform& top = rt.CreateObject("top")->transform();
    Transform& mid = rt.CreateObject("mid", &top)->transform();
    Transform& leaf = rt.CreateObject("leaf", &mid)->transform();
    leaf.SetLocalPosition({1, 0, 0});
    ExpectNear(leaf.position(), {1, 0, 0});  // read once, so the pose is kept
    // The version serves as a change stamp: equal means the world pose has not moved since,
    // different means it has to be read again.
    const std::uint64_t seen = leaf.version();
    mid.SetLocalPosition(mid.localPosition());  // the same value is no move
    EXPECT_EQ(leaf.version(), seen);

    top.SetPosition({0, 2, 0});  // a grandparent moves
    EXPECT_NE(leaf.version(), seen);
    ExpectNear(leaf.position(), {1, 2, 0});
    top.SetLocalScale({3, 3, 3});
    ExpectNear(leaf.lossyScale(), {3, 3, 3});
    // The leaf's offset of 1 grows to 3 under the scaled grandparent, whose own position still
    // adds the 2 on y.
    ExpectNear(leaf.position(), {3, 2, 0});
    mid.SetLocalEulerAngles({0, 90, 0});
    // A yaw of 90 degrees turns +x into -z, so the offset (3,0,0) becomes (0,0,-3).
    ExpectNear(leaf.position(), {0, 2, -3});
    ExpectNear(leaf.InverseTransformPoint({0, 2, -3}), {0, 0, 0});

    Transform& other = rt.CreateObject("other")->transform();
    other.SetPosition({-5, 0, 0});
    const std::uint64_t before = leaf.version();
    leaf.SetParent(&other);  // keeps the world pose under the new parent
    // The version changes although the world position does not, because the leaf now hangs from
    // another chain.
    EXPECT_NE(leaf.version(), before);
    ExpectNear(leaf.position(), {0, 2, -3});
    top.SetPosition({50, 50, 50});  // the old parent no longer carries it
    ExpectNear(leaf.position(), {0, 2, -3});
    other.Translate({0, 0, 1}, true);
    // The new parent's move of 1 along z carries the leaf from -3 to -2.
    ExpectNear(leaf.position(), {0, 2, -2});
}

// The reference: every world matrix composed afresh from the local values.
glm::mat4 FreshWorld(const Transform& t) {
    const glm::mat4 local = glm::translate(glm::mat4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                            glm::scale(glm::mat4(1.f), t.localScale());
    return t.parent() ? FreshWorld(*t.parent()) * local : local;
}

TEST(TransformTest, KeptPosesMatchFreshOnesThroughRandomMovesAndReparenting) {
    Runtime rt;
    std::vector<Transform*> nodes;
    for (int i = 0; i < 8; ++i) nodes.push_back(&rt.CreateObject("n" + std::to_string(i))->transform());
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, 7), op(0, 4);
    std::uniform_real_distribution<float> v(-2.f, 2.f);
    for (int step = 0; step < 400; ++step) {
        Transform& t = *nodes[std::size_t(pick(rng))];
        switch (op(rng)) {
            case 0: t.SetLocalPosition({v(rng), v(rng), v(rng)}); break;
            case 1: t.SetLocalEulerAngles({v(rng) * 90, v(rng) * 90, v(rng) * 90}); break;
            case 2: t.SetLocalScale({1.f + std::abs(v(rng)), 1.f, 1.f + std::abs(v(rng))}); break;
            case 3: {
                Transform& p = *nodes[std::size_t(pick(rng))];
                if (&p != &t && !p.IsChildOf(t)) t.SetParent(&p, step % 2 == 0);
                break;
            }
            default: t.SetParent(nullptr); break;
        }
        // Reads keep a pose; the matrix is kept apart from the position, so either may be
        // read first or alone, and a kept matrix is the very one a fresh walk gives.
        const Transform& probe = *nodes[std::size_t(pick(rng))];
        const glm::mat4 fresh = FreshWorld(probe);
        switch (step % 3) {
            case 0: ExpectNear(probe.position(), Vector3(fresh[3]), 1e-3f); break;
            case 1: EXPECT_EQ(probe.localToWorldMatrix(), fresh) << "step " << step; break;
            default:
                ExpectNear(probe.TransformPoint({1, 1, 1}), Vector3(fresh * glm::vec4(1, 1, 1, 1)), 1e-3f);
                ExpectNear(probe.position(), Vector3(fresh[3]), 1e-3f);
                ExpectNear(probe.InverseTransformPoint(Vector3(fresh * glm::vec4(1, 2, 3, 1))), {1, 2, 3}, 1e-2f);
                break;
        }
    }
}

}  // namespace
