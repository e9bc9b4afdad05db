// The small pieces of the guide around the first day: the rack objective's money rule,
// the shop-name entry, the timed scene event and the rotate-then-joystick steps.
#include "ShopFixture.h"

#include <limits>

#include "content/ShelfUnits.h"
#include "engine/Rendering.h"
#include "player/ShelfSpawner.h"
#include "player/TutorialManager.h"
#include "progression/LoginPanel.h"
#include "progression/ObjectivesRest.h"
#include "progression/TimedEventTrigger.h"

using engine::SavedState;

namespace {

class ObjectivesTest : public ShopTest {};

TEST_F(ObjectivesTest, TheRackPurchaseWithoutTwoHundredEndsTheObjectiveWithoutTheDeliveryPrompt) {
    ObjectivesRest& o = *ObjectivesRest::instance;
    SavedState::SetFloat("PREF_MONEY_COUNT", 150);
    o.OnClickFurnitureBuyBtn();
    EXPECT_EQ(SavedState::GetInt("Shelf_Bought"), 1);
    EXPECT_NE(o.objectiveText->text, ObjectivesRest::kRackDelivered);
    o.BuyShelf();  // bought already: nothing
    EXPECT_EQ(SavedState::GetInt("Buy_Shelf_first"), 0);

    // With the money the delivery prompt shows; the big box's unpacking ends it 10 s later.
    SavedState::SetInt("Shelf_Bought", 0);
    SavedState::SetFloat("PREF_MONEY_COUNT", 200);
    o.OnClickFurnitureBuyBtn();
    EXPECT_EQ(o.objectiveText->text, ObjectivesRest::kRackDelivered);
    o.TurnBigBoxNavOff();
    EXPECT_EQ(o.objectiveText->text, ObjectivesRest::kPickRack);
    rt->RunFor(9.9);
    EXPECT_EQ(SavedState::GetInt("Turn_BigBox_NavOff"), 0);
    rt->RunFor(0.2);
    EXPECT_EQ(SavedState::GetInt("Turn_BigBox_NavOff"), 1);
    EXPECT_EQ(o.objectiveText->text, "");
    EXPECT_FALSE(o.objectivesBox->activeSelf());
}

bool Press(engine::Runtime& rt, const std::string& button) {
    engine::GameObject* obj = rt.Find(button);
    EXPECT_NE(obj, nullptr) << button;
    return obj && obj->GetComponent<engine::Button>()->Click();
}

bool Shown(engine::Runtime& rt, const std::string& name) {
    engine::GameObject* obj = rt.Find(name);
    return obj && obj->activeInHierarchy();
}

// The rack objective through the real buttons: UNITS opens the shop screen on its units
// page, the fruit rack's BUY pays and delivers the box with the marker over it, and
// unpacking it tells how to pick a rack up, then ends the objective for good.
TEST_F(ObjectivesTest, TheRackObjectiveLeadsFromTheUnitsButtonThroughTheRackBoughtToItsUnpacking) {
    ObjectivesRest& o = *ObjectivesRest::instance;
    SavedState::SetFloat("PREF_MONEY_COUNT", 500);
    o.BuyShelf();
    EXPECT_TRUE(Shown(*rt, "FurnitureButton"));
    EXPECT_TRUE(o.furnitureBtnNav->activeSelf());
    EXPECT_FALSE(Shown(*rt, "PanelShop"));

    ASSERT_TRUE(Press(*rt, "FurnitureButton"));
    EXPECT_TRUE(Shown(*rt, "PanelShop"));
    EXPECT_TRUE(Shown(*rt, "UnitsPage"));
    EXPECT_FALSE(Shown(*rt, "ProductsPage"));
    EXPECT_FALSE(o.furnitureBtnNav->activeSelf());
    EXPECT_TRUE(Shown(*rt, "RackBuyBtnNav"));

    ASSERT_TRUE(Press(*rt, "BuyUnit_FruitRack"));
    EXPECT_FLOAT_EQ(SavedState::GetFloat("PREF_MONEY_COUNT"), 300);
    EXPECT_EQ(SavedState::GetInt("Shelf_Bought"), 1);
    engine::GameObject* box = ShelfSpawner::instance->spawnedRackBox.get();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(o.objectiveText->text, ObjectivesRest::kRackDelivered);
    EXPECT_FALSE(o.rackBuyBtnNav->activeSelf());
    ASSERT_TRUE(o.NavBigBox && o.NavBigBox->activeSelf());
    EXPECT_LT(glm::distance(o.NavBigBox->transform().position(), box->transform().position()), 2.f);

    ShelfSpawner::instance->UnpackBoxForRack(box);
    EXPECT_EQ(o.objectiveText->text, ObjectivesRest::kPickRack);
    EXPECT_FALSE(o.NavBigBox && o.NavBigBox->activeSelf());
    rt->RunFor(10.1);
    EXPECT_EQ(SavedState::GetInt("Turn_BigBox_NavOff"), 1);
    EXPECT_FALSE(o.objectivesBox->activeSelf());

    // A second rack unpacked later says nothing more.
    Press(*rt, "BuyUnit_FruitRack");
    ShelfSpawner::instance->UnpackBoxForRack(ShelfSpawner::instance->spawnedRackBox.get());
    EXPECT_FALSE(o.objectivesBox->activeSelf());
}

// A rack purchase refused with the money there (a fridge box waits in the rack's place)
// ends the objective as any press does, but never says the rack was delivered.
TEST_F(ObjectivesTest, ARackPurchaseRefusedForAWaitingBoxSaysNothingOfADelivery) {
    ObjectivesRest& o = *ObjectivesRest::instance;
    SavedState::SetFloat("PREF_MONEY_COUNT", 1500);
    ASSERT_TRUE(ShelfSpawner::instance->Buy(content::kFridgeKind));
    o.BuyShelf();
    Press(*rt, "FurnitureButton");
    Press(*rt, "BuyUnit_FruitRack");
    EXPECT_FLOAT_EQ(SavedState::GetFloat("PREF_MONEY_COUNT"), 500);
    EXPECT_EQ(SavedState::GetInt("Shelf_Bought"), 1);
    EXPECT_NE(o.objectiveText->text, ObjectivesRest::kRackDelivered);
    EXPECT_FALSE(o.NavBigBox->activeSelf());
    EXPECT_EQ(ToastShown(), "Unpack the fridge waiting in the shop first");
}

// A panel with a text input and a confirm button, as the scene would build it.
LoginPanel* NamePanel(engine::Runtime& rt) {
    engine::GameObject* panel = rt.CreateObject("LoginPanel");
    engine::GameObject* field = rt.CreateObject("NameField");
    field->transform().SetParent(&panel->transform());
    field->AddComponent<engine::InputField>();
    engine::GameObject* button = rt.CreateObject("BtnVerifie");
    button->transform().SetParent(&panel->transform());
    button->AddComponent<engine::Button>();
    button->SetActive(false);  // found even while hidden
    return panel->AddComponent<LoginPanel>();
}

TEST_F(ObjectivesTest, TheShopNameIsPrefilledFromOneKeySavedUnderAnotherAndConfirmedOnlyWhenNotEmpty) {
    LoginPanel* empty = NamePanel(*rt);
    rt->Step();
    ASSERT_TRUE(empty->BtnVerifie && empty->fieldValue);
    EXPECT_FALSE(empty->BtnVerifie->gameObject().activeSelf());
    empty->fieldValue->SetText("Corner Shop");
    rt->Step();
    EXPECT_TRUE(empty->BtnVerifie->gameObject().activeSelf());
    empty->BtnVerifie->Click();
    EXPECT_EQ(SavedState::GetString("NameOfShop"), "Corner Shop");
    EXPECT_EQ(SavedState::GetString("storeName"), "");  // a name entered once is not offered again

    SavedState::SetString("storeName", "Fresh Mart");
    LoginPanel* filled = NamePanel(*rt);
    rt->Step();
    EXPECT_EQ(filled->fieldValue->text(), "Fresh Mart");
    EXPECT_TRUE(filled->BtnVerifie->gameObject().activeSelf());
}

TEST_F(ObjectivesTest, TheTimedEventFiresOnceByItselfAndAgainOnlyWhenForced) {
    int fired = 0;
    auto* timed = rt->CreateObject("Timed")->AddComponent<TimedEventTrigger>();
    timed->delayTime = 3;
    timed->onEventTrigger = [&fired] { ++fired; };
    rt->RunFor(2.9);
    EXPECT_EQ(fired, 0);
    rt->RunFor(0.2);
    EXPECT_EQ(fired, 1);
    timed->TriggerEventManually();
    EXPECT_EQ(fired, 1);
    timed->TriggerEvent();
    EXPECT_EQ(fired, 2);

    // Fired by hand first, the delay does not fire it again; a NaN delay waits 5 s.
    auto* early = rt->CreateObject("Early")->AddComponent<TimedEventTrigger>();
    early->delayTime = std::numeric_limits<float>::quiet_NaN();
    early->onEventTrigger = [&fired] { ++fired; };
    rt->Step();
    early->TriggerEventManually();
    rt->RunFor(6);
    EXPECT_EQ(fired, 3);
}

TEST_F(ObjectivesTest, AResizeAcrossTheAspectRatioIsARotationAndOnlyThenTheJoystickCounts) {
    TutorialManager& t = *TutorialManager::instance;
    rt->input().SetVirtualAxis("Horizontal", 1.f);  // moving before the rotation does not count
    rt->Step(3);
    EXPECT_FALSE(t.hasMovedJoystick);
    rt->input().ClearVirtualAxis("Horizontal");
    const int w = engine::Screen::width(), h = engine::Screen::height();
    engine::Screen::SetSize(h, w);
    rt->Step();
    EXPECT_TRUE(t.hasRotatedScreen);
    EXPECT_EQ(log.Count("Move the joystick to continue."), 1u);
    rt->input().SetVirtualAxis("Vertical", -0.5f);
    rt->Step();
    EXPECT_TRUE(t.hasMovedJoystick);
    EXPECT_EQ(log.Count("Tutorial completed."), 1u);
    rt->input().ClearVirtualAxis("Vertical");
    engine::Screen::SetSize(w, h);
}

}  // namespace
