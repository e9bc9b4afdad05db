// Taps reach the HUD through the UI model's own pointer API: a press and release on a
// button clicks it, a release elsewhere does not, and typing lands in a focused field.
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/UI.h"
#include "frontend/HudRenderer.h"

namespace {

using frontend::PointerPhase;

// The screen is as tall as the canvas's reference height, 720, so the tests can use one set of
// numbers for where a control stands and where it is tapped.
class HudRoutingTest : public ::testing::Test {
protected:
    engine::Runtime rt;
    frontend::HudRenderer hud;  // never initialised: routing needs no window
    engine::GameObject* canvas = nullptr;
    void SetUp() override {
        engine::Screen::SetSize(1280, 720);
        canvas = rt.CreateObject("Canvas");
        auto* c = canvas->AddComponent<engine::Canvas>();
        c->referenceHeight = 720.f;
        canvas->AddComponent<engine::RectTransform>()->Stretch();
    }
    template <class T>
    T* Control(const char* name, glm::vec2 centre) {
        engine::GameObject* go = rt.CreateObject(name, &canvas->transform());
        // Centred at (300, 100), a control covers x 200-400 and y 60-140, so the taps at (310, 90)
        // and (320, 110) land inside it and (900, 600) does not.
        go->AddComponent<engine::RectTransform>()->Place({0, 0}, centre, {200, 80});
        go->AddComponent<engine::Image>();
        return go->AddComponent<T>();
    }
};

TEST_F(HudRoutingTest, APressAndReleaseOnAButtonClicksIt) {
    int clicks = 0;
    auto* button = Control<engine::Button>("Buy", {300, 100});
    button->AddListener([&] { ++clicks; });
    // Press and release fall on different points of the same button: a small slip of the finger
    // still clicks.
    hud.RoutePointer(PointerPhase::Down, {310, 90});
    hud.RoutePointer(PointerPhase::Up, {320, 110});
    EXPECT_EQ(clicks, 1);
    hud.RoutePointer(PointerPhase::Down, {300, 100});
    hud.RoutePointer(PointerPhase::Drag, {900, 600});
    hud.RoutePointer(PointerPhase::Up, {900, 600});
    EXPECT_EQ(clicks, 1) << "dragged off before letting go";
    button->interactable = false;
    hud.RoutePointer(PointerPhase::Down, {300, 100});
    hud.RoutePointer(PointerPhase::Up, {300, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(HudRoutingTest, TypingGoesToTheFocusedFieldOnly) {
    auto* field = Control<engine::InputField>("Price", {600, 300});
    // "1" and "2.5" take four bytes; the euro sign is three more in UTF-8, which would make seven,
    // so it is dropped while the rest of the same call stays.
    field->characterLimit = 5;  // bytes, as the model counts
    hud.TypeText("9");
    EXPECT_EQ(field->text(), "") << "not focused yet";
    hud.RoutePointer(PointerPhase::Down, {600, 300});
    hud.RoutePointer(PointerPhase::Up, {600, 300});
    hud.TypeText("1");
    hud.TypeText("2.5€");
    EXPECT_EQ(field->text(), "12.5") << "a character that does not fit whole is left out";
    hud.TypeText("\xE2\x82\xAC");
    EXPECT_EQ(field->text(), "12.5");
    // Zero lifts the limit, so the euro sign goes in this time. Had it been refused, Backspace
    // would have taken the 5 and left "12.".
    field->characterLimit = 0;
    hud.TypeText("\xE2\x82\xAC");
    hud.Backspace();
    EXPECT_EQ(field->text(), "12.5") << "one press takes the whole euro sign";
    std::string submitted;
    field->onEndEdit.push_back([&](const std::string& t) { submitted = t; });
    hud.SubmitField();
    EXPECT_EQ(submitted, "12.5");
}

}  // namespace
