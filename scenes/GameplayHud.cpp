/*
 * Creates the HUD canvas with its UIManager, then lets one builder after another add the top bar,
 * the payment, price and report panels, the shop screen and the guide. Each builder stores its
 * widgets in the manager's fields and ties its buttons to calls on UIManager or GameManager, so a
 * press goes straight from button to manager. The large panels are put on the modal layer and
 * start inactive. Order matters: the card panel adds a badge to the cash panel, and the objectives
 * receive the shop panel. Several object names are also lookup keys for the business day's
 * builder.
 */
#include "scenes/GameplayHud.h"

#include <string>

#include "core/GameManager.h"
#include "engine/Format.h"
#include "engine/Runtime.h"
#include "player/InteractableObjects.h"
#include "progression/Toast.h"
#include "progression/UIManager.h"
#include "engine/Joystick.h"
#include "player/FirstMoveHint.h"
#include "player/TutorialManager.h"
#include "progression/CartManager.h"
#include "scenes/AdScreens.h"
#include "scenes/HudBuild.h"
#include "scenes/HudGuide.h"
#include "scenes/HudLayout.h"
#include "scenes/HudToast.h"
#include "scenes/SaveWarning.h"
#include "scenes/ShopProps.h"
#include "scenes/ShopScreen.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::Transform;

namespace {

using namespace hud;
// Colours of the note and coin buttons in the cash panel; the CASH badge uses the note colour too.
const Color kNote{0.36f, 0.62f, 0.38f, 1}, kCoin{0.80f, 0.66f, 0.28f, 1};
// The HUD canvas is at least this wide, so the widest panel (the shop screen, 1700) fits
// a 4:3 screen or a phone held upright: there the canvas grows taller instead.
constexpr float kMinimumCanvasWidth = 1760.f;

// Gives the reason why rewarded ads cannot be watched, or an empty string when they can.
// GateButton receives the function itself, not a text fixed while the HUD is built.
std::string AdsWhyNot() { return UIManager::RewardedAdsAvailable() ? "" : UIManager::kAdsUnavailable; }

// A small grey line under a control, saying what it does.
void Caption(Transform* parent, const std::string& name, glm::vec2 pos, const std::string& text) {
    Label(name, parent, {0.5f, 0}, pos, {400, 44}, text, 26)->color = {0.38f, 0.40f, 0.45f, 1};
}

// A group of readouts the top bar places as one (HudLayout.h); children hang from its top.
GameObject* Group(const std::string& name, Transform* hud, glm::vec2 size) {
    GameObject* g = GameObject::Create(name, hud);
    // Anchor and pivot are both the top left, so a group's position is that of its top left
    // corner.
    g->AddComponent<engine::RectTransform>()->Place({0, 1}, {0, 0}, size, {0, 1});
    return g;
}

// A dark readout chip with a reward button at its right end.
engine::Text* WalletChip(const std::string& name, Transform* group, float y, float height, const std::string& textName,
                         float fontSize, engine::Button*& reward, const std::string& rewardName,
                         const std::string& rewardLabel, const Color& rewardColor) {
    // `y` is the chip's top edge, zero or negative, while the panel is placed by its centre. The
    // energy chip's y = -94 and height 70 give a centre at -129, so it covers 94 to 164 units
    // below the group's top.
    GameObject* chip = Panel(name, group, {0.5f, 1}, {0, y - height / 2}, {440, height}, kChip);
    // The number covers 10 to 320 units from the chip's left edge and the reward button 330 to
    // 434, within a width of 440.
    engine::Text* t = Label(textName, &chip->transform(), {0, 0.5f}, {165, 0}, {310, height}, "0", fontSize);
    t->color = {1, 1, 1, 1};
    // Made without a handler and handed back through `reward`, so the caller must add the
    // listener.
    reward = TextButton(rewardName, &chip->transform(), {1, 0.5f}, {-58, 0}, {104, height - 12}, rewardLabel, rewardColor,
                        nullptr);
    return t;
}

// Money and energy with their reward buttons and the shop button; the day timer (the
// time-of-day chip joins it later); the shop level and the leave-desk button.
void BuildTopBar(Transform* hud, UIManager& ui) {
    auto* bar = hud->gameObject().AddComponent<HudTopBar>();
    bar->modalLayer = layer::kModal;

    // The height is the sum of the column: money 84, a gap of 10, energy 70, a gap of 10 and the
    // shop button's 80 make 254.
    GameObject* wallet = Group("WalletGroup", hud, {440, 254});
    engine::Button *cash = nullptr, *energy = nullptr;
    ui.canvasTextMoney = WalletChip("MoneyChip", &wallet->transform(), 0, 84, "MoneyText", 46, cash, "RewardCashButton",
                                    "+10$", kGreen);
    ui.canvasTextMoney->text = "0.00$";
    ui.textTotalEnergy = WalletChip("EnergyChip", &wallet->transform(), -94, 70, "EnergyText", 38, energy,
                                    "RewardEnergyButton", "+10", kOrange);
    ui.textTotalEnergy->color = {1.0f, 0.85f, 0.3f, 1};
    // The listeners keep a plain pointer. That holds because the manager sits on the same canvas
    // object that the buttons hang from.
    UIManager* u = &ui;
    cash->AddListener([u] { u->WatchRewardedVideoAdForCash(); });
    energy->AddListener([u] { u->WatchRewardedVideoAdForEnergy(); });
    GateButton(*cash, AdsWhyNot);
    GateButton(*energy, AdsWhyNot);
    ui.ShopBtn = &TextButton("ShopButton", &wallet->transform(), {0.5f, 1}, {0, -214}, {440, 80}, "SHOP", kBlue, nullptr)
                      ->gameObject();
    ui.ShopBtn->SetActive(false);

    // Two clocks: the timer of the store day, and the time of day under it.
    GameObject* clocks = Group("ClockGroup", hud, {360, 164});
    GameObject* clockChip = Panel("ClockChip", &clocks->transform(), {0.5f, 1}, {0, -42}, {360, 84}, kChip);
    Label("ClockCaption", &clockChip->transform(), {0, 0.5f}, {80, 0}, {140, 80}, "Day timer", 28, TextAnchor::MiddleLeft)
        ->color = {0.75f, 0.78f, 0.84f, 1};
    ui.clock = Label("ClockText", &clockChip->transform(), {1, 0.5f}, {-95, 0}, {170, 80}, "00:00", 46,
                     TextAnchor::MiddleRight);
    ui.clock->color = {1, 1, 1, 1};

    // Places for the shop level, filled in by the level readout.
    GameObject* level = Group("LevelGroup", hud, {420, 194});
    GameObject* levelChip = Panel("LevelChip", &level->transform(), {0.5f, 1}, {0, -42}, {420, 84}, kChip);
    // BuildLevelReadout finds LevelText and LevelBar by name, then moves and resizes them, so the
    // places given here last only until it runs. Renaming either one leaves the level manager
    // without it.
    Label("LevelText", &levelChip->transform(), {0, 0.5f}, {70, 0}, {120, 80}, "1", 44)->color = {1, 1, 1, 1};
    GameObject* levelBar = Panel("LevelBar", &levelChip->transform(), {1, 0.5f}, {-150, 0}, {260, 26}, {0.3f, 0.75f, 0.4f, 1});
    // A filled image draws only the share given by its fill amount, so at 0 the bar is empty.
    levelBar->GetComponent<engine::Image>()->type = engine::Image::Type::Filled;
    levelBar->GetComponent<engine::Image>()->fillAmount = 0;
    // Stands 94 to 194 units below the group's top, 10 under the level chip and flush with its
    // right edge.
    ui._leaveButton = &TextButton("LeaveDeskButton", &level->transform(), {1, 1}, {-105, -144}, {210, 100}, "LEAVE DESK",
                                  kOrange, nullptr)
                           ->gameObject();
    bar->groups = {wallet, clocks, level};
}

// The panels stand below the top bar (its readouts reach 188 units down, the level
// group's SETTINGS 217), which stays whole beside or above them: the payment panels at
// the right, the price panel in the middle. (The shop screen takes the height under the
// money.)
constexpr float kPaymentPanelHeight = 830.f;
// Offset of the panel's centre from the middle of the screen's right edge. The cash panel, 760
// wide, covers 40 to 800 units from that edge and the card panel, 640 wide, 100 to 740. The top of
// both lies 312 above the middle.
constexpr glm::vec2 kPaymentPanelAt{-420, -103};
constexpr float kUnderTopBar = -45.f;

// A caption on the left and a value on the right of one panel row.
engine::Text* Row(Transform* panel, const std::string& name, const std::string& caption, float y) {
    // `y` is the row's centre, measured from the panel's top. The caption covers -280 to -20
    // around the middle and the value 20 to 280. The value is returned so the caller can store it
    // for later updates.
    Label(name + "Caption", panel, {0.5f, 1}, {-150, y}, {260, 60}, caption, 34, TextAnchor::MiddleLeft)->color = kInk;
    engine::Text* v = Label(name, panel, {0.5f, 1}, {150, y}, {260, 60}, "0.00$", 38, TextAnchor::MiddleRight);
    v->color = kInk;
    v->bold = true;
    return v;
}

// Builds the panel for giving change. Its buttons hold a reference to the game manager, which
// therefore has to outlive the HUD.
void BuildCashPanel(Transform* hud, UIManager& ui, GameManager& gm) {
    GameObject* panel = Panel("CashPanel", hud, {1, 0.5f}, kPaymentPanelAt, {760, kPaymentPanelHeight}, kPanel);
    Transform* p = &panel->transform();
    Label("CashTitle", p, {0.5f, 1}, {0, -50}, {700, 70}, "Cash payment", 46)->bold = true;
    ui.textReceivedMoeny = Row(p, "ReceivedText", "Received", -120);
    ui.textTotalMoeny = Row(p, "TotalText", "Total", -180);
    ui.textChangeMoeny = Row(p, "ChangeText", "Change", -240);
    ui.textGiveMoeny = Row(p, "GiveText", "Giving", -300);
    // Nine faces, largest first, filling a grid of three by three; the loop's bound has to match
    // the list.
    const float faces[] = {20, 10, 5, 2, 1, 0.5f, 0.25f, 0.1f, 0.05f};
    for (int i = 0; i < 9; ++i) {
        const float face = faces[i];
        // Faces of 1 and up are notes, labelled like 20$; smaller ones are coins, labelled like
        // 0.50.
        const bool note = face >= 1;
        const std::string text = note ? engine::Format::General(face) + "$" : engine::Format::F2(face);
        const int col = i % 3, row = i / 3;
        // Face 1 has i = 4, so column 1 and row 1, which places it at (0, -512). The last row ends
        // 674 units below the panel's top and RESET begins at 710, so a fourth row would not fit.
        // `face` is captured by value because it is gone when the loop ends.
        TextButton("Cash" + engine::Format::General(face), p, {0.5f, 1}, {-230.f + 230.f * col, -400.f - 112.f * row},
                   {210, 100}, text, note ? kNote : kCoin, [&gm, face] { gm.SetGive(face); });
    }
    TextButton("ResetChangeButton", p, {0.5f, 0}, {-180, 70}, {300, 100}, "RESET", kOrange, [&gm] { gm.ResetChange(); });
    TextButton("ConfirmChangeButton", p, {0.5f, 0}, {180, 70}, {300, 100}, "GIVE CHANGE", kGreen,
               [&gm] { gm.ConfermChange(); });
    // Beside the panel, by the counter, level with GIVE CHANGE.
    ui.askCardButton = &TextButton("AskCardButton", p, {0, 0}, {-190, 70}, {340, 100}, "ASK FOR CARD", kBlue,
                                   [&gm] { gm.AskForCard(); })->gameObject();
    ui.askCardButton->SetActive(false);  // shown while the till cannot give the change
    OnLayer(*panel, layer::kModal);
    panel->SetActive(false);
    ui._cashierChange = panel;
}

// Builds the terminal and also the badges naming the way of payment. It must run after
// BuildCashPanel, since one badge goes on that panel.
void BuildCardPanel(Transform* hud, UIManager& ui, GameManager& gm) {
    GameObject* panel = Panel("CardPanel", hud, {1, 0.5f}, kPaymentPanelAt, {640, kPaymentPanelHeight}, {0.16f, 0.18f, 0.22f, 0.97f});
    Transform* p = &panel->transform();
    Label("CardTitle", p, {0.5f, 1}, {0, -50}, {600, 70}, "Card terminal", 44)->color = {1, 1, 1, 1};
    GameObject* screen = Panel("TerminalScreen", p, {0.5f, 1}, {0, -165}, {540, 150}, {0.72f, 0.86f, 0.74f, 1});
    ui.textTotalCashierCard = Label("CardTerminalTotal", &screen->transform(), {0.5f, 1}, {0, -40}, {500, 60}, "0.00$", 38);
    ui.textCardTotal = Label("CardTyped", &screen->transform(), {0.5f, 0}, {0, 45}, {500, 70}, "", 52);
    ui.textCardTotal->bold = true;
    // Eleven keys in rows of three leave the twelfth cell free, at the right of the last row. "0"
    // has i = 10, so column 1 and row 3, at (0, -624); the clear key is placed beside it at (180,
    // -624).
    const char* keys[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", ".", "0"};
    for (int i = 0; i < 11; ++i) {
        const std::string key = keys[i];
        const int col = i % 3, row = i / 3;
        // The dot gets a spelled-out object name. `key` is captured by value, so each button keeps
        // its own text.
        TextButton(key == "." ? "KeyDot" : "Key" + key, p, {0.5f, 1}, {-180.f + 180.f * col, -300.f - 108.f * row},
                   {160, 100}, key, {0.32f, 0.35f, 0.42f, 1}, [&ui, key] { ui.AddNumber(key); });
    }
    TextButton("KeyClear", p, {0.5f, 1}, {180, -624}, {160, 100}, "C", kRed, [&ui] { ui.ResetCardTotal(); });
    TextButton("ConfirmCardButton", p, {0.5f, 0}, {0, 70}, {540, 100}, "CONFIRM", kGreen, [&gm] { gm.ConfermCard(); });
    OnLayer(*panel, layer::kModal);
    panel->SetActive(false);
    ui._cashierCard = panel;

    // Which way the customer pays, marked on each panel.
    GameObject* cashPanel = ui._cashierChange.get();
    ui.cashierCash = Panel("MethodCash", &cashPanel->transform(), {0, 1}, {90, -50}, {120, 50}, kNote);
    Label("Label", &ui.cashierCash->transform(), {0.5f, 0.5f}, {0, 0}, {120, 50}, "CASH", 28)->color = {1, 1, 1, 1};
    ui.cashierCard = Panel("MethodCard", p, {0, 1}, {90, -50}, {120, 50}, kBlue);
    Label("Label", &ui.cashierCard->transform(), {0.5f, 0.5f}, {0, 0}, {120, 50}, "CARD", 28)->color = {1, 1, 1, 1};
    // Both badges start hidden, so neither panel names a way of payment before one is known.
    ui.cashierCash->SetActive(false);
    ui.cashierCard->SetActive(false);
}

// Builds the panel where a price is chosen: figures on top, then a slider with a step button at
// either end, and the proposed price below it.
void BuildPricePanel(Transform* hud, UIManager& ui) {
    GameObject* panel = Panel("PricePanel", hud, {0.5f, 0.5f}, {0, kUnderTopBar}, {820, 760}, kPanel);
    Transform* p = &panel->transform();
    Label("PriceTitle", p, {0.5f, 1}, {0, -50}, {760, 70}, "Set the price", 46)->bold = true;
    GameObject* iconObj = engine::GameObject::Create("PriceIcon", p);
    iconObj->AddComponent<engine::RectTransform>()->Place({0.5f, 1}, {-300, -50}, {84, 84});
    ui.icon = iconObj->AddComponent<engine::Image>();
    ui.textCost = Row(p, "PriceCost", "Cost", -130);
    ui.textPrice = Row(p, "PriceCurrent", "Price now", -195);
    ui.textMarketPrice = Row(p, "PriceMarket", "Market price", -260);
    ui.textProfit = Row(p, "PriceProfit", "Profit", -325);
    ui.textEnergyRequired = Row(p, "PriceEnergy", "Energy needed", -390);
    // Row starts its value as a sum of money, but energy is a plain count.
    ui.textEnergyRequired->text = "0";

    GameObject* sliderObj = Panel("PriceSlider", p, {0.5f, 1}, {0, -500}, {560, 50}, {0.8f, 0.82f, 0.86f, 1});
    auto* slider = sliderObj->AddComponent<engine::Slider>();
    slider->minValue = 0.05f;
    slider->maxValue = 10.f;
    ui.sliderPrice = slider;
    engine::Text* proposal = Label("PriceProposal", p, {0.5f, 1}, {0, -570}, {300, 70}, "", 50);
    proposal->bold = true;
    // Runs when the slider's value changes, so the proposal stays blank until the first change.
    // The label belongs to the same panel as the slider, so the plain pointer lasts as long as the
    // slider does.
    slider->onValueChanged.push_back([&ui, proposal](float v) {
        proposal->text = MoneyText(v);
        ui.UpdatePricePanelValue();
    });
    // The slider reaches 280 units either side of the middle and these buttons begin at 305, which
    // leaves 25 between them for a thumb.
    TextButton("PriceDown", p, {0.5f, 1}, {-350, -500}, {90, 90}, "-", kBlue, [&ui] { ui.StepPrice(-5); });
    TextButton("PriceUp", p, {0.5f, 1}, {350, -500}, {90, 90}, "+", kBlue, [&ui] { ui.StepPrice(5); });
    TextButton("ClosePriceButton", p, {0.5f, 0}, {-190, 70}, {320, 100}, "CANCEL", kOrange, [&ui] { ui.HidePricePanel(); });
    TextButton("ConfirmPriceButton", p, {0.5f, 0}, {190, 70}, {320, 100}, "CONFIRM", kGreen,
               [&ui] { ui.ConfirmPriceAndDeductEnergy(); });
    OnLayer(*panel, layer::kModal, true);
    panel->SetActive(false);
    ui.pricePanel = panel;
}

// The day's report holds the game until the player chooses how the next day counts.
void BuildReportPanel(Transform* hud, UIManager& ui) {
    GameObject* report = Panel("DailyReportPanel", hud, {0.5f, 0.5f}, {0, 0}, {900, 680}, kPanel);
    Transform* r = &report->transform();
    Label("ReportTitle", r, {0.5f, 1}, {0, -60}, {800, 80}, "Daily Report", 54)->bold = true;
    ui._reportText = Label("ReportText", r, {0.5f, 1}, {0, -250}, {760, 280}, "", 40, TextAnchor::MiddleLeft);
    ui._reportText->color = kInk;
    // The two handlers have nearly the same name but different effects, told by the hints below:
    // HideDailyReport starts the totals again, HideDailyReportPanel lets them carry on. The panel
    // has no other button, so the player has to pick one.
    TextButton("CloseReportButton", r, {0.5f, 0}, {-205, 140}, {390, 100}, "START NEXT DAY", kGreen,
               [&ui] { ui.HideDailyReport(); });
    Caption(r, "CloseReportHint", {-205, 60}, "Served and supply costs start again from 0");
    TextButton("KeepReportButton", r, {0.5f, 0}, {205, 140}, {390, 100}, "KEEP TOTALS", kBlue,
               [&ui] { ui.HideDailyReportPanel(); });
    Caption(r, "KeepReportHint", {205, 60}, "Served and supply costs carry on");
    OnLayer(*report, layer::kModal, true);
    report->SetActive(false);
    ui._dailyReportPanel = report;
}

// Instant delivery by a rewarded ad waits for the ad service (short energy is the
// cart's own refusal).
void GateDeliveryButtons(engine::Runtime& rt) {
    // The search includes inactive objects, because the shop panel is already hidden when this
    // runs. If the cart, its button group or the ad button is missing, nothing is gated and the
    // rest of the HUD is unaffected.
    auto* cart = rt.FindObjectOfType<CartManager>(true);
    if (!cart || !cart->aDEnergyBtns) return;
    if (Transform* ad = cart->aDEnergyBtns->transform().Find("WatchAdDeliveryButton"))
        if (auto* b = ad->gameObject().GetComponent<engine::Button>()) GateButton(*b, AdsWhyNot);
}

}  // namespace

// Called once, with the game manager's product list already set, because it is read here. Button
// handlers go on using `gm` after this returns. BuildGameplayDay comes later and relies on the
// names and on the top bar made here.
void BuildGameplayHud(engine::Runtime& rt, GameManager& gm, InteractableObjects& computer) {
    GameObject* canvasObj = rt.CreateObject("HUD");
    auto* canvas = canvasObj->AddComponent<engine::Canvas>();
    canvas->sortingOrder = layer::kHud;
    canvas->minimumWidth = kMinimumCanvasWidth;
    Transform* hud = &canvasObj->transform();
    auto* ui = canvasObj->AddComponent<UIManager>();
    ui->ProductLIst = gm.productList;
    BuildTopBar(hud, *ui);
    BuildSaveWarning(hud);

    // Context buttons on the right, where a thumb rests.
    ui->_interractButton = &TextButton("InteractButton", hud, {1, 0}, {-170, 190}, {220, 220}, "USE", kBlue, nullptr)->gameObject();
    ui->_throwButton = &TextButton("Jump Button (1)", hud, {1, 0}, {-420, 150}, {180, 180}, "THROW", kOrange, nullptr)->gameObject();
    ui->priceButton = &TextButton("SetPriceButton", hud, {1, 0}, {-170, 450}, {220, 110}, "PRICE", kGreen,
                                  [ui] { ui->ShowPricePanel(); })->gameObject();
    ui->priceButton->SetActive(false);  // shown while the player looks at a stocked shelf

    // Joystick area, bottom left.
    ui->_joyStick = Panel("Joystick", hud, {0, 0}, {230, 230}, {300, 300}, {1, 1, 1, 0.18f});
    // Half of the 300 side, so the area is a circle; the knob's 60 does the same for its 120.
    ui->_joyStick->GetComponent<engine::Image>()->cornerRadius = 150;
    GameObject* knob = Panel("JoystickKnob", &ui->_joyStick->transform(), {0.5f, 0.5f}, {0, 0}, {120, 120}, {1, 1, 1, 0.55f});
    knob->GetComponent<engine::Image>()->cornerRadius = 60;
    // Touches on the knob have to pass through to the area beneath, which carries the Joystick
    // component.
    knob->GetComponent<engine::Image>()->raycastTarget = false;
    auto* stick = ui->_joyStick->AddComponent<engine::Joystick>();
    stick->floating = false;
    // The tutorial is looked up when the player first moves, not now, so it may be created after
    // the HUD or be absent altogether.
    ui->_joyStick->AddComponent<FirstMoveHint>()->onFirstMove = [] {
        if (TutorialManager::instance) TutorialManager::instance->TriggerRotateScreenStep();
    };
    ui->_joyStick->AddComponent<HudJoystick>()->knob = knob;
    // Two fields of the manager refer to the same object, so hiding it through one hides it for
    // the other.
    ui->JoystickGameObj = ui->_joyStick;

    BuildCashPanel(hud, *ui, gm);
    BuildCardPanel(hud, *ui, gm);
    BuildPricePanel(hud, *ui);

    BuildReportPanel(hud, *ui);

    // The computer's shop screen.
    GameObject* shop = Panel("PanelShop", hud, {0.5f, 0.5f}, {0, 0}, {1400, 860}, kPanel);
    Label("ShopTitle", &shop->transform(), {0.5f, 1}, {0, -60}, {1000, 80}, "Order Stock", 54)->bold = true;
    // The close button keeps a Ref and tests it before use instead of holding a plain pointer.
    Ref<GameObject> shopRef = shop;
    TextButton("CloseShopButton", &shop->transform(), {1, 1}, {-90, -60}, {120, 90}, "X", kOrange,
               [shopRef] { if (shopRef) shopRef->SetActive(false); });
    // The screen is filled while its panel is still active; the panel is then put on the modal
    // layer and only after that hidden.
    BuildShopScreen(rt, gm, *shop);
    OnLayer(*shop, layer::kModal, true);
    shop->SetActive(false);
    // Hands the finished panel to the computer the player uses, linking the object in the shop to
    // its screen.
    computer.PanelShop = shop;
    BuildHudToast(*hud);
    GateDeliveryButtons(rt);

    BuildGuide(rt, hud, *ui);
    // Needs the shop panel as well as the manager, so it has to stay after the shop screen is
    // built.
    BuildObjectives(hud, *ui, *shop);

    AddAdScreens(rt, *canvasObj);  // over the HUD, which stands beside a banner
}

}  // namespace scenes
