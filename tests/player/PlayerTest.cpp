// The player's hands in the real shop: what the interact button does for each target,
// the highlight, carrying and throwing, and working the desk.
#include "ShopFixture.h"

#include "content/Boxes.h"
#include "core/Product.h"
#include "engine/FirstPersonController.h"
#include "engine/Physics.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "player/CameraLook.h"
#include "player/PlayerInteract.h"
#include "progression/UIManager.h"

namespace {

// Drives the player in the loaded shop through the shared runtime. LookAt, LookAway and Carry run
// frames themselves, so when they return the per-frame target and button logic has already
// reacted, and a test that needs a certain starting state has to set it after them.
class PlayerTest : public ShopTest {
protected:
    PlayerInteract& hands() { return *PlayerInteract::instance; }
    UIManager& ui() { return *UIManager::instance; }
    // The result of Find is dereferenced without a check, so the name has to exist in the scene.
    // When two objects share a name, this yields the first one.
    engine::GameObject& Named(const std::string& name) { return *rt->Find(name); }

    // Stands the player in front of an object, looking at it, and lets a frame pass.
    void LookAt(const std::string& name) {
        engine::GameObject& target = Named(name);
        // Stands one metre out along the target's forward axis, keeping the player's own height. A
        // target at (2, 1, 5) facing +z puts a player at height 0 on (2, 0, 6).
        engine::Vector3 front = target.transform().position() + target.transform().forward() * 1.0f;
        front.y = hands().transform().position().y;
        hands().transform().SetPosition(front);
        // Aims at the middle of the collider's bounds rather than at the pivot, which may lie at
        // the base or the back. The target therefore needs a Collider.
        hands().AimAt(target.GetComponent<engine::Collider>()->bounds().center);
        rt->Step(2);
    }
    void LookAway() {
        // The 0.1 keeps the direction just off vertical, about 0.2 degrees, so that it still has a
        // heading to turn to.
        hands().AimAt(hands().transform().position() + engine::Vector3(0, 30, 0.1f));  // the ceiling
        rt->Step(2);
    }
    // A delivered box of `product`, `count` products left in it, carried by the player.
    engine::GameObject* Carry(const std::string& product, int count) {
        engine::GameObject* box = rt->Instantiate(*content::ProductBoxPrefab(), {0, 0, -20}, engine::Quaternion(1, 0, 0, 0));
        auto* io = box->GetComponent<InteractableObjects>();
        // The product has to be set before the step below, because the box fills itself on its
        // first frame.
        io->_mainProduct = gm().productList->GetProductPrefab(product);
        rt->Step();
        // Trims from the back until `count` are left: a box of nine with a count of 4 loses five.
        // A count at or above the filled number removes nothing.
        while (static_cast<int>(io->productPlacedBox.size()) > count) {
            // Destroyed before the pop, since the list entry is the handle used to reach the
            // product.
            engine::Destroy(io->productPlacedBox.back().get());
            io->productPlacedBox.pop_back();
        }
        // Sets the target directly instead of aiming, so the pickup does not depend on where the
        // player stands or looks.
        hands().newtarget = box;
        hands().PickUpObject();
        rt->Step();
        return box;
    }
    bool InteractShown() { return ui()._interractButton->activeSelf(); }
};

// Forces the button on or off, runs one frame and reads what the interact logic made of it. A rule
// that leaves the button alone shows up as two rows, one per starting state, each ending as it
// began; a single row could not tell "unchanged" from "hidden" or "shown".
TEST_F(PlayerTest, InteractButtonFollowsTheTargetAndWhatIsCarried) {
    struct Case {
        const char* section;  // "" : the store board instead
        const char* carried;  // "" : nothing
        int left;             // products still in the box
        bool shownBefore;
        bool shownAfter;
    };
    const Case cases[] = {
        {"", "", 0, false, true},                           // not a section: shown
        {"Shelf1Section1", "Apples", 0, true, false},       // ordinary, empty box: hidden
        {"FridgeSection1", "Milk", 0, false, true},         // fridge, empty box of fridge goods: shown
        {"FridgeSection1", "Apples", 0, false, false},      // fridge, empty box of other goods: unchanged
        {"FridgeSection1", "Apples", 0, true, true},        //   (either way)
        {"FridgeSection1", "Milk", 4, false, true},         // fridge, fridge goods: shown
        {"FridgeSection1", "Apples", 4, true, false},       // fridge, other goods: hidden
        {"Shelf1Section1", "Apples", 4, false, true},       // ordinary, ordinary goods: shown
        {"Shelf1Section1", "Milk", 4, false, false},        // ordinary, fridge goods: unchanged
        {"Shelf1Section1", "Milk", 4, true, true},
        {"Shelf1Section1", "", 0, false, false},            // empty-handed at a section: unchanged
        {"Shelf1Section1", "", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " carrying " + c.carried + " x" + std::to_string(c.left));
        // The first character decides: an empty string starts with its terminator, so no box is
        // made and the player stays empty-handed.
        engine::GameObject* box = *c.carried ? Carry(c.carried, c.left) : nullptr;
        SetCollidersEnabled(Named("StoreBoard"), true);
        LookAt(*c.section ? c.section : "StoreBoard");
        // Comes after LookAt, whose own frames have already run the button logic. Set any earlier,
        // the starting state would be overwritten before the frame that is measured.
        c.shownBefore ? ui().ShowButtonInterract() : ui().HideButtonInterract();
        rt->Step();
        EXPECT_EQ(InteractShown(), c.shownAfter);
        if (box) {
            // Thrown before it is destroyed, so that the hands let go of the box and the next case
            // can carry its own.
            hands().ThrowPickedObject();
            engine::Destroy(box);
        }
        // Drops the target, so the next case starts from nothing in view.
        LookAway();
    }
}

// What the player tries at a section and is refused says why on the toast.
TEST_F(PlayerTest, RefusedStockingSaysWhyOnTheToast) {
    struct Case {
        const char* section;
        const char* stocked;  // what the section already holds, and how many
        int count;
        const char* carried;  // a box with 4 of these
        const char* toast;    // "" : taken, nothing to say
    };
    const Case cases[] = {
        {"Shelf1Section1", "", 0, "Bread", ""},
        {"Shelf1Section2", "Apples", 8, "Apples", "Shelf is full!"},
        {"Shelf2Section1", "Apples", 1, "Bread", "This section holds another product"},
        {"FridgeSection1", "", 0, "Apples", "Only cold goods go in the fridge"},
        {"FridgeSection2", "", 0, "Milk", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        // A count of 0 leaves the section as it is, for the rows that need it empty.
        if (c.count) Stock(c.section, c.stocked, c.count);
        // Without this wait a row that expects an empty toast would read the message of the row
        // before it.
        rt->RunFor(3.1);  // the last case's message is gone
        engine::GameObject* box = Carry(c.carried, 4);
        LookAt(c.section);
        // The button is hidden for ordinary goods at a fridge, so there is nothing to click and
        // the toast has to come from looking alone. In the rows where it is shown, the click is
        // what brings the placing or the refusal.
        if (InteractShown()) {
            ASSERT_TRUE(engine::UI::ClickButton("InteractButton"));
        }
        EXPECT_EQ(ToastShown(), c.toast);
        const auto& left = box->GetComponent<InteractableObjects>()->productPlacedBox;
        // The box starts with 4. A refusal must leave all of them, while a placed product leaves
        // 3.
        EXPECT_EQ(left.size(), *c.toast ? 4u : 3u);
        hands().ThrowPickedObject();
        engine::Destroy(box);
        LookAway();
    }
    EXPECT_FALSE(log.Contains("Shelf is full!")) << "the player's path checks before placing";
}

TEST_F(PlayerTest, HighlightMovesByNameAndGoesWhenNothingIsInView) {
    InteractableObjects& a = Obj("Shelf2Section1");
    InteractableObjects& b = Obj("Shelf2Section2");
    // Begins on a box, which turns the button on. Empty-handed at a section the button is left
    // unchanged, so it should still be on after the move below.
    LookAt(content::kTutorialBoxName);
    EXPECT_TRUE(InteractShown());
    LookAt("Shelf2Section1");
    EXPECT_TRUE(a.highLight->activeSelf());
    EXPECT_TRUE(InteractShown()) << "from a box straight onto a section: the button stays";
    hands().IntercatWithObject();  // empty-handed at a section: nothing happens
    EXPECT_EQ(hands().pickedObject.get(), nullptr);
    LookAt("Shelf2Section2");
    EXPECT_FALSE(a.highLight->activeSelf());
    EXPECT_TRUE(b.highLight->activeSelf());

    // Two sections of one name: moving from one to the other keeps the first one lit (the
    // second lights up too, as every target does).
    LookAway();
    // From here two objects answer to one name, which separates a comparison by name from one by
    // identity.
    b.gameObject().name = "Shelf2Section1";
    LookAt("Shelf2Section1");  // finds a, the first of that name
    EXPECT_TRUE(a.highLight->activeSelf());
    // Aims by collider because LookAt searches by name and would find the first section again.
    hands().AimAt(b.GetComponent<engine::Collider>()->bounds().center);
    rt->Step(2);
    // The target itself does move to the second section; what stays behind is the first one's
    // highlight.
    EXPECT_EQ(hands().newtarget.get(), &b.gameObject());
    EXPECT_TRUE(a.highLight->activeSelf());
    EXPECT_TRUE(b.highLight->activeSelf());

    LookAway();
    EXPECT_FALSE(b.highLight->activeSelf());
    EXPECT_FALSE(InteractShown());
    EXPECT_EQ(hands().newtarget.get(), nullptr);
}

TEST_F(PlayerTest, SetPriceButtonOnlyForAStockedSectionOnceTheGuideAllowsIt) {
    Stock("Shelf1Section3", "Cereal", 2);
    LookAt("Shelf1Section3");
    EXPECT_FALSE(ui().priceButton->activeSelf());
    EXPECT_EQ(ui().productName, "Cereal");
    // The view does not move here: one frame after the saved value changes, the button must appear
    // for the section already in view.
    engine::SavedState::SetInt("SetPriceBtnShow", 1);
    rt->Step();
    EXPECT_TRUE(ui().priceButton->activeSelf());
    // The saved value is still 1, so it is the empty section that hides the button and clears the
    // product name.
    LookAt("Shelf1Section2");  // empty
    EXPECT_FALSE(ui().priceButton->activeSelf());
    EXPECT_TRUE(ui().productName.empty());
}

TEST_F(PlayerTest, BoxTapWhileCarryingThrowsAndPicksUpNothing) {
    engine::GameObject* held = Carry("Bread", 9);
    engine::GameObject& other = Named(content::kTutorialBoxName);
    // Puts a second box in the target while the first is in hand, the case where one tap could be
    // taken as a throw, a pickup or both.
    hands().newtarget = &other;
    hands().IntercatWithObject();
    EXPECT_EQ(hands().pickedObject.get(), nullptr);
    EXPECT_EQ(held->transform().parent(), nullptr);
    // A carried box is held by its parent; once released it has to be non-kinematic for physics to
    // move it.
    EXPECT_FALSE(held->GetComponent<engine::Rigidbody>()->isKinematic);
    EXPECT_EQ(other.transform().parent(), nullptr) << "the tapped box stays where it is";
    EXPECT_FALSE(ui()._throwButton->activeSelf());
}

TEST_F(PlayerTest, ThrownBoxFliesAlongItsForwardAxis) {
    engine::GameObject* held = Carry("Bread", 9);
    const engine::Vector3 start = held->transform().position();
    // Read before the throw, as the box may turn in flight and its forward axis with it.
    const engine::Vector3 forward = held->transform().forward();
    hands().ThrowPickedObject();
    rt->RunFor(0.3);
    const engine::Vector3 moved = held->transform().position() - start;
    // Height is dropped and the forward axis is scaled to length one, so the dot product is the
    // number of metres travelled along the heading: more than 0.2 m within 0.3 s.
    EXPECT_GT(glm::dot(glm::vec3(moved.x, 0, moved.z), glm::normalize(glm::vec3(forward.x, 0, forward.z))), 0.2f);
    EXPECT_LT(moved.y, 0.f) << "and falls";
}

TEST_F(PlayerTest, AThrowCarriesTheBoxThreeToFourMetres) {
    // Level aim down the open middle of the shop, towards the back wall.
    hands().transform().SetPosition({0, 0, 1.5f});
    // The point lies at the camera's own height five metres ahead, which makes the aim level.
    hands().AimAt(hands().cam->transform().position() + engine::Vector3(0, 0, 5));
    engine::GameObject* held = Carry("Bread", 9);
    const engine::Vector3 start = hands().transform().position();
    hands().ThrowPickedObject();
    // Where it first touches the floor: its bottom (the box stands on its base) at 0.
    ASSERT_TRUE(rt->RunUntil([&] { return held->GetComponent<engine::Collider>()->bounds().min().y < 0.03f; }, 3));
    // Measured from where the player stands, not from where the box was held, so the reach of the
    // arms counts towards the three to four metres.
    const engine::Vector3 landed = held->transform().position() - start;
    const float distance = glm::length(glm::vec2(landed.x, landed.z));
    EXPECT_GE(distance, 3.f);
    EXPECT_LE(distance, 4.f);
    // Distance alone would accept a sideways throw. At 3 m of distance, a z above 2.9 leaves less
    // than 0.77 m to the side.
    EXPECT_GT(landed.z, 2.9f) << "straight ahead";
}

TEST_F(PlayerTest, ABoxThrownLevelFromAcrossTheAisleLandsInTheBin) {
    const engine::Vector3 bin = Named("TrashBin").transform().position();
    for (float distance : {2.5f, 3.2f}) {
        SCOPED_TRACE(distance);
        hands().transform().SetPosition(bin + engine::Vector3(0, 0, distance));
        // The height is taken from the camera and not from the bin, so the throw stays level and
        // the fall of the box has to bring it down into the bin.
        hands().AimAt(engine::Vector3(bin.x, hands().cam->transform().position().y, bin.z));
        // A Ref turns false once its object is destroyed, which is what the wait below looks for;
        // a raw pointer would be left dangling.
        engine::Ref<engine::GameObject> held = Carry("Bread", 0);
        hands().ThrowPickedObject();
        EXPECT_TRUE(rt->RunUntil([&] { return !held; }, 3)) << "the bin takes it";
    }
}

TEST_F(PlayerTest, DeskTapSitsDownThrowsTheBoxAndLockControlsUntilLeaving) {
    engine::GameObject* held = Carry("Bread", 3);
    SetCollidersEnabled(Named("CashCounter"), true);
    // The tap is made on a target set by hand, with a box still carried, so sitting down has to
    // release the box as well as move the player.
    hands().newtarget = &Named("CashCounter");
    hands().IntercatWithObject();
    EXPECT_EQ(hands().pickedObject.get(), nullptr);
    EXPECT_EQ(held->transform().parent(), nullptr);
    auto* move = hands().GetComponent<engine::FirstPersonController>();
    EXPECT_FALSE(move->enabled());
    EXPECT_FALSE(move->IsIdle);
    EXPECT_FALSE(hands().GetComponent<CameraLook>()->enabled());
    EXPECT_FALSE(ui()._joyStick->activeSelf());
    EXPECT_TRUE(ui()._leaveButton->activeSelf());
    EXPECT_LT(glm::length(hands().transform().position() - Named("PlayerPositionCashCounter").transform().position()), 1e-3f);

    // Time for the camera to travel to the cashier pose before its position and rotation are
    // compared.
    rt->RunFor(0.72);
    engine::Transform& pose = *desk().camPoseCashier;
    engine::Transform& camera = hands().cam->transform();
    EXPECT_LT(glm::length(camera.position() - pose.position()), 1e-3f);
    // A quaternion and its negative describe the same rotation, hence the absolute value. A dot
    // product of 0.9999 allows about 1.6 degrees of difference.
    EXPECT_GT(std::abs(glm::dot(camera.rotation(), pose.rotation())), 0.9999f);

    ASSERT_TRUE(engine::UI::ClickButton("LeaveDeskButton"));
    // Checked on both sides of the camera's return: controls are still off at 0.5 s and on again
    // by 0.9 s.
    rt->RunFor(0.5);
    EXPECT_FALSE(move->enabled()) << "controls stay off until the camera is back";
    rt->RunFor(0.4);
    EXPECT_TRUE(move->enabled());
    EXPECT_TRUE(move->IsIdle) << "the body can walk again";
    EXPECT_TRUE(hands().GetComponent<CameraLook>()->enabled());
    // Compared exactly, so the camera has to end on its rest offset and not merely close to it; a
    // small leftover would add up over repeated visits to the desk.
    EXPECT_EQ(camera.localPosition(), engine::Vector3(0, 0, 0.37f));
    EXPECT_FALSE(ui()._leaveButton->activeSelf());
}

// The guide box and how the aim reaches it: the camera `distance` metres from the
// box, the view on a point `gap` metres beside the box's side.
TEST_F(PlayerTest, TheAimFindsWhatIsNearTheReticleAndWithinReach) {
    struct Case {
        float distance, gap;
        bool found;
    };
    // A negative gap means aiming at the box's centre; zero or more is measured outward from its
    // side.
    const Case cases[] = {
        {1.8f, -1, true},     // straight at its centre
        {2.3f, -1, true},     // a little beyond arm's length
        {1.8f, 0.04f, true},  // the view's centre just misses it
        {1.8f, 0.5f, false},  // clearly beside it
        {2.9f, -1, false},    // out of reach
    };
    engine::GameObject& box = Named(content::kTutorialBoxName);
    const engine::Vector3 centre = box.GetComponent<engine::Collider>()->bounds().center;
    const float halfWidth = box.GetComponent<engine::Collider>()->bounds().extents.x;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " m, " + std::to_string(c.gap) + " m beside");
        LookAway();
        // The distance is the slanted line from the camera, 1.6 m up, to the box's centre, so the
        // part along the floor comes from Pythagoras. With a centre at 0.2 and a distance of 1.8,
        // height is 1.4 and ahead is about 1.13. The distance must exceed the height, or the root
        // has no real value.
        const float height = 1.6f - centre.y, ahead = std::sqrt(c.distance * c.distance - height * height);
        // The camera sits 0.37 m in front of the body, so the body stands that much further back
        // to put the camera itself at the wanted distance.
        hands().transform().SetPosition({centre.x, 0, centre.z - ahead - 0.37f});
        hands().AimAt(c.gap < 0 ? centre : centre + engine::Vector3(halfWidth + c.gap, 0, 0));
        rt->Step(2);
        const engine::Transform& view = hands().cam->transform();
        // If a plain centre ray already hit the box, the near-miss row would pass without testing
        // any tolerance around the reticle.
        if (c.gap > 0 && c.found) {
            ASSERT_FALSE(engine::Physics::Raycast(view.position(), view.forward(), 3.f, hands().targetLayer))
                << "the case needs the centre ray to miss";
        }
        EXPECT_EQ(hands().newtarget.get() == &box, c.found);
        EXPECT_EQ(InteractShown(), c.found);
        EXPECT_EQ(box.transform().Find("AimHighlight")->gameObject().activeSelf(), c.found) << "it glows while found";
    }
}

TEST_F(PlayerTest, TheReticleOpensIntoARingWhileTheAimFindsSomethingToUse) {
    engine::GameObject& reticle = Named("Reticle");
    // Reads the width anew on each call, so the same lambda serves before, during and after the
    // aim.
    const auto size = [&] { return reticle.GetComponent<engine::RectTransform>()->sizeDelta.get().x; };
    LookAway();
    const float idle = size();
    LookAt(content::kTutorialBoxName);
    EXPECT_GT(size(), idle * 2);
    EXPECT_TRUE(Named("ReticleCentre").GetComponent<engine::Image>()->enabled);
    LookAway();
    EXPECT_EQ(size(), idle);
    EXPECT_FALSE(reticle.GetComponent<engine::Image>()->raycastTarget) << "a tap at the centre reaches the view";
}

TEST_F(PlayerTest, KeysPressTheContextButtonsOnlyWhileTheyAreShown) {
    // Down and up fall in separate frames, so the press is seen by one frame and the key is
    // released before the next press.
    const auto press = [&](engine::KeyCode k) {
        rt->input().Key(k, true);
        rt->Step();
        rt->input().Key(k, false);
        rt->Step();
    };
    LookAway();
    press(engine::KeyCode::E);
    EXPECT_EQ(hands().pickedObject.get(), nullptr) << "nothing in view: E does nothing";
    LookAt(content::kTutorialBoxName);
    press(engine::KeyCode::E);
    EXPECT_EQ(hands().pickedObject.get(), &Named(content::kTutorialBoxName));
    // With nothing in view the throw depends on the carried box alone.
    LookAway();
    press(engine::KeyCode::Q);
    EXPECT_EQ(hands().pickedObject.get(), nullptr) << "Q throws";

    Stock("Shelf1Section1", "Apples", 2);
    LookAt("Shelf1Section1");
    press(engine::KeyCode::T);
    EXPECT_FALSE(ui().pricePanel->activeSelf()) << "before the guide's price step there is no price button";
    engine::SavedState::SetInt("SetPriceBtnShow", 1);
    rt->Step();
    press(engine::KeyCode::T);
    EXPECT_TRUE(ui().pricePanel->activeSelf());
    EXPECT_EQ(ui().productName, "Apples");
    EXPECT_EQ(ui().priceButton->transform().Find("KeyHint")->Find("KeyHintText")->GetComponent<engine::Text>()->text, "T");
}

TEST_F(PlayerTest, TappingAStockedSectionsPriceTagOpensItsPriceOnceTheGuideAllowsIt) {
    ASSERT_TRUE(engine::UI::ClickButton("WelcomeStartButton"));  // the welcome holds every tap until closed
    Stock("Shelf1Section2", "Apples", 2);
    LookAt("Shelf1Section2");
    engine::GameObject& card = Named("Shelf1Section2").transform().Find("PriceTagCard")->gameObject();
    // Works out the card's place on screen from the current camera at each call, then touches down
    // and lifts in separate frames as a real tap does. The card must be in view, so LookAt comes
    // first.
    const auto tap = [&] {
        const engine::Vector3 at = hands().cam->WorldToScreenPoint(card.GetComponent<engine::Collider>()->bounds().center);
        rt->input().TouchBegin(0, {at.x, at.y});
        rt->Step();
        rt->input().TouchEnd(0);
        rt->Step();
    };
    tap();
    EXPECT_FALSE(ui().pricePanel->activeSelf());
    engine::SavedState::SetInt("SetPriceBtnShow", 1);
    // The tap runs its own frames, so the saved value is picked up without a step in between.
    tap();
    EXPECT_TRUE(ui().pricePanel->activeSelf());
    EXPECT_EQ(ui().productName, "Apples");
}

// The guide's box holds nine products, a section takes eight: the guide must not stall.
TEST_F(PlayerTest, TheGuideSendsTheLastProductToTheNextFreeSectionAndGoesOn) {
    LookAt(content::kTutorialBoxName);
    hands().IntercatWithObject();
    ASSERT_EQ(hands().pickedObject.get(), &Named(content::kTutorialBoxName));
    LookAt("Shelf1Section1");
    // Nine taps for nine products: eight fill the section, and the ninth meets a full one and
    // leaves a product in the box. That leftover is what makes the guide look for another section.
    for (int i = 0; i < 9; ++i) hands().IntercatWithObject();
    EXPECT_EQ(Obj("Shelf1Section1").productPlacedShelf.size(), 8u);
    ASSERT_TRUE(hands().arrowShelf->activeSelf());
    // The arrow is parented to the section it marks, so its parent tells which one the guide chose
    // without the test naming it.
    engine::Transform* over = hands().arrowShelf->transform().parent();
    ASSERT_NE(over, nullptr);
    auto* next = over->gameObject().GetComponent<InteractableObjects>();
    ASSERT_NE(next, nullptr) << "the arrow stands over a section";
    EXPECT_NE(next, &Obj("Shelf1Section1"));
    EXPECT_EQ(next->GetInteractableState(), enums::State::empty);
    EXPECT_EQ(hands().textfield->text, "Now go and place your products on Shelf");

    LookAt(over->gameObject().name);
    // Places the ninth product, which empties the box and lets the guide move on to the bin step
    // after its delay.
    hands().IntercatWithObject();
    EXPECT_EQ(next->productPlacedShelf.size(), 1u);
    rt->RunFor(2.1);
    EXPECT_EQ(hands().textfield->text, "Let's throw the empty box in the bin. Don,t want a messy shop do we?");
    EXPECT_TRUE(hands().arrowBin->activeSelf());
}

// Feeds raw touches to the look controls and reads the result as the body's yaw or the look's
// tilt. The finger number ties a touch's begin, move and end together.
class LookTest : public ShopTest {
protected:
    CameraLook& look() { return *PlayerInteract::instance->GetComponent<CameraLook>(); }
    engine::InputState& in() { return rt->input(); }
    float Yaw() { return PlayerInteract::instance->transform().eulerAngles().y; }
    // Begin and move are in separate frames, so the look sees a change of position. The finger
    // stays down afterwards, and the caller ends it if the test needs it lifted.
    void Drag(int finger, glm::vec2 from, glm::vec2 by) {
        in().TouchBegin(finger, from);
        rt->Step();
        in().TouchMove(finger, from + by);
        rt->Step();
    }
    void SetUp() override {
        ShopTest::SetUp();
        // The welcome panel holds taps until it is closed, so no drag would reach the view before
        // this.
        engine::UI::ClickButton("WelcomeStartButton");
        rt->Step();
    }
};

TEST_F(LookTest, FingerStartingOnTheHudNeverSteers) {
    const float yaw = Yaw();
    const engine::Rect b = engine::UI::ScreenRect(*rt->Find("RewardCashButton"));
    Drag(1, b.center(), {300, 0});  // slides off the button onto the view
    // A further move well away from the button: where the touch began must keep deciding, not
    // where the finger is now.
    in().TouchMove(1, b.center() + glm::vec2(600, 0));
    rt->Step();
    EXPECT_NEAR(Yaw(), yaw, 1e-3f);
    // The finger was not merely ignored for a frame; it was not taken into the look's list of
    // usable touches.
    EXPECT_TRUE(look().m_AvailableTouchesId.empty());
    in().TouchEnd(1);
    rt->Step();
    Drag(2, {640, 360}, {100, 0});
    EXPECT_GT(std::abs(Yaw() - yaw), 0.1f) << "a finger that starts on the view does";
}

TEST_F(LookTest, FirstTouchModeSteersWithTheFirstFingerOnly) {
    in().TouchBegin(1, {500, 300});
    in().TouchBegin(2, {800, 300});
    rt->Step();
    const float yaw = Yaw();
    in().TouchMove(2, {900, 300});  // the second finger alone moves
    rt->Step();
    EXPECT_NEAR(Yaw(), yaw, 1e-3f);
    // Lifting the first finger hands the steering to the one still down, without it having to
    // touch again.
    in().TouchEnd(1);
    rt->Step();
    in().TouchMove(2, {1000, 300});  // now it steers
    rt->Step();
    EXPECT_GT(std::abs(Yaw() - yaw), 0.1f);
}

TEST_F(LookTest, TiltStopsAtTheClampAndInvertYTurnsItAround) {
    // Forty drags of 600 pixels push far past the limit, so the tilt must come to rest on exactly
    // 90.
    for (int i = 0; i < 40; ++i) Drag(1, {640, 100}, {0, 600});  // a long way up: the view tilts down
    EXPECT_FLOAT_EQ(look().m_VerticalRot, 90.f);
    in().TouchEnd(1);
    rt->Step();
    // Starts from level so that the sign of the tilt shows the direction; from 90 a small inverted
    // drag could still leave it positive.
    look().m_VerticalRot = 0;
    look().m_InvertY = true;
    look().OnChangeSettings();
    Drag(3, {640, 100}, {0, 100});
    EXPECT_LT(look().m_VerticalRot, 0.f) << "inverted: a finger moving up tilts the view up";
}

}  // namespace
