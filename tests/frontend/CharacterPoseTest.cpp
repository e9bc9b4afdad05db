// Characters are posed from their Animator at draw time: walking swings the legs as far
// as the body moved, a pick-up reaches the right arm up, HandMoney holds it out, and the
// game's transforms are never written.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_access.hpp>

#include "engine/Animator.h"
#include "engine/Runtime.h"
#include "frontend/CharacterPose.h"

namespace {

using frontend::CharacterPoser;
using frontend::Limb;

class CharacterPoseTest : public ::testing::Test {
protected:
    engine::Runtime rt;
    CharacterPoser poser;
    engine::GameObject* person = nullptr;
    engine::GameObject *leftLeg = nullptr, *rightLeg = nullptr, *rightArm = nullptr, *body = nullptr;
    engine::Animator* animator = nullptr;

    engine::GameObject* Part(const char* name, glm::vec3 center, glm::vec3 size) {
        engine::GameObject* go = rt.CreateObject(name, &person->transform());
        auto* mr = go->AddComponent<engine::MeshRenderer>();
        mr->center = center;
        mr->size = size;
        return go;
    }
    void SetUp() override {
        person = rt.CreateObject("Person");
        person->transform().SetPosition({2, 0, 3});
        person->transform().SetEulerAngles({0, 90, 0});  // facing +X
        animator = person->AddComponent<engine::Animator>();
        leftLeg = Part("LeftLeg", {0, 0.4f, 0}, {0.15f, 0.8f, 0.15f});
        rightLeg = Part("RightLeg", {0, 0.4f, 0}, {0.15f, 0.8f, 0.15f});
        rightArm = Part("RightArm", {0, 1.1f, 0}, {0.1f, 0.6f, 0.1f});
        body = Part("Body", {0, 1.1f, 0}, {0.4f, 0.7f, 0.3f});
    }
    // Advances the poser as the front end does, a frame at a time, the character walking
    // `speed` metres a second along its facing (+X).
    void Run(float seconds, float speed = 0.f, engine::GameObject* who = nullptr) {
        if (!who) who = person;
        for (int frame = 0, frames = static_cast<int>(std::lround(seconds * 60.f)); frame < frames; ++frame) {
            if (speed != 0.f) who->transform().SetPosition(who->transform().position() + glm::vec3(speed / 60.f, 0, 0));
            poser.Update(rt, 1.f / 60.f);
        }
    }
    // Where the lowest point of a limb's mesh ends up in the world.
    glm::vec3 Tip(engine::GameObject* limb) {
        const auto* mr = limb->GetComponent<engine::MeshRenderer>();
        return glm::vec3(poser.WorldMatrix(*limb) * glm::vec4(0, mr->center.y - mr->size.y * 0.5f, 0, 1));
    }
};

TEST(LimbNames, SideAndKindComeFromTheName) {
    const std::pair<const char*, Limb> cases[] = {{"LeftLeg", Limb::LeftLeg}, {"RightLeg", Limb::RightLeg},
                                                  {"LeftArm", Limb::LeftArm}, {"RightArm", Limb::RightArm},
                                                  {"Arm", Limb::RightArm},    {"left_leg", Limb::LeftLeg},
                                                  {"Head", Limb::None},       {"Body", Limb::None}};
    for (const auto& [name, limb] : cases) EXPECT_EQ(frontend::LimbFromName(name), limb) << name;
}

TEST_F(CharacterPoseTest, WalkingSwingsTheLegsOppositeWaysAndLeavesTransformsAlone) {
    const glm::vec3 legBefore = leftLeg->transform().localPosition();
    const glm::quat legRotation = leftLeg->transform().localRotation();
    animator->SetFloat("Speed", 1.5f);
    Run(0.8f, 0.5f);  // 0.4 m: under a third of a stride, the feet at their widest apart
    // Seen from the side the legs' feet sit on opposite sides of the hips, along the facing (+X).
    const float left = Tip(leftLeg).x - person->transform().position().x;
    const float right = Tip(rightLeg).x - person->transform().position().x;
    EXPECT_GT(std::abs(left - right), 0.1f) << left << " " << right;
    EXPECT_LT(left * right, 0.f);
    EXPECT_EQ(leftLeg->transform().localPosition(), legBefore);
    EXPECT_EQ(leftLeg->transform().localRotation(), legRotation);
    EXPECT_NEAR(person->transform().position().x, 2.4f, 1e-3f);  // only where the test moved it
}

TEST_F(CharacterPoseTest, StandingStillSettlesBackToTheTransformsOwnPose) {
    animator->SetFloat("Speed", 2.f);
    Run(1.f, 2.f);
    animator->SetFloat("Speed", 0.f);
    Run(3.f);
    // Standing, the body only breathes: a few millimetres up and down.
    for (engine::GameObject* part : {leftLeg, rightLeg, rightArm, body}) {
        const glm::mat4 posed = poser.WorldMatrix(*part), own = part->transform().localToWorldMatrix();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(posed[c][r], own[c][r], 8e-3f) << part->name;
    }
}

TEST_F(CharacterPoseTest, HandMoneyHoldsTheRightArmOutInFront) {
    const glm::vec3 hanging = Tip(rightArm);
    animator->SetBool("HandMoney", true);
    Run(1.5f);
    const glm::vec3 held = Tip(rightArm);
    // Forward over the counter, to the money held out at the waist's height.
    EXPECT_GT(held.x - hanging.x, 0.3f) << "the hand moves forward, along the facing";
    EXPECT_GT(held.y, hanging.y + 0.1f) << "and up";
    animator->SetBool("HandMoney", false);
    Run(3.f);
    EXPECT_NEAR(glm::length(Tip(rightArm) - hanging), 0.f, 0.01f);
}

TEST_F(CharacterPoseTest, TheWalkCycleFollowsTheDistanceWalkedNotTheTime) {
    // A second walker covers the same 1.95 m (one and a half strides) three times as slowly.
    engine::GameObject* slow = rt.CreateObject("Slow");
    slow->AddComponent<engine::Animator>()->SetFloat("Speed", 3.f);
    animator->SetFloat("Speed", 3.f);
    auto walk = [&](engine::GameObject* who, int frames, float metres) {
        for (int i = 0; i < frames; ++i) {
            who->transform().SetPosition(who->transform().position() + glm::vec3(metres / frames, 0, 0));
            poser.Update(rt, 1.f / 60.f);
        }
    };
    poser.Update(rt, 1.f / 60.f);  // both seen standing first
    walk(person, 60, 1.95f);
    walk(slow, 180, 1.95f);
    EXPECT_NEAR(poser.WalkPhase(*person), 3.14159f, 0.02f);
    EXPECT_NEAR(poser.WalkPhase(*slow), poser.WalkPhase(*person), 0.02f);

    // Speed set but held in place (blocked): the legs do not run on the spot. A jump
    // across the shop (placed by the game) is not walked either.
    const float phase = poser.WalkPhase(*person);
    Run(1.f);
    EXPECT_FLOAT_EQ(poser.WalkPhase(*person), phase);
    person->transform().SetPosition({20, 0, 3});
    Run(0.1f);
    EXPECT_FLOAT_EQ(poser.WalkPhase(*person), phase);
}

TEST_F(CharacterPoseTest, APickUpReachesTheRightArmUpAndBack) {
    const glm::vec3 hanging = Tip(rightArm);
    animator->Play("Pick Up Medium");
    Run(0.55f);  // the height of the reach
    const glm::vec3 reaching = Tip(rightArm);
    EXPECT_GT(reaching.y, hanging.y + 0.45f) << "up to the shelf";
    EXPECT_GT(reaching.x - hanging.x, 0.3f) << "in front";
    Run(1.5f);
    EXPECT_NEAR(glm::length(Tip(rightArm) - hanging), 0.f, 0.01f);
    // Other states do not reach.
    animator->Play("Idle");
    Run(0.5f);
    EXPECT_NEAR(glm::length(Tip(rightArm) - hanging), 0.f, 0.01f);
}

TEST_F(CharacterPoseTest, ObjectsOutsideCharactersDrawAsTheyAreAndGoneCharactersAreForgotten) {
    engine::GameObject* crate = rt.CreateObject("Crate");
    crate->transform().SetPosition({1, 2, 3});
    animator->SetFloat("Speed", 1.f);
    Run(0.5f);
    EXPECT_EQ(poser.WorldMatrix(*crate), crate->transform().localToWorldMatrix());
    EXPECT_EQ(poser.characterCount(), 1u);
    rt.Destroy(person);
    rt.Step();
    Run(0.1f);
    EXPECT_EQ(poser.characterCount(), 0u);
}

}  // namespace
