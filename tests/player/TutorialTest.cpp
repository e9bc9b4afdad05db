// The look-around hint and the rotate and joystick steps after it, in the shop: when
// each shows, what it asks on screen, and what moves it on.
#include "ShopFixture.h"

#include "content/Guide.h"
#include "engine/Rendering.h"
#include "player/CameraLook.h"
#include "player/TutorialManager.h"
#include "progression/UIManager.h"

using engine::SavedState;
namespace guide = content::guide;

namespace {

class TutorialTest : public ShopTest {
protected:
    void TearDown() override {
        engine::Screen::SetSize(width, height);
        ShopTest::TearDown();
    }
    bool HintShown() {
        engine::GameObject* hint = rt->Find("LeaveGesture");
        return hint && hint->activeInHierarchy();
    }
    void Press(const std::string& button) {
        engine::GameObject* obj = rt->Find(button);
        ASSERT_NE(obj, nullptr) << button;
        obj->GetComponent<engine::Button>()->Click();
    }
    // A finger drawn across the view, as a look around.
    void Swipe() {
        const glm::vec2 middle(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
        rt->input().TouchBegin(0, middle);
        rt->Step();
        rt->input().TouchMove(0, middle + glm::vec2(80, 0));
        rt->Step();
        rt->input().TouchEnd(0);
        rt->Step();
    }
    void Rotate() { engine::Screen::SetSize(engine::Screen::height(), engine::Screen::width()); }
    const int width = engine::Screen::width(), height = engine::Screen::height();
};

TEST_F(TutorialTest, AfterWelcomeTheHintAsksToLookThenToRotateThenForTheJoystickAndGoesWhenMoved) {
    TutorialManager& t = *TutorialManager::instance;
    rt->RunFor(10);
    EXPECT_FALSE(HintShown());  // the welcome panel is still up
    Press("WelcomeStartButton");
    rt->RunFor(guide::kLookHintDelay - 0.1);
    EXPECT_FALSE(HintShown());
    rt->RunFor(0.2);
    ASSERT_TRUE(HintShown());
    EXPECT_EQ(engine::UI::FindText("LookHintText")->text, guide::kLookAround);
    EXPECT_TRUE(rt->FindObjectOfType<CameraLook>()->isfirstRotateTutorial);
    // Out of sight while a panel holds the player, back after.
    UIManager::instance->ShowDailyReportPanel();
    rt->Step();
    EXPECT_FALSE(rt->Find("LookHintChip"));
    UIManager::instance->HideDailyReportPanel();
    rt->Step();
    EXPECT_TRUE(rt->Find("LookHintChip"));

    Swipe();
    EXPECT_EQ(SavedState::GetInt("FirstTouch"), 1);
    rt->RunFor(2.1);
    EXPECT_EQ(log.Count("Rotate the screen to continue."), 1u);
    EXPECT_EQ(t.PromptShown(), guide::kRotateToPortrait);
    rt->input().SetVirtualAxis("Vertical", 1.f);  // walking does not skip the rotation
    rt->Step(3);
    rt->input().ClearVirtualAxis("Vertical");
    EXPECT_EQ(t.PromptShown(), guide::kRotateToPortrait);

    Rotate();
    rt->Step();
    EXPECT_EQ(log.Count("Move the joystick to continue."), 1u);
    EXPECT_EQ(t.PromptShown(), guide::kMoveJoystick);
    EXPECT_TRUE(HintShown());
    rt->input().SetVirtualAxis("Horizontal", -1.f);
    rt->Step();
    rt->input().ClearVirtualAxis("Horizontal");
    EXPECT_EQ(log.Count("Tutorial completed."), 1u);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(t.PromptShown(), "");
    Rotate();  // a later turn asks for nothing
    rt->Step(2);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(log.Count("Move the joystick to continue."), 1u);
}

// Looking around without a finger (a captured desktop pointer) also does what the hint
// asks: once the view has turned far enough it goes, and no step is asked for.
TEST_F(TutorialTest, TheLookHintGoesOnceTheViewHasTurnedWithoutATouch) {
    Press("WelcomeStartButton");
    rt->RunFor(guide::kLookHintDelay + 0.1);
    ASSERT_TRUE(HintShown());
    engine::Transform& body = rt->Find("Player")->transform();
    body.Rotate({0, TutorialManager::kLookedAroundDegrees - 5, 0});
    rt->Step();
    EXPECT_TRUE(HintShown());
    body.Rotate({0, 10, 0});
    rt->Step();
    EXPECT_FALSE(HintShown());
    rt->RunFor(3);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(log.Count("Rotate the screen to continue."), 0u);
}

// The joystick's first-move hint asks for the joystick without a rotation; moving it
// then ends the steps rather than leaving the ask on screen.
TEST_F(TutorialTest, TheFirstMoveAsksForTheJoystickAndMovingItEndsTheSteps) {
    TutorialManager& t = *TutorialManager::instance;
    Press("WelcomeStartButton");
    rt->RunFor(guide::kLookHintDelay + 0.1);
    t.TriggerRotateScreenStep();
    EXPECT_EQ(t.PromptShown(), guide::kMoveJoystick);
    rt->input().SetVirtualAxis("Vertical", 0.5f);
    rt->Step();
    rt->input().ClearVirtualAxis("Vertical");
    EXPECT_TRUE(t.hasMovedJoystick);
    EXPECT_FALSE(HintShown());
    // The look's own ask, coming after, finds the steps done.
    t.StartRotateScreenStep();
    EXPECT_FALSE(HintShown());
}

// A welcome closed in an earlier run starts the hint's wait with the scene; from the
// second start on the guide is over and neither the hint nor a turn of the screen shows
// anything.
TEST_F(TutorialTest, TheHintWaitsFromTheStartAfterAnEarlierWelcomeAndNeverShowsOnceTheGuideIsOver) {
    SavedState::SetInt("StartNewGameWelcome", 1);
    Restart();
    rt->RunFor(guide::kLookHintDelay + 0.1);
    EXPECT_TRUE(HintShown());

    SavedState::SetInt("First_Elements", 1);
    Restart();
    rt->RunFor(guide::kLookHintDelay + 1);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(rt->Find("LookTutorialTimer"), nullptr);
    Rotate();
    rt->Step();
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(TutorialManager::instance->PromptShown(), "");
}

}  // namespace
