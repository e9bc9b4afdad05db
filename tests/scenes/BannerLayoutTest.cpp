// The banners never cover a control: the shop's HUD and the menu lay themselves out
// beside a strip banner, and the exit dialog keeps its answers clear of the native one,
// on a 16:9, a 19.5:9 and a 4:3 screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/Rendering.h"
#include "engine/UI.h"
#include "player/InteractableObjects.h"
#include "progression/MenuManager.h"
#include "progression/UIManager.h"
#include "scenes/AdBanners.h"
#include "scenes/HudBuild.h"
#include "scenes/HudLayout.h"
#include "services/AdDisplay.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::UI;
using Pos = ads::BannerPosition;

// Touching edges do not count, so a control may stand flush against the banner.
bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
// Half a pixel of slack allows for rounding when the layout is scaled to the screen.
bool Inside(const Rect& r, int w, int h) {
    const float e = 0.5f;
    return r.min.x >= -e && r.min.y >= -e && r.max.x <= static_cast<float>(w) + e && r.max.y <= static_cast<float>(h) + e;
}

// Every shown button under `root`, and the other controls named.
void Controls(GameObject& root, std::vector<GameObject*>& out) {
    // Stopping at a hidden object leaves out everything below it as well, so a test has to switch
    // on whatever it wants checked before collecting.
    if (!root.activeInHierarchy()) return;
    // The joystick and the cash panel are picked by name, so they are collected whether or not
    // they carry a Button.
    if (root.GetComponent<engine::Button>() || root.name == "Joystick" || root.name == "CashPanel") out.push_back(&root);
    for (engine::Transform* c : root.transform().children()) Controls(c->gameObject(), out);
}

struct Screen {
    int w, h;
    const char* name;
};
// The height stays at 1080 while the width changes, so the cases differ in shape alone: 2340/1080
// is 19.5:9 and 1440/1080 is 4:3.
const Screen kScreens[] = {{1920, 1080, "16:9"}, {2340, 1080, "19.5:9"}, {1440, 1080, "4:3"}};

// A banner size to try, in density-independent units rather than pixels.
struct Kind {
    ads::BannerAdTypes type;
    float widthDp, heightDp;  // width 0: the full width
    const char* name;
};
const Kind kStrips[] = {{ads::BannerAdTypes::BANNER, 320, 50, "standard"}, {ads::BannerAdTypes::ADAPTIVE, 0, 50, "adaptive"}};

class BannerLayout : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The banner state is shared by the whole process, so it is cleared both before and after
        // a test to keep a banner from leaking into the next one.
        ads::ResetDisplay();
    }
    void TearDown() override {
        ads::ResetDisplay();
        SceneTest::TearDown();
        engine::Screen::SetSize(1280, 720);
    }
    // Clears all banners before setting one, so a single banner is up at a time. The type's number
    // indexes both the banner table and kBannerNames, so the two must keep the same order.
    Rect Show(const Screen& s, ads::BannerAdTypes type, float w, float h, Pos pos) {
        ads::Display().banners = {};
        ads::Display().banners[static_cast<std::size_t>(type)] = {true, false, pos, w, h, {"Fuel Stop", "Drive in.", "x", 0x2C8FE0u}};
        engine::Screen::SetSize(s.w, s.h);
        rt->Step(2);  // the layouts follow the banner by the end of the frame
        GameObject* b = rt->Find(scenes::kBannerNames[static_cast<std::size_t>(type)]);
        // An EXPECT and not an ASSERT, because the fatal form cannot be used in a function that
        // returns a value. The null check below then keeps a missing banner from being
        // dereferenced.
        EXPECT_TRUE(b && b->activeInHierarchy());
        return b ? UI::ScreenRect(*b) : Rect{};
    }
    // No control under `root` is covered by the banner, and each stays on the screen.
    void ExpectClear(const char* root, const Rect& banner, const Screen& s) {
        std::vector<GameObject*> controls;
        Controls(*rt->Find(root), controls);
        // Guards against an empty pass: if the root were hidden, no controls would be collected
        // and the loop would check nothing.
        ASSERT_GT(controls.size(), 3u);
        for (GameObject* c : controls) {
            const Rect r = UI::ScreenRect(*c);
            EXPECT_FALSE(Overlap(r, banner)) << c->name;
            EXPECT_TRUE(Inside(r, s.w, s.h)) << c->name;
        }
    }
};

TEST_F(BannerLayout, TheShopHudStandsBesideAStripBannerAtTopOrBottom) {
    Start("Gameplay");
    UIManager& ui = *UIManager::instance;
    // These controls are forced on together, since Controls() skips hidden objects and would
    // otherwise leave them unchecked.
    for (GameObject* g : {ui.ShopBtn.get(), ui._leaveButton.get(), ui._interractButton.get(), ui._throwButton.get(),
                          ui.priceButton.get(), ui._cashierChange.get()})
        g->SetActive(true);
    for (const Screen& s : kScreens)
        for (const Kind& k : kStrips)
            for (Pos pos : {Pos::Top, Pos::Bottom}) {
                SCOPED_TRACE(std::string(s.name) + " " + k.name + (pos == Pos::Top ? " top" : " bottom"));
                const Rect banner = Show(s, k.type, k.widthDp, k.heightDp, pos);
                // A 50 dp strip must come out over 100 pixels high, so more than 2 pixels to the
                // unit. It also proves there is a real rectangle to stay clear of, as an empty one
                // would make the next check too easy.
                EXPECT_GT(banner.size().y, 100.f);
                ExpectClear("HUD", banner, s);
                // The controls move aside for the banner but the reticle must not: it stays at the
                // middle of the whole screen, (960, 540) at 1920x1080, and not of the part left
                // free.
                const Rect reticle = UI::ScreenRect(*rt->Find("Reticle"));
                EXPECT_NEAR(reticle.center().x, s.w / 2.f, 1.f) << "the reticle stays where the aim goes";
                EXPECT_NEAR(reticle.center().y, s.h / 2.f, 1.f);
            }
}

// The guide's band moves clear of an open panel within the part of the screen the
// banner leaves.
TEST_F(BannerLayout, TheGuideBandAvoidsOpenPanelsAndTheReadoutsBesideABanner) {
    Start("Gameplay");
    UIManager& ui = *UIManager::instance;
    // With the welcome panel closed, the band has only the panel under test to avoid.
    ui.WelcomeToBusiness->SetActive(false);
    rt->Find("GuidePrompt")->GetComponent<engine::Text>()->text = "Now go and place your products on Shelf";
    GameObject* band = rt->Find("GuidePromptChip");
    GameObject* shop = rt->Find("Computer")->GetComponent<InteractableObjects>()->PanelShop.get();
    for (GameObject* panel : {ui.pricePanel.get(), ui._dailyReportPanel.get(), shop}) {
        panel->SetActive(true);
        for (const Screen& s : kScreens)
            for (Pos pos : {Pos::Top, Pos::Bottom}) {
                SCOPED_TRACE(std::string(s.name) + " " + panel->name + (pos == Pos::Top ? " top" : " bottom"));
                const Rect banner = Show(s, ads::BannerAdTypes::BANNER, 320, 50, pos);
                // Clear of the panel and the readouts, or with no room for that (the shop
                // screen on a wide screen) out of sight above the screen.
                const Rect b = UI::ScreenRect(*band), p = UI::ScreenRect(*panel);
                // The band's lower edge at or above the top of the screen means it was moved out
                // of sight, so there is nothing left to overlap.
                if (b.min.y >= static_cast<float>(s.h)) continue;
                EXPECT_FALSE(Overlap(b, p));
                for (const char* readout : {"MoneyChip", "ClockChip", "LevelChip"})
                    EXPECT_FALSE(Overlap(b, UI::ScreenRect(*rt->Find(readout)))) << readout;
                EXPECT_FALSE(Overlap(b, banner));
                EXPECT_TRUE(Inside(b, s.w, s.h));
            }
        panel->SetActive(false);
    }
}

// A panel put on the HUD after it was first laid out is avoided as well.
TEST_F(BannerLayout, TheGuideBandAvoidsAPanelAddedLater) {
    Start("Gameplay");
    UIManager::instance->WelcomeToBusiness->SetActive(false);
    rt->Find("GuidePrompt")->GetComponent<engine::Text>()->text = "Now go and place your products on Shelf";
    // Lets the first layout finish, so that the panel created below really arrives late.
    rt->Step(2);
    GameObject* band = rt->Find("GuidePromptChip");
    auto* bar = rt->FindObjectOfType<scenes::HudTopBar>();
    ASSERT_TRUE(band && bar);
    GameObject* panel = GameObject::Create("LatePanel", &bar->transform());
    auto* canvas = panel->AddComponent<engine::Canvas>();
    // A canvas of its own at the modal layer puts the new panel among the dialogs, and its 900 by
    // 700 rectangle is centred on the middle of its parent.
    canvas->overrideSorting = true;
    canvas->sortingOrder = scenes::hud::layer::kModal;
    panel->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {900, 700});
    // Taken before the step, so this is where the band stood without the panel. If the two did not
    // overlap there, the final check would prove nothing, hence the ASSERT.
    const Rect before = UI::ScreenRect(*band);
    rt->Step();
    const Rect b = UI::ScreenRect(*band), p = UI::ScreenRect(*panel);
    ASSERT_TRUE(Overlap(before, p)) << "the panel is put where the band stood";
    EXPECT_FALSE(Overlap(b, p));
}

TEST_F(BannerLayout, TheMenuStandsBesideAStripBannerAtTopOrBottom) {
    Start("menu");
    // The menu is first measured with no banner up, so a control that is off the screen by itself
    // is told apart from one pushed off by a banner.
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(std::string(s.name) + " with no banner");
        engine::Screen::SetSize(s.w, s.h);
        rt->Step();
        ExpectClear("MenuCanvas", Rect{}, s);
    }
    for (const Screen& s : kScreens)
        for (const Kind& k : kStrips)
            for (Pos pos : {Pos::Top, Pos::Bottom}) {
                SCOPED_TRACE(std::string(s.name) + " " + k.name + (pos == Pos::Top ? " top" : " bottom"));
                ExpectClear("MenuCanvas", Show(s, k.type, k.widthDp, k.heightDp, pos), s);
            }
}

TEST_F(BannerLayout, TheExitDialogKeepsItsAnswersClearOfTheNativeBanner) {
    Start("menu");
    rt->RunFor(4);  // the loading cover lifts
    // The dialog is opened once and stays open through all the cases, so it has to lay itself out
    // again each time the banner or the screen changes.
    MenuManager::instance->OnClickExitBtn();
    for (const Screen& s : kScreens)
        for (Pos pos : {Pos::Top, Pos::Bottom, Pos::Center}) {
            SCOPED_TRACE(std::string(s.name) + " native at " + std::to_string(static_cast<int>(pos)));
            const Rect banner = Show(s, ads::BannerAdTypes::NATIVE, 300, 250, pos);
            for (const char* name : {"ExitYesButton", "ExitNoButton", "ExitQuestion"}) {
                const Rect r = UI::ScreenRect(*rt->Find(name));
                EXPECT_FALSE(Overlap(r, banner)) << name;
                EXPECT_TRUE(Inside(r, s.w, s.h)) << name;
                // The height check keeps the dialog from making room by squeezing its question or
                // its answers flat.
                EXPECT_GT(r.size().y, 40.f) << name;
            }
            EXPECT_EQ(UI::HitTest(UI::ScreenRect(*rt->Find("ExitNoButton")).center()), rt->Find("ExitNoButton"));
        }
    // Cleared directly and not through Show(), so it needs a step of its own. The screen is still
    // the last one tried, 1440x1080, whose middle is (720, 540).
    ads::Display().banners = {};
    rt->Step();
    EXPECT_EQ(UI::ScreenRect(*rt->Find("ExitPanelCard")).center(), glm::vec2(720, 540)) << "back in the middle";
}

}  // namespace
