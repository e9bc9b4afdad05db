// The HUD's own rules: money formats, the energy a profit costs, the price panel; its
// layout on every screen shape, its draw and tap order, the daily report that holds
// the game, and controls that say why they cannot be pressed.
#include "ShopFixture.h"

#include "core/Pref.h"
#include "core/ToD_Base.h"
#include "core/ToD_Debug.h"
#include "engine/UI.h"
#include "progression/CartManager.h"
#include "progression/Toast.h"
#include "progression/UIManager.h"
#include "scenes/HudLayout.h"

namespace {

// Two decimals are kept by rounding, so 3.456 reads 3.46, and a negative amount carries its minus
// sign in front with the dollar still at the end. UpdateTextValue must write the same format, even
// when it is handed a whole number such as 7.
TEST(HudFormatTest, MoneyTextsShowTwoDecimalsAndADollar) {
    EXPECT_EQ(MoneyText(0.f), "0.00$");
    EXPECT_EQ(MoneyText(12.5f), "12.50$");
    EXPECT_EQ(MoneyText(3.456f), "3.46$");
    EXPECT_EQ(MoneyText(-1.5f), "-1.50$");
    engine::Text t;
    UIManager::UpdateTextValue(&t, 7);
    EXPECT_EQ(t.text, "7.00$");
}

TEST(HudFormatTest, EnergyForAProfit) {
    const std::pair<float, int> cases[] = {{0.f, 0}, {1.f, 0}, {1.01f, 1}, {2.f, 1}, {2.5f, 2}, {6.9f, 6}, {10.f, 6}, {-3.f, 0}};
    for (auto [profit, energy] : cases) EXPECT_EQ(UIManager::EnergyRequiredForProfit(profit), energy) << profit;
}

class PricePanelTest : public ShopTest {
protected:
    // Looked up through the static instance at each call and not kept in the fixture, so a test
    // that calls Restart() goes on with whichever manager is current.
    UIManager& ui() { return *UIManager::instance; }
    // The name has to be in place before the panel is shown, because the panel opens for the
    // product it names. A paid confirmation empties productName, so opening again means setting it
    // again.
    void Open(const std::string& product) {
        ui().productName = product;
        ui().ShowPricePanel();
    }
};

// The panel mixes two prices. The slider starts at the price in force and textPrice stays there at
// 4.80, while profit and energy follow the slider: 6.00 less the 3.20 cost is 2.80, which rounds
// up to 3 and so asks 2 energy.
TEST_F(PricePanelTest, ShowsCostPriceMarketProfitAndEnergyForTheSliderValue) {
    Open("Coffee");  // cost 3.20, market 5.10, sells at 4.80
    EXPECT_TRUE(ui().pricePanel->activeSelf());
    EXPECT_FALSE(ui()._joyStick->activeSelf());
    EXPECT_FLOAT_EQ(ui().sliderPrice->value(), 4.80f);
    EXPECT_EQ(ui().icon->sprite, gm().productList->GetProductSprite("Coffee"));
    ui().sliderPrice->SetValue(6.0f);
    EXPECT_EQ(ui().textCost->text, "3.20");
    EXPECT_EQ(ui().textPrice->text, "4.80");
    EXPECT_EQ(ui().textMarketPrice->text, "5.10");
    EXPECT_EQ(ui().textProfit->text, "2.80");
    EXPECT_EQ(ui().textEnergyRequired->text, "2");
}

// Confirming is all or nothing. At 6.00 the profit of 2.80 asks 2 energy, so with 1 the panel, the
// energy and the old price are all left alone. With 5 the same confirmation leaves 3, closes the
// panel, clears the product name and puts 6.00 in force.
TEST_F(PricePanelTest, TooLittleEnergyKeepsThePanelOpenAndThePriceInForce) {
    // The stocked section is the one whose price tag is read at the end, to see that a new price
    // also reaches the shelf.
    Stock("Shelf1Section1", "Coffee", 1);
    ui().totalEnergy = 1;
    Open("Coffee");
    ui().sliderPrice->SetValue(6.0f);
    ui().ConfirmPriceAndDeductEnergy();
    EXPECT_TRUE(log.Contains("Not enough energy to set this profit."));
    EXPECT_TRUE(ui().pricePanel->activeSelf());
    EXPECT_EQ(ui().totalEnergy, 1);
    EXPECT_FLOAT_EQ(gm().GetProductPrice("Coffee"), 4.80f) << "an unpaid price does not take effect";

    // The refusal left the panel open with the slider still at 6.00, so the second try only needs
    // more energy, not another Open().
    ui().totalEnergy = 5;
    ui().ConfirmPriceAndDeductEnergy();
    EXPECT_EQ(ui().totalEnergy, 3);
    EXPECT_EQ(ui().textTotalEnergy->text, "3");
    EXPECT_FALSE(ui().pricePanel->activeSelf());
    EXPECT_TRUE(ui().productName.empty());
    EXPECT_FLOAT_EQ(gm().GetProductPrice("Coffee"), 6.0f);
    EXPECT_EQ(Obj("Shelf1Section1").priceTag->text, "6.00$") << "every tag refreshed";
}

// 68 taps of + from 1.60 once made 5.0000014: a profit of 4.0000014 that asked 4 energy.
TEST_F(PricePanelTest, PriceKeysStepWholeCentsSoAProfitOfFourCostsThree) {
    Stock("Shelf1Section1", "Chips", 1);  // costs 1.00, sells at 1.60
    ui().totalEnergy = 10;
    Open("Chips");
    // Each tap moves the price by 0.05, so 68 taps add 3.40 to 1.60 and land on 5.00. The profit
    // is then exactly 4.00, the top edge of the step that costs 3; a hair more would fall into the
    // step that costs 4.
    for (int i = 0; i < 68; ++i) ASSERT_TRUE(engine::UI::ClickButton("PriceUp"));
    EXPECT_EQ(ui().textProfit->text, "4.00");
    EXPECT_EQ(ui().textEnergyRequired->text, "3");
    ASSERT_TRUE(engine::UI::ClickButton("ConfirmPriceButton"));
    EXPECT_EQ(ui().totalEnergy, 7);
    // Compared exactly on purpose. EXPECT_FLOAT_EQ allows four units in the last place, and at 5.0
    // that is about 0.0000019, wide enough to let a drift of 0.0000014 through.
    EXPECT_EQ(engine::SavedState::GetFloat("Chips" + Prefs::Pref::PREF_PICKED_PRICE), 5.f);
    // The panel reopens at the price just paid for, so three taps down go from 5.00 to 4.85, and
    // the profit from 4.00 to 3.85.
    Open("Chips");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(engine::UI::ClickButton("PriceDown"));
    EXPECT_EQ(ui().textProfit->text, "3.85");
    EXPECT_EQ(ui().sliderPrice->value(), 4.85f);
}

TEST_F(PricePanelTest, EnergyNeededFollowsTheProfitToTheCent) {
    // The cases sit on both sides of the step edges. With a cost of 1.00, a price of 7.00 is a
    // profit of 6.00 and asks 5, while 7.01 asks 6; 0.50 is a loss and is free, and 10.00 shows
    // the cap of 6.
    const std::pair<float, const char*> cases[] = {  // Chips' price, energy; it costs 1.00
        {0.50f, "0"}, {2.00f, "0"}, {2.01f, "1"}, {3.00f, "1"}, {3.50f, "2"},
        {5.00f, "3"}, {7.00f, "5"}, {7.01f, "6"}, {10.00f, "6"},
    };
    Open("Chips");
    for (auto [price, energy] : cases) {
        ui().sliderPrice->SetValue(price);
        EXPECT_EQ(ui().textEnergyRequired->text, energy) << price;
    }
    // The loop leaves the slider at its last case, 10.00, and that is the price confirmed here.
    // Changing the order of the table changes what this step checks.
    ui().totalEnergy = 4;
    ui().ConfirmPriceAndDeductEnergy();  // 10.00 needs 6
    EXPECT_EQ(ToastShown(), "Not enough energy to set this profit.");
}

// Each event is given a different amount (42, 41, 40), so a value saved by an earlier event cannot
// make a later check pass.
TEST_F(PricePanelTest, EnergyIsSavedOnPauseFocusLossAndQuit) {
    ui().totalEnergy = 42;
    rt->NotifyPause(true);
    EXPECT_EQ(engine::SavedState::GetInt("TotalEnergy"), 42);
    ui().totalEnergy = 41;
    rt->NotifyFocus(false);
    EXPECT_EQ(engine::SavedState::GetInt("TotalEnergy"), 41);
    ui().totalEnergy = 40;
    Restart();
    EXPECT_EQ(ui().totalEnergy, 40);
    EXPECT_EQ(ui().textTotalEnergy->text, "40");
}

// Asking for the video and paying the reward are separate steps. The request only raises
// getRewardVideoCash; ExtraVideoCash() adds 10 to the 5 in the purse and lowers the flag again.
// The energy reward adds 10 and is saved without waiting for a pause or a quit.
TEST_F(PricePanelTest, RewardGrantsWithoutAnAdService) {
    engine::SavedState::SetFloat(Prefs::Pref::PREF_MONEY_COUNT, 5.f);
    ui().WatchRewardedVideoAdForCash();
    EXPECT_TRUE(ui().getRewardVideoCash) << "the request only sets its flag";
    EXPECT_EQ(ToastShown(), "No reward video can be shown right now");
    ui().ExtraVideoCash();
    EXPECT_FLOAT_EQ(Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT), 15.f);
    EXPECT_FALSE(ui().getRewardVideoCash);
    ui().totalEnergy = 0;
    ui().ExtraVideoEnergy();
    EXPECT_EQ(engine::SavedState::GetInt("TotalEnergy"), 10) << "granted energy is written at once";
}

using engine::GameObject;
using engine::Rect;
using engine::UI;

// The comparisons are strict, so two rectangles that only share an edge do not count as
// overlapping and readouts may stand side by side without a gap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
// Half a pixel of slack on each side absorbs the rounding of scaled layouts; anything further out
// counts as off the screen.
bool Inside(const Rect& r, int w, int h) {
    const float e = 0.5f;
    return r.min.x >= -e && r.min.y >= -e && r.max.x <= static_cast<float>(w) + e && r.max.y <= static_cast<float>(h) + e;
}
// A tap usually lands on a child such as a label or a button, so the search climbs from the hit
// object to its ancestors. The root itself counts as within, and a tap that hits nothing does not.
bool Within(const GameObject* hit, const GameObject& root) {
    for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}
std::string SizeName(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// Landscape and portrait, from the smallest window up.
const std::pair<int, int> kScreens[] = {{640, 480},  {800, 600},   {960, 720},  {1000, 700}, {1280, 720}, {1560, 720},
                                        {1920, 1080}, {2560, 1080}, {720, 1280}, {1080, 2400}};

class HudScreenTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The welcome panel is closed first, since an open panel would take the taps and move the
        // guide's lines that these tests measure.
        ASSERT_TRUE(UI::ClickButton("WelcomeStartButton"));
        rt->Step();
    }
    void TearDown() override {
        // The screen size is static and outlives the fixture, so it goes back to 1280x720 for
        // whichever test runs next.
        engine::Screen::SetSize(1280, 720);
        ShopTest::TearDown();
    }
    UIManager& ui() { return *UIManager::instance; }
    GameObject& EndDay() { return rt->FindObjectOfType<ToD_Debug>()->endDayButton->gameObject(); }
    // Everything the HUD may show at once outside the panels, all shown.
    std::vector<GameObject*> ShowEveryReadout() {
        // The time of day is a fraction of the whole day, so 21/24, or 0.875, stands for nine in
        // the evening.
        rt->FindObjectOfType<ToD_Base>()->_fCurrentTimeOfDay = 21.f / 24.f;  // the end-of-day button shows
        rt->Step();
        std::vector<GameObject*> shown = {ui().ShopBtn.get(),        ui()._leaveButton.get(), ui()._interractButton.get(),
                                          ui()._throwButton.get(),   ui().priceButton.get(),  ui().objectiveBox.get(),
                                          &EndDay()};
        // Switched on after the step, so whatever the frame's own updates hid is shown again. The
        // objective and the guide then get a line of text, so that both have something to show.
        for (GameObject* g : shown) g->SetActive(true);
        ui().objectiveText->text = ToD_Debug::kServeThemFirst;
        rt->Find("GuidePrompt")->GetComponent<engine::Text>()->text = "Now go and place your products on Shelf";
        // These are found by name and the callers dereference the result unchecked, so renaming
        // one of them in the scene has to be matched here.
        for (const char* name : {"MoneyChip", "EnergyChip", "ClockChip", "DayTimeChip", "LevelChip", "SettingsButton",
                                 "GuidePromptChip", "WaitingProducts", "Joystick"})
            shown.push_back(rt->Find(name));
        return shown;
    }
    // A rectangle read before the step belongs to the old size or to the old set of open panels,
    // so measure only after this returns.
    void At(int w, int h) {
        engine::Screen::SetSize(w, h);
        rt->Step();  // the top bar lays out at the end of the frame
    }
};

TEST_F(HudScreenTest, ReadoutsNeverOverlapStayOnScreenAndTakeTheirOwnTaps) {
    const std::vector<GameObject*> shown = ShowEveryReadout();
    for (auto [w, h] : kScreens) {
        At(w, h);
        SCOPED_TRACE(SizeName(w, h));
        // Starting j after i compares each pair once and keeps an element from being tested
        // against itself.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const Rect a = UI::ScreenRect(*shown[i]);
            EXPECT_TRUE(Inside(a, w, h)) << shown[i]->name;
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(Overlap(a, UI::ScreenRect(*shown[j]))) << shown[i]->name << " / " << shown[j]->name;
        }
        // The hit must be the button itself, not merely something inside it: a label or a
        // neighbour catching the tap at its centre would fail. The two reward buttons are checked
        // here although they are not in the list of readouts.
        for (const char* name : {"RewardCashButton", "RewardEnergyButton", "ShopButton", "LeaveDeskButton",
                                 "InteractButton", "Jump Button (1)", "SetPriceButton", "EndDayButton", "Joystick"}) {
            GameObject* b = rt->Find(name);
            ASSERT_NE(b, nullptr) << name;
            EXPECT_EQ(UI::HitTest(UI::ScreenRect(*b).center()), b) << name << ": a tap on it reaches it";
        }
    }
}

// Every panel that holds the player draws over the HUD and takes its taps, and the
// guide's lines move out of its way, on every screen shape.
TEST_F(HudScreenTest, PanelsAreOnTopAndTheGuideMovesOutOfTheirWay) {
    std::vector<GameObject*> hud = ShowEveryReadout();
    const std::vector<GameObject*> panels = {ui()._cashierChange.get(), ui()._cashierCard.get(), ui().pricePanel.get(),
                                             ui()._dailyReportPanel.get(), Obj("Computer").PanelShop.get(),
                                             ui().WelcomeToBusiness.get()};
    At(1280, 720);
    // Measured with the panels closed and compared again at the end at the same size, to show that
    // making way for a panel leaves no lasting shift.
    const Rect bandAtRest = UI::ScreenRect(*rt->Find("GuidePromptChip"));
    const std::set<std::string> topBar = {"MoneyChip",   "EnergyChip", "ClockChip",
                                          "DayTimeChip", "LevelChip",  "SettingsButton"};
    for (auto [w, h] : kScreens) {
        for (GameObject* panel : panels) {
            ASSERT_NE(panel, nullptr);
            // The panel is opened before the resize step, so that the layout run in that step
            // already sees it. It is closed again at the end of the pass, so that each panel is
            // judged alone.
            panel->SetActive(true);
            At(w, h);
            SCOPED_TRACE(SizeName(w, h) + " " + panel->name);
            const Rect p = UI::ScreenRect(*panel);
            EXPECT_TRUE(Inside(p, w, h));
            EXPECT_TRUE(Within(UI::HitTest(p.center()), *panel));
            // The guide's lines stand under the top bar, beside or below the panel, clear
            // of it and of the readouts; where there is no such room (the shop screen or
            // the price panel on a wide screen) out of sight above it, never over the
            // readouts.
            const Rect band = UI::ScreenRect(*rt->Find("GuidePromptChip"));
            const Rect objective = UI::ScreenRect(*ui().objectiveBox);
            // Screen y grows upwards, so a line whose lower edge is at or above the screen's
            // height is out of sight. The capture also turns h into a float, and it has its own
            // initialiser because C++17 does not allow a structured binding to be captured
            // directly.
            auto shown = [h = static_cast<float>(h)](const Rect& line) { return line.min.y < h; };
            for (const Rect& line : {band, objective}) {
                if (!shown(line)) {
                    EXPECT_TRUE(panel == Obj("Computer").PanelShop.get() || panel == ui().pricePanel.get())
                        << "only the tall panels in the middle leave no room";
                    continue;
                }
                EXPECT_TRUE(Inside(line, w, h));
                EXPECT_FALSE(Overlap(line, p)) << "a line cut by the panel";
                for (const char* readout : {"MoneyChip", "EnergyChip", "ClockChip", "DayTimeChip", "LevelChip", "SettingsButton"})
                    EXPECT_FALSE(Overlap(line, UI::ScreenRect(*rt->Find(readout)))) << "a line covers " << readout;
            }
            // The two guide lines must not cover each other either, but that only matters when
            // both are on the screen.
            EXPECT_FALSE(shown(band) && shown(objective) && Overlap(objective, band));
            for (GameObject* g : hud) {
                const Rect r = UI::ScreenRect(*g);
                // The top bar's readouts show all the time: each is either clear of a
                // small panel or under it whole, never cut. (The shop screen takes the
                // whole height under the money, over a dimmed view.)
                if (topBar.count(g->name) && panel != Obj("Computer").PanelShop.get()) {
                    EXPECT_TRUE(!Overlap(r, p) || (p.Contains(r.min) && p.Contains(r.max))) << g->name << " cut by the panel";
                }
                // Only a readout whose centre lies under the panel is tapped; one standing clear
                // of it may keep its own taps.
                if (p.Contains(r.center())) {
                    EXPECT_TRUE(Within(UI::HitTest(r.center()), *panel)) << g->name << " shows through";
                }
            }
            panel->SetActive(false);
        }
    }
    At(1280, 720);
    const Rect band = UI::ScreenRect(*rt->Find("GuidePromptChip"));
    EXPECT_EQ(band.min, bandAtRest.min) << "with the panels closed the band is back in its place";
    EXPECT_EQ(band.max, bandAtRest.max);
}

// A payment panel is worked at the desk with the USE button out of sight, on every
// screen shape (it would peek out beside the panel); closed, USE comes back.
TEST_F(HudScreenTest, TheUseButtonStaysHiddenWhileAPaymentPanelIsOpen) {
    GameObject& use = *ui()._interractButton;
    // Pointers to the show and hide methods let the cash and the card panel go through exactly the
    // same steps.
    const std::pair<void (UIManager::*)(), void (UIManager::*)()> panels[] = {
        {&UIManager::ShowChnagePanel, &UIManager::HideChnagePanel}, {&UIManager::ShowCardPanel, &UIManager::HideCardPanel}};
    for (auto [show, hide] : panels) {
        ui().ShowButtonInterract();
        ASSERT_TRUE(use.activeSelf());
        (ui().*show)();
        for (auto [w, h] : {std::pair{1280, 720}, {1560, 720}, {960, 720}, {720, 1280}}) {
            At(w, h);
            ui().ShowButtonInterract();  // the aim finds the counter again
            rt->Step();
            EXPECT_FALSE(use.activeSelf()) << SizeName(w, h);
        }
        (ui().*hide)();
        // The button is asked for again after hiding, so what is checked is that the block is
        // gone, not that closing the panel shows the button by itself.
        ui().ShowButtonInterract();
        EXPECT_TRUE(use.activeSelf()) << "back once the panel is closed";
    }
}

TEST_F(HudScreenTest, TheDailyReportHoldsTheGameUntilThePlayerChooses) {
    ToD_Base& tod = *rt->FindObjectOfType<ToD_Base>();
    gm().EndDay();
    const float timeOfDay = tod.Get_fCurrentTimeOfDay();
    rt->RunFor(20);
    // Exact equality is meant: over 20 seconds of running, the clock must not move at all.
    EXPECT_EQ(tod.Get_fCurrentTimeOfDay(), timeOfDay) << "the clock waits behind the report";
    EXPECT_TRUE(Within(UI::HitTest({5, 5}), *ui()._dailyReportPanel)) << "a tap beside the report reaches nothing behind it";
    // The USE button is forced on so that there really is a control behind the report for the tap
    // to miss.
    ui()._interractButton->SetActive(true);
    EXPECT_TRUE(Within(UI::HitTest(UI::ScreenRect(*ui()._interractButton).center()), *ui()._dailyReportPanel));

    ASSERT_TRUE(UI::ClickButton("KeepReportButton"));
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    rt->RunFor(1);
    EXPECT_GT(tod.Get_fCurrentTimeOfDay(), timeOfDay);
}

// No ad service can pay for a watched ad yet: the reward buttons are greyed out and a
// tap, by finger or by name, puts the reason on screen; short energy says so too.
TEST_F(HudScreenTest, RewardAndDeliveryButtonsSayWhyTheyCannotBePressed) {
    // The text "(hidden)" tells a toast that is not showing apart from one showing an empty
    // message.
    auto noteText = [] { return Toast::instance->IsShown() ? Toast::instance->Message() : std::string("(hidden)"); };
    GameObject* cash = rt->Find("RewardCashButton");
    EXPECT_FALSE(cash->GetComponent<engine::Button>()->IsInteractable());
    EXPECT_EQ(noteText(), "(hidden)");
    // This is the finger's way, a press and a release at a point on the screen; ClickButton below
    // goes by name. Both must give the reason, and ClickButton also returns false for a greyed-out
    // button.
    UI::PointerDown(UI::ScreenRect(*cash).center());
    UI::PointerUp(UI::ScreenRect(*cash).center());
    EXPECT_EQ(noteText(), "Ads are not available yet");
    EXPECT_FALSE(ui().getRewardVideoCash) << "no ad was asked for";
    rt->RunFor(Toast::instance->seconds + 0.5);
    EXPECT_EQ(noteText(), "(hidden)") << "the note goes after a while";
    EXPECT_FALSE(UI::ClickButton("RewardEnergyButton"));
    EXPECT_EQ(noteText(), "Ads are not available yet");
    EXPECT_FALSE(ui().getRewardVideoEnergy);

    engine::SavedState::SetFloat(Prefs::Pref::PREF_MONEY_COUNT, 10.f);
    Obj("Computer").InteractPc();
    ASSERT_TRUE(UI::ClickButton("Plus_Bread"));
    ASSERT_TRUE(UI::ClickButton("Plus_Bread"));
    ASSERT_TRUE(UI::ClickButton("BuyButton"));
    rt->RunFor(1);
    EXPECT_FALSE(UI::ClickButton("WatchAdDeliveryButton"));
    EXPECT_EQ(noteText(), "Ads are not available yet");
    EXPECT_FALSE(ui().getRewardInstantSpawn);
    // Unlike the ad button, instant delivery can be pressed, so ClickButton succeeds and the
    // refusal comes from the action itself, in the log as well as in the toast.
    ui().totalEnergy = 5;
    ASSERT_TRUE(UI::ClickButton("InstantDeliveryButton"));
    EXPECT_TRUE(log.Contains("Not enough energy for instant spawn."));
    EXPECT_EQ(noteText(), "Not enough energy for instant spawn.");
    EXPECT_TRUE(Inside(UI::ScreenRect(*Toast::instance->chip), 1280, 720));
}

}  // namespace
