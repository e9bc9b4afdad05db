// The UI model: anchored layout on different screens, buttons clicked by name or by
// taps, sliders, toggles, and whether a finger is over the HUD.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/UI.h"

using namespace engine;

namespace {

// Runs the UI model end to end: the tests build small canvases in a Runtime, feed taps, drags,
// screen sizes or property changes through the static UI, Input and Screen calls, and compare
// rectangles, hits and callback results. The fixture is constructed afresh for each test, so
// objects and recorded clicks do not carry over. The screen size is not part of the fixture, which
// is why it is set before a test and put back after it. At 1920x1080 a canvas unit equals one
// pixel, so most expected points can be read straight from anchors, offsets and sizes, with y
// growing upwards from the bottom edge. Buttons made by the helper add their name to a shared
// list, whose order shows which control took which tap.
class UITest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(1920, 1080); }
    void TearDown() override { Screen::SetSize(1280, 720); }

    GameObject* MakeCanvas(int order = 0) {
        GameObject* c = rt.CreateObject("Canvas");
        c->AddComponent<Canvas>()->sortingOrder = order;
        return c;
    }
    // Place gets no pivot here, and the tests count on the button being centred on its anchor:
    // anchor {0.5, 0.5} with size {100, 100} covers x 910 to 1010 and y 490 to 590 on the
    // 1920x1080 screen. An anchor of {0, 0} leaves just the upper right quarter of the button on
    // screen.
    GameObject* MakeButton(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 size) {
        GameObject* b = rt.CreateObject(name, &parent->transform());
        b->AddComponent<RectTransform>()->Place(anchor, {0, 0}, size);
        b->AddComponent<Image>();
        // The name is captured by copy because the parameter may refer to a temporary string built
        // from a literal, which is gone once this call returns, while the listener runs later.
        b->AddComponent<Button>()->AddListener([this, name] { clicks.push_back(name); });
        return b;
    }

    Runtime rt;
    std::vector<std::string> clicks;
};

TEST_F(UITest, AnchoredLayoutFollowsTheScreen) {
    GameObject* canvas = MakeCanvas();
    GameObject* corner = rt.CreateObject("Money", &canvas->transform());
    // With the pivot at the top right, the offset places that corner: 1920 - 20 = 1900 and 1080 -
    // 20 = 1060, and the size then extends left and down to 1600 and 980.
    corner->AddComponent<RectTransform>()->Place({1, 1}, {-20, -20}, {300, 80}, {1, 1});  // top right
    GameObject* bar = rt.CreateObject("Bar", &canvas->transform());
    auto* stretch = bar->AddComponent<RectTransform>();
    stretch->anchorMin = {0, 0};
    stretch->anchorMax = {1, 0};
    // The anchors span the full width, so x is a difference from that width rather than a width:
    // 1920 - 40 = 1880 units, centred by the pivot, gives 20 to 1900. The two y anchors are equal,
    // so 100 is the plain height.
    stretch->sizeDelta = {-40, 100};
    stretch->pivot = {0.5f, 0};

    struct Case {
        int w, h;
        Rect money, bar;
    };
    // Expected rectangles are in pixels. At 2400x540 the scale is 540 / 1080 = 0.5, so the canvas
    // is 4800 units wide; the right edge of Money is (4800 - 20) * 0.5 = 2390 and its left edge
    // (4800 - 320) * 0.5 = 2240.
    const Case cases[] = {
        {1920, 1080, {{1600, 980}, {1900, 1060}}, {{20, 0}, {1900, 100}}},
        // A taller phone: half the pixels per unit, and a wider canvas in units.
        {2400, 540, {{2240, 490}, {2390, 530}}, {{10, 0}, {2390, 50}}},
    };
    for (const Case& c : cases) {
        // The objects are not rebuilt between cases, so the second pass also shows that layout
        // follows a screen change made after the controls were placed.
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
    // Made pressable again before hiding, so that the next refusal can come from the inactive
    // object alone; it has its own message because no active button of that name is found.
    buy->GetComponent<Button>()->interactable = true;
    buy->SetActive(false);
    EXPECT_FALSE(UI::ClickButton("BuyButton"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No active button named 'BuyButton'"));
    // Three presses were asked for and one was accepted, so a refused press must leave no entry.
    EXPECT_EQ(clicks, (std::vector<std::string>{"BuyButton"}));
}

TEST_F(UITest, TapsGoToTheFrontMostControlAndNeedPressAndReleaseOnIt) {
    GameObject* back = MakeCanvas(0);
    GameObject* front = MakeCanvas(5);
    MakeButton(back, "Under", {0.5f, 0.5f}, {400, 400});
    MakeButton(front, "Over", {0.5f, 0.5f}, {100, 100});
    // Under covers x 760 to 1160 and Over 910 to 1010, so the centre lies on both while the edge
    // point at 1110 lies on Under alone.
    const glm::vec2 centre(960, 540), edge(960 + 150, 540);

    UI::PointerDown(centre);
    UI::PointerUp(centre);
    UI::PointerDown(edge);
    UI::PointerUp(edge);
    // The press lands on Over and the release on Under. Neither may click: Over did not get the
    // release, and Under did not get the press.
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

    // Interact reaches from 1820 to past the right edge and from below the screen up to y 100, so
    // this touch is inside it. The clock spans x 810 to 1110 and y 980 to 1080, so finger 4 is in
    // its middle and is let through because it is a label, not because it misses.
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
    // Captures by reference, so the vector must outlive every value change made in this test.
    s->onValueChanged.push_back([&](float v) { seen.push_back(v); });
    s->SetValue(3.4f);
    s->SetValue(3.2f);  // rounds to the same 3: no notice
    // Clamped to the maximum, so listeners hear 11 and not the 40 that was asked for.
    s->SetValue(40.f);
    s->SetValueWithoutNotify(5.f);
    // Compared before the pointer part below, whose changes would add further entries. The 5 is
    // missing because it was set without notice, though the value itself did change.
    EXPECT_EQ(seen, (std::vector<float>{3, 11}));
    EXPECT_EQ(s->value(), 5.f);

    // The slider is 1000 wide around x 960, so it runs from 460 to 1460. The middle is half way,
    // and 1 + 0.5 * (11 - 1) = 6, already a whole number.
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

    // Anchors 0.25 and 0.75 of 1920 put the toggle at x 480 and the field at x 1440, both at half
    // height.
    UI::PointerDown({480, 540});
    UI::PointerUp({480, 540});
    EXPECT_TRUE(toggle->isOn());
    UI::PointerDown({1440, 540});
    UI::PointerUp({1440, 540});
    EXPECT_EQ(UI::focusedField(), field);
    // The limit of 5 holds for text set from code too, cutting "Corner Shop" to "Corne".
    field->SetText("Corner Shop");
    EXPECT_EQ(field->text(), "Corne");
    UI::PointerDown({480, 540});  // tapping elsewhere ends the edit
    UI::PointerUp({480, 540});
    EXPECT_EQ(ended, "Corne");
    // The tap that ended the edit was not used up by doing so: it also reached the toggle and
    // switched it back off.
    EXPECT_FALSE(toggle->isOn());
}

// A panel built first on a higher sort group still draws over, and takes the tap
// from, a HUD button built after it; a modal group takes every tap that misses it.
TEST_F(UITest, NestedSortGroupsSetDrawAndTapOrderWhateverTheBuildOrder) {
    GameObject* canvas = MakeCanvas(10);
    // A panel inside the canvas that draws as a sort group of its own.
    auto groupPanel = [&](const std::string& name, glm::vec2 pos, glm::vec2 size, int order) {
        GameObject* g = rt.CreateObject(name, &canvas->transform());
        g->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, pos, size);
        g->AddComponent<Image>();
        auto* c = g->AddComponent<Canvas>();
        // Gives the group an order of its own in place of the outer canvas's 10; the checks below
        // depend on 40 and 20 deciding, not the place in the hierarchy.
        c->overrideSorting = true;
        c->sortingOrder = order;
        return g;
    };
    GameObject* panel = groupPanel("Panel", {0, 0}, {600, 600}, 40);
    Canvas* group = panel->GetComponent<Canvas>();
    MakeButton(panel, "PanelButton", {0.5f, 0.5f}, {100, 100});
    MakeButton(canvas, "HudButton", {0.5f, 0.5f}, {300, 300});  // under the panel, built later
    MakeButton(canvas, "CornerButton", {0, 0}, {200, 200});
    groupPanel("Band", {0, 200}, {1000, 80}, 20);

    // Returns the first item with that name. One object can have several items, and the order
    // matters when the panel gains a backdrop below. A later index is drawn later, so it lies
    // further to the front.
    auto indexOf = [](const std::vector<UIDrawItem>& items, const std::string& name) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].object->name == name) return static_cast<int>(i);
        return -1;
    };
    const auto items = UI::DrawList();
    EXPECT_LT(indexOf(items, "HudButton"), indexOf(items, "Band"));
    EXPECT_LT(indexOf(items, "Band"), indexOf(items, "Panel"));
    EXPECT_LT(indexOf(items, "Panel"), indexOf(items, "PanelButton"));
    EXPECT_EQ(group->EffectiveOrder(), 40);
    EXPECT_EQ(UI::ScreenRect(*panel).size().x, 600.f) << "a nested canvas is laid out like any element";

    // The point at x 1080 is outside PanelButton, which ends at 1010, but inside both HudButton,
    // which ends at 1110, and the panel, which ends at 1260.
    const glm::vec2 centre(960, 540), besidePanelButton(960 + 120, 540), corner(50, 50);
    EXPECT_EQ(UI::HitTest(besidePanelButton), panel) << "the panel covers the HUD button";
    // The band covers y 700 to 780 and the panel y 240 to 840, so both lie under this point and
    // order 40 beats 20.
    EXPECT_EQ(UI::HitTest({960, 740}), panel) << "and the band drawn under it";
    for (glm::vec2 p : {centre, corner}) {
        UI::PointerDown(p);
        UI::PointerUp(p);
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"PanelButton", "CornerButton"}));

    group->blocksTapsBehind = true;
    EXPECT_EQ(UI::HitTest(corner), panel) << "a modal group takes the taps that miss it";
    // The first item carrying the panel's name is now its backdrop, the part that catches taps
    // outside the panel's own rectangle.
    EXPECT_EQ(UI::DrawList()[indexOf(UI::DrawList(), "Panel")].kind, UIDrawItem::Kind::Backdrop);
    UI::PointerDown(corner);
    UI::PointerUp(corner);
    // Still the two earlier clicks: the corner tap went to the modal panel and not to
    // CornerButton, which the same tap pressed before.
    EXPECT_EQ(clicks.size(), 2u);
    // Hiding the group must take its backdrop away as well, or the corner would stay blocked.
    panel->SetActive(false);
    EXPECT_EQ(UI::HitTest(corner)->name, "CornerButton");
}

// The hit test keeps its list between asks: each change that moves, shows, hides or
// reorders a control must reach the very next ask, whoever made it.
TEST_F(UITest, EveryChangeToWhatLiesUnderAFingerReachesTheNextHitTest) {
    GameObject* canvas = MakeCanvas(0);
    MakeButton(canvas, "Back", {0.5f, 0.5f}, {400, 400});
    GameObject* front = MakeButton(canvas, "Front", {0.5f, 0.5f}, {100, 100});
    GameObject* popup = MakeCanvas(5);
    GameObject* modal = MakeButton(popup, "Modal", {0, 0}, {200, 200});
    // Hidden at the start so that the corner is empty until a later step shows the popup.
    popup->SetActive(false);
    auto* frontRect = front->GetComponent<RectTransform>();
    const glm::vec2 centre(960, 540), right(960 + 180, 540), corner(50, 50);
    auto nameAt = [](glm::vec2 p) -> std::string {
        const GameObject* hit = UI::HitTest(p);
        return hit ? hit->name : "nothing";
    };
    // These first asks also let the hit test build its list, so the first step already has a kept
    // answer to overturn.
    ASSERT_EQ(nameAt(centre), "Front");
    ASSERT_EQ(nameAt(corner), "nothing");

    struct Step {
        const char* change;
        std::function<void()> make;
        glm::vec2 at;
        const char* expected;
    };
    // Steps build on one another and cannot be reordered. Moved by 150, Front covers x 1060 to
    // 1160 and so holds the point at 1140; scaled by 0.1 or resized to 10 it covers 1105 to 1115
    // and the point falls through to Back, which ends at 1160. An empty change asks again at
    // another point.
    const Step steps[] = {
        {"moved", [&] { frontRect->anchoredPosition = {150, 0}; }, right, "Front"},
        {"moved away", [] {}, centre, "Back"},
        {"shrunk by its scale", [&] { front->transform().SetLocalScale({0.1f, 0.1f, 1}); }, right, "Back"},
        {"grown again", [&] { front->transform().SetLocalScale({1, 1, 1}); }, right, "Front"},
        {"resized", [&] { frontRect->sizeDelta = {10, 10}; }, right, "Back"},
        {"put back", [&] { frontRect->Place({0.5f, 0.5f}, {0, 0}, {100, 100}); }, centre, "Front"},
        {"hidden", [&] { front->SetActive(false); }, centre, "Back"},
        {"shown", [&] { front->SetActive(true); }, centre, "Front"},
        {"drawn first", [&] { front->transform().SetAsFirstSibling(); }, centre, "Back"},
        {"drawn last", [&] { front->transform().SetAsLastSibling(); }, centre, "Front"},
        {"its image and button off", [&] {
             // The object stays active, so this shows that disabling the components is enough to
             // stop it taking hits. They stay off to the end, which is why the last step expects
             // Back although Front has the same centre.
             front->GetComponent<Image>()->enabled = false;
             front->GetComponent<Button>()->enabled = false;
         }, centre, "Back"},
        {"a popup shown", [&] { popup->SetActive(true); }, corner, "Modal"},
        {"a button added under the popup", [&] { MakeButton(canvas, "Cover", {0, 0}, {300, 300}); }, corner, "Modal"},
        {"the popup sorted under", [&] { popup->GetComponent<Canvas>()->sortingOrder = -1; }, corner, "Cover"},
        {"the canvas off", [&] { canvas->GetComponent<Canvas>()->enabled = false; }, corner, "Modal"},
        {"the popup's button gone", [&] { rt.Destroy(modal); rt.Step(); }, corner, "nothing"},
        {"the canvas back on, under a banner's inset", [&] {
             canvas->GetComponent<Canvas>()->enabled = true;
             // Raises the lower edge of the layout area to y 400, so Cover, 300 tall and centred
             // on that edge, starts at 250 and no longer reaches the corner. In the last step the
             // area left is 400 to 540, whose middle is the 470 being probed.
             canvas->GetComponent<Canvas>()->safeInsets = glm::vec4(0, 400, 0, 0);
         }, corner, "nothing"},
        {"a smaller screen", [&] { Screen::SetSize(960, 540); }, glm::vec2(480, 470), "Back"},
    };
    for (const Step& step : steps) {
        step.make();
        EXPECT_EQ(nameAt(step.at), step.expected) << "after the control was " << step.change;
    }
}

TEST_F(UITest, AMinimumWidthMakesANarrowCanvasTallerInstead) {
    auto* canvas = MakeCanvas()->GetComponent<Canvas>();
    // Applies when scaling by height would give fewer units than this across. At 640x480 that
    // would be 1440, so the width sets the scale instead: 640 / 1760, and 480 divided by it gives
    // 1320 units of height. At 1280x720 the height already gives 1920 units, so nothing changes.
    canvas->minimumWidth = 1760;
    const std::tuple<int, int, float, float> cases[] = {
        {1920, 1080, 1920, 1080},  // wide enough: the height sets the scale
        {1280, 720, 1920, 1080},
        {640, 480, 1760, 1320},    // 4:3
        {720, 1280, 1760, 3128.9f},  // held upright
    };
    for (auto [w, h, cw, ch] : cases) {
        Screen::SetSize(w, h);
        const Rect r = canvas->rect();
        EXPECT_NEAR(r.max.x, cw, 0.5f) << w << "x" << h;
        EXPECT_NEAR(r.max.y, ch, 0.5f) << w << "x" << h;
    }
}

// A greyed-out button with a reason says why when tapped, by finger or by name; one
// without a reason stays silent, and neither runs its listeners.
TEST_F(UITest, AnUnavailableButtonTellsWhyItCannotBePressed) {
    LogCapture log;
    GameObject* canvas = MakeCanvas();
    auto* ad = MakeButton(canvas, "WatchAd", {0.5f, 0.5f}, {200, 100})->GetComponent<Button>();
    auto* plain = MakeButton(canvas, "Plain", {0.25f, 0.5f}, {200, 100})->GetComponent<Button>();
    std::vector<std::string> reasons;
    for (Button* b : {ad, plain}) {
        b->interactable = false;
        // The button pointer is captured by value because the loop variable is gone when the
        // listener runs, while the list of reasons outlives the loop and is shared by both
        // buttons.
        b->AddRefusedListener([&reasons, b](const std::string& why) { reasons.push_back(b->gameObject().name + ": " + why); });
    }
    ad->unavailableReason = "Ads are not available yet";

    UI::PointerDown({960, 540});
    UI::PointerUp({960, 540});
    UI::PointerDown({480, 540});
    UI::PointerUp({480, 540});
    EXPECT_FALSE(UI::ClickButton("WatchAd"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Button 'WatchAd' cannot be pressed now: Ads are not available yet"));
    // One entry from the tap and one from the press by name. Plain was tapped as well but has no
    // reason set, so its listener was not called.
    EXPECT_EQ(reasons, (std::vector<std::string>{"WatchAd: Ads are not available yet", "WatchAd: Ads are not available yet"}));
    EXPECT_TRUE(clicks.empty());
    // The reason is still set here, so the unchanged count shows that being inactive is what keeps
    // the button silent.
    ad->gameObject().SetActive(false);
    EXPECT_FALSE(ad->Click());
    EXPECT_EQ(reasons.size(), 2u) << "a hidden button tells nothing";
}

}  // namespace

namespace {

// A shown text is made again only when its value changed, another writer changed the
// text, or it is shown on another Text; -0 is not taken for 0.
TEST_F(UITest, AShownTextIsRemadeOnlyWhenItsValueOrTextChanged) {
    Text* a = rt.CreateObject("A")->AddComponent<Text>();
    Text* b = rt.CreateObject("B")->AddComponent<Text>();
    ShownText<float> shown;
    int made = 0;
    // Counts how often the text is really made; the maker runs inside Show, or not at all when the
    // shown text still holds.
    auto show = [&](Text* t, float v) {
        shown.Show(t, v, [&](float x) {
            ++made;
            return std::to_string(x);
        });
    };
    // The counts are running totals, so the steps depend on their order. After "other" is written
    // the value is still 2, yet the count goes from 2 to 3 because the text no longer matches. The
    // last step goes from 5 to 6 although 0.f == -0.f is true in C++: the two print differently,
    // so plain equality would leave the sign out of date.
    const struct {
        const char* step;
        std::function<void()> act;
        int madeAfter;
        Text* target;
        std::string text;
    } steps[] = {
        {"first", [&] { show(a, 1.5f); }, 1, a, std::to_string(1.5f)},
        {"same value", [&] { show(a, 1.5f); }, 1, a, std::to_string(1.5f)},
        {"new value", [&] { show(a, 2.f); }, 2, a, std::to_string(2.f)},
        {"written by another", [&] { a->text = "other"; show(a, 2.f); }, 3, a, std::to_string(2.f)},
        {"another text", [&] { show(b, 2.f); }, 4, b, std::to_string(2.f)},
        {"zero", [&] { show(b, 0.f); }, 5, b, std::to_string(0.f)},
        {"minus zero", [&] { show(b, -0.f); }, 6, b, std::to_string(-0.f)},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(made, s.madeAfter) << s.step;
        EXPECT_EQ(s.target->text, s.text) << s.step;
    }
    shown.Show(nullptr, 3.f, [&](float) { return std::string("never"); });  // no text: nothing to do
    EXPECT_EQ(made, 6);
}

}  // namespace
