// The UI model: anchored layout on different screens, buttons clicked by name or by
// taps, sliders, toggles, and whether a finger is over the HUD.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/UI.h"

using namespace engine;

namespace {

class UITest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(1920, 1080); }
    void TearDown() override { Screen::SetSize(1280, 720); }

    GameObject* MakeCanvas(int order = 0) {
        GameObject* c = rt.CreateObject("Canvas");
        c->AddComponent<Canvas>()->sortingOrder = order;
        return c;
    }
    GameObject* MakeButton(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 size) {
        GameObject* b = rt.CreateObject(name, &parent->transform());
        b->AddComponent<RectTransform>()->Place(anchor, {0, 0}, size);
        b->AddComponent<Image>();
        b->AddComponent<Button>()->AddListener([this, name] { clicks.push_back(name); });
        return b;
    }

    Runtime rt;
    std::vector<std::string> clicks;
};

TEST_F(UITest, AnchoredLayoutFollowsTheScreen) {
    GameObject* canvas = MakeCanvas();
    GameObject* corner = rt.CreateObject("Money", &canvas->transform());
    corner->AddComponent<RectTransform>()->Place({1, 1}, {-20, -20}, {300, 80}, {1, 1});  // top right
    GameObject* bar = rt.CreateObject("Bar", &canvas->transform());
    auto* stretch = bar->AddComponent<RectTransform>();
    stretch->anchorMin = {0, 0};
    stretch->anchorMax = {1, 0};
    stretch->sizeDelta = {-40, 100};
    stretch->pivot = {0.5f, 0};

    struct Case {
        int w, h;
        Rect money, bar;
    };
    const Case cases[] = {
        {1920, 1080, {{1600, 980}, {1900, 1060}}, {{20, 0}, {1900, 100}}},
        // A taller phone: half the pixels per unit, and a wider canvas in units.
        {2400, 540, {{2240, 490}, {2390, 530}}, {{10, 0}, {2390, 50}}},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        const Rect m = UI::ScreenRect(*corner), b = UI::ScreenRect(*bar);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_NEAR(m.min.x, c.money.min.x, 0.5f);
        EXPECT_NEAR(m.min.y, c.money.min.y, 0.5f);
        EXPECT_NEAR(m.max.x, c.money.max.x, 0.5f);
        EXPECT_NEAR(m.max.y, c.money.max.y, 0.5f);
        EXPECT_NEAR(b.min.x, c.bar.min.x, 0.5f);
        EXPECT_NEAR(b.max.x, c.bar.max.x, 0.5f);
        EXPECT_NEAR(b.max.y, c.bar.max.y, 0.5f);
    }
}

TEST_F(UITest, ClickByNameRunsListenersOnlyWhenPressable) {
    LogCapture log;
    GameObject* canvas = MakeCanvas();
    GameObject* buy = MakeButton(canvas, "BuyButton", {0.5f, 0.5f}, {200, 100});
    EXPECT_TRUE(UI::ClickButton("BuyButton"));
    buy->GetComponent<Button>()->interactable = false;
    EXPECT_FALSE(UI::ClickButton("BuyButton"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Button 'BuyButton' cannot be pressed now"));
    buy->GetComponent<Button>()->interactable = true;
    buy->SetActive(false);
    EXPECT_FALSE(UI::ClickButton("BuyButton"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No active button named 'BuyButton'"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"BuyButton"}));
}

TEST_F(UITest, TapsGoToTheFrontMostControlAndNeedPressAndReleaseOnIt) {
    GameObject* back = MakeCanvas(0);
    GameObject* front = MakeCanvas(5);
    MakeButton(back, "Under", {0.5f, 0.5f}, {400, 400});
    MakeButton(front, "Over", {0.5f, 0.5f}, {100, 100});
    const glm::vec2 centre(960, 540), edge(960 + 150, 540);

    UI::PointerDown(centre);
    UI::PointerUp(centre);
    UI::PointerDown(edge);
    UI::PointerUp(edge);
    UI::PointerDown(centre);
    UI::PointerUp(edge);  // slid off: no click
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Under"}));
}

TEST_F(UITest, FingerOverTheHudIsKnownAndLabelsDoNotCatchIt) {
    GameObject* canvas = MakeCanvas();
    MakeButton(canvas, "Interact", {1, 0}, {200, 200});  // centred on the bottom-right corner
    GameObject* label = rt.CreateObject("Clock", &canvas->transform());
    label->AddComponent<RectTransform>()->Place({0.5f, 1}, {0, -50}, {300, 100});
    label->AddComponent<Text>()->text = "08:00";

    rt.input().TouchBegin(3, {1900, 20});
    rt.input().TouchBegin(4, {960, 1030});  // on the clock text
    rt.input().TouchBegin(5, {500, 500});
    EXPECT_TRUE(Input::IsPointerOverUI(3));
    EXPECT_FALSE(Input::IsPointerOverUI(4));
    EXPECT_FALSE(Input::IsPointerOverUI(5));
    EXPECT_FALSE(Input::IsPointerOverUI(9)) << "an unknown finger is over nothing";
    EXPECT_EQ(UI::FindText("Clock")->text, "08:00");
}

TEST_F(UITest, SliderClampsRoundsAndNotifiesOnChangeOnly) {
    GameObject* canvas = MakeCanvas();
    GameObject* obj = rt.CreateObject("sliderPrice", &canvas->transform());
    obj->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {1000, 50});
    auto* s = obj->AddComponent<Slider>();
    s->minValue = 1;
    s->maxValue = 11;
    s->wholeNumbers = true;
    std::vector<float> seen;
    s->onValueChanged.push_back([&](float v) { seen.push_back(v); });
    s->SetValue(3.4f);
    s->SetValue(3.2f);  // rounds to the same 3: no notice
    s->SetValue(40.f);
    s->SetValueWithoutNotify(5.f);
    EXPECT_EQ(seen, (std::vector<float>{3, 11}));
    EXPECT_EQ(s->value(), 5.f);

    UI::PointerDown({460, 540});  // the left end
    UI::PointerDrag({960, 540});  // the middle
    UI::PointerUp({960, 540});
    EXPECT_EQ(s->value(), 6.f);
}

TEST_F(UITest, ToggleAndInputField) {
    GameObject* canvas = MakeCanvas();
    GameObject* t = rt.CreateObject("Shadows", &canvas->transform());
    t->AddComponent<RectTransform>()->Place({0.25f, 0.5f}, {0, 0}, {100, 100});
    auto* toggle = t->AddComponent<Toggle>();
    GameObject* f = rt.CreateObject("ShopName", &canvas->transform());
    f->AddComponent<RectTransform>()->Place({0.75f, 0.5f}, {0, 0}, {400, 100});
    auto* field = f->AddComponent<InputField>();
    field->characterLimit = 5;
    std::string ended;
    field->onEndEdit.push_back([&](const std::string& s) { ended = s; });

    UI::PointerDown({480, 540});
    UI::PointerUp({480, 540});
    EXPECT_TRUE(toggle->isOn());
    UI::PointerDown({1440, 540});
    UI::PointerUp({1440, 540});
    EXPECT_EQ(UI::focusedField(), field);
    field->SetText("Corner Shop");
    EXPECT_EQ(field->text(), "Corne");
    UI::PointerDown({480, 540});  // tapping elsewhere ends the edit
    UI::PointerUp({480, 540});
    EXPECT_EQ(ended, "Corne");
    EXPECT_FALSE(toggle->isOn());
}

}  // namespace
