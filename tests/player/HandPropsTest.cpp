// The props in a real shop: the glow and prompt that follow the aim, picking up into
// the hand, dropping, using the snack and the mop, the spinning sign, and footsteps
// spaced by the distance walked.
#include "ShopFixture.h"

#include <cmath>

#include "engine/Audio.h"
#include "engine/Colliders.h"
#include "player/Highlight.h"
#include "player/Pickables.h"
#include "player/Player.h"
#include "player/PlayerInteract.h"
#include "player/StepSound.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class HandPropsTest : public ShopTest {
protected:
    Player& hand() { return *rt->FindObjectOfType<Player>(); }
    GameObject& player() { return *rt->FindWithTag("Player"); }
    // The prop must exist and carry a Highlight. Only its first material is read, and a Highlight
    // with no materials counts as not glowing.
    bool Glows(const std::string& name) {
        auto* glow = rt->Find(name)->GetComponent<Highlight>();
        return !glow->materials.empty() && glow->materials[0]->IsKeywordEnabled("_EMISSION");
    }
    // An object that is gone counts as not shown, and so does an active one under an inactive
    // parent.
    bool Shown(const std::string& name) { return rt->Find(name) && rt->Find(name)->activeInHierarchy(); }
    // Stands the player 1.2 m west of the prop, looking at it.
    void LookAt(const std::string& name) {
        // The aim goes to the collider's centre, so it meets the prop even where its origin lies
        // at an edge.
        const Vector3 at = rt->Find(name)->GetComponent<engine::Collider>()->bounds().center;
        player().transform().SetPosition({at.x - 1.2f, 0, at.z});
        PlayerInteract::instance->AimAt(at);
        rt->Step();
    }
    void LookAway() {
        // LookAt leaves the player west of the prop, so a point 3 m further west turns the view
        // the opposite way.
        PlayerInteract::instance->AimAt(player().transform().position() + Vector3(-3, 1.6f, 0));
        rt->Step();
    }
};

TEST_F(HandPropsTest, TheAimLightsAPropAndShowsThePromptUntilItLooksAway) {
    LookAt("Snack");
    EXPECT_TRUE(Glows("Snack"));
    EXPECT_TRUE(Shown("PickUpButton"));
    LookAway();
    EXPECT_FALSE(Glows("Snack"));
    EXPECT_FALSE(Shown("PickUpButton"));
}

TEST_F(HandPropsTest, AnItemLandsInTheHandAnObjectKeepsItsPlaceAndNothingGlowsWhileHeld) {
    LookAt("Snack");
    ASSERT_TRUE(engine::UI::ClickButton("PickUpButton"));
    GameObject* snack = rt->Find("Snack");
    ASSERT_EQ(hand().inHandItem.get(), snack);
    EXPECT_LT(glm::distance(snack->transform().position(), hand().pickUpParent->position()), 1e-4f);
    // The hand changes at the press itself, but the buttons are checked only after a frame has
    // passed.
    rt->Step();
    EXPECT_FALSE(Shown("PickUpButton"));
    EXPECT_TRUE(Shown("DropButton"));
    EXPECT_TRUE(Shown("UsePropButton")) << "a snack can be eaten";
    LookAt("ShoppingBasket");
    EXPECT_FALSE(Glows("ShoppingBasket")) << "no glow while the hand is full";
    ASSERT_TRUE(engine::UI::ClickButton("DropButton"));
    EXPECT_FALSE(hand().inHandItem);
    EXPECT_FALSE(snack->GetComponent<engine::Rigidbody>()->isKinematic) << "a dropped item falls";

    LookAt("ShoppingBasket");
    GameObject* basket = rt->Find("ShoppingBasket");
    // Taken before the pickup, because a basket is held where it was found, whereas the snack
    // above jumps to the hand's position.
    const Vector3 before = basket->transform().position();
    hand().interactionInput->Perform();
    ASSERT_EQ(hand().inHandItem.get(), basket);
    EXPECT_EQ(basket->transform().parent(), hand().pickUpParent.get());
    EXPECT_LT(glm::distance(basket->transform().position(), before), 1e-4f);
    rt->Step();
    EXPECT_FALSE(Shown("UsePropButton")) << "a basket has no use: no USE button";
}

TEST_F(HandPropsTest, EatingTheSnackBoostsHealthAndSwingingTheMopPlaysItsSound) {
    LookAt("Snack");
    hand().interactionInput->Perform();
    hand().useInput->Perform();
    rt->Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Health boosted by 1"));
    EXPECT_EQ(rt->Find("Snack"), nullptr);
    EXPECT_FALSE(hand().inHandItem);
    EXPECT_EQ(ToastShown(), "Crunchy! Health +1");

    LookAt("Mop");
    hand().interactionInput->Perform();
    ASSERT_EQ(hand().inHandItem.get(), rt->Find("Mop"));
    // Walking can sound the same clip, so the mop is judged by the difference. No frame runs
    // between the two counts, which keeps a footstep from slipping in.
    const int before = engine::Audio::nullDevice().CountOf("Footstep");
    hand().useInput->Perform();
    EXPECT_EQ(engine::Audio::nullDevice().CountOf("Footstep"), before + 1);
    EXPECT_TRUE(engine::Audio::nullDevice().Last()->atPoint);
    rt->RunFor(0.2);
    EXPECT_GT(std::abs(rt->Find("MopHead")->transform().localEulerAngles().x), 10.f) << "the mop swings";
    EXPECT_TRUE(rt->Find("Mop")) << "a mop is not used up";
}

TEST_F(HandPropsTest, TheSignSpinsAHundredDegreesASecond) {
    engine::Transform& sign = rt->Find("SpinningSign")->transform();
    const float start = sign.eulerAngles().y;
    rt->RunFor(0.5);
    // The remainder removes full turns: from 340 degrees, half a second ends at 30, and 30 - 340 -
    // 50 = -360 becomes 0. The tolerance of 2 degrees equals 0.02 s of turning.
    EXPECT_NEAR(std::remainder(sign.eulerAngles().y - start - 50.f, 360.f), 0.f, 2.f);
}

// A walker on its own: footsteps follow the distance covered, however fast.
TEST_F(HandPropsTest, FootstepsAreSpacedByDistanceNotByTime) {
    // Eighty silent samples at 8000 Hz last 0.01 s. The clip's own name keeps the walker's steps
    // apart from the player's in the device's counts.
    auto clip = engine::AudioClip::FromSamples("TestStep", 8000, std::vector<float>(80, 0.f));
    GameObject* walker = rt->CreateObject("Walker");
    walker->transform().SetPosition({0, 0, 20});
    auto* source = walker->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    auto* steps = walker->AddComponent<StepSound>();
    steps->stepSound = clip;
    auto count = [] { return engine::Audio::nullDevice().CountOf("TestStep"); };
    rt->RunFor(3);
    EXPECT_EQ(count(), 0) << "standing still plays nothing";
    walker->transform().SetPosition({0.45f, 0, 20});
    rt->RunFor(1);
    EXPECT_EQ(count(), 0) << "not before half a metre";
    // This move is only 0.1 m long, so a step here shows that distance adds up over separate
    // moves: 0.45 m + 0.1 m passes the half metre.
    walker->transform().SetPosition({0.55f, 0, 20});
    rt->RunFor(0.1);
    EXPECT_EQ(count(), 1);

    // Four metres, slowly and briskly: the same steps, a half metre or a little more each
    // (the walker is looked at twenty times a second).
    std::vector<int> counts;
    for (const float metresPerSecond : {0.5f, 2.f}) {
        const int start = count();
        const Vector3 from = walker->transform().position();
        const double seconds = 4.0 / metresPerSecond;
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            // The position is worked out from the start each time, so rounding does not add up. At
            // 0.5 m/s the walk takes 8 s, about 480 frames; at 2 m/s it takes 2 s, about 120.
            walker->transform().SetPosition(from + Vector3(metresPerSecond * static_cast<float>(t), 0, 0));
            rt->Step();
        }
        // The loop stops one frame short of the full distance; this puts both walks at exactly 4 m
        // before the count. Eight half metres fit in that, and seven steps are accepted because a
        // step noticed late lengthens its stride.
        walker->transform().SetPosition(from + Vector3(4, 0, 0));
        rt->RunFor(0.1);
        counts.push_back(count() - start);
    }
    for (int n : counts) {
        EXPECT_GE(n, 7) << "eight seconds of walking or two: about the same steps";
        EXPECT_LE(n, 8);
    }
    const auto& played = engine::Audio::nullDevice().played();
    // Both start outside the expected range, so the first step played replaces them. With no step
    // at all, high - low would be -2 and the last check would fail.
    float low = 2, high = 0;
    for (const auto& p : played)
        if (p.clip == "TestStep") low = std::min(low, p.pitch), high = std::max(high, p.pitch);
    EXPECT_GE(low, 0.9f);
    EXPECT_LE(high, 1.1f);
    EXPECT_GT(high - low, 0.01f) << "the pitch varies";
}

TEST_F(HandPropsTest, ThePlayerAndWalkingCustomersHaveFootsteps) {
    EXPECT_NE(player().transform().Find("Feet"), nullptr);
    for (const auto& c : gm().customersObjectPooling) {
        engine::Transform* feet = c->transform().Find("Feet");
        ASSERT_NE(feet, nullptr) << c->name;
        // Having the Feet child is not enough: its StepSound must also be connected to an audio
        // source.
        EXPECT_NE(feet->gameObject().GetComponent<StepSound>()->source.get(), nullptr);
    }
}

}  // namespace
