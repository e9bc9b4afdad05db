#include "scenes/GameplayHud.h"

#include "core/GameManager.h"
#include "engine/Runtime.h"
#include "player/InteractableObjects.h"
#include "progression/UIManager.h"
#include "scenes/HudBuild.h"

namespace scenes {

using engine::Color;
using engine::Ref;
using engine::TextAnchor;

namespace {
const Color kChip{0.08f, 0.10f, 0.14f, 0.72f}, kBlue{0.18f, 0.45f, 0.85f, 0.95f}, kGreen{0.2f, 0.65f, 0.35f, 0.95f};
const Color kOrange{0.92f, 0.55f, 0.15f, 0.95f}, kPanel{0.97f, 0.97f, 0.95f, 0.97f};
}  // namespace

void BuildGameplayHud(engine::Runtime& rt, GameManager&, InteractableObjects& computer) {
    engine::GameObject* canvasObj = rt.CreateObject("HUD");
    canvasObj->AddComponent<engine::Canvas>();
    engine::Transform* hud = &canvasObj->transform();
    auto* ui = canvasObj->AddComponent<UIManager>();

    // Readouts along the top.
    engine::GameObject* moneyChip = Panel("MoneyChip", hud, {0, 1}, {190, -60}, {340, 84}, kChip);
    ui->canvasTextMoney = Label("MoneyText", &moneyChip->transform(), {0.5f, 0.5f}, {0, 0}, {320, 80}, "0.00$", 46);
    ui->canvasTextMoney->color = {1, 1, 1, 1};
    engine::GameObject* clockChip = Panel("ClockChip", hud, {0.5f, 1}, {0, -60}, {220, 84}, kChip);
    ui->clock = Label("ClockText", &clockChip->transform(), {0.5f, 0.5f}, {0, 0}, {200, 80}, "00:00", 46);
    ui->clock->color = {1, 1, 1, 1};
    engine::GameObject* energyChip = Panel("EnergyChip", hud, {0, 1}, {190, -160}, {340, 70}, kChip);
    ui->textTotalEnergy = Label("EnergyText", &energyChip->transform(), {0.5f, 0.5f}, {0, 0}, {320, 66}, "0", 38);
    ui->textTotalEnergy->color = {1.0f, 0.85f, 0.3f, 1};

    // Context buttons on the right, where a thumb rests.
    ui->_interractButton = &TextButton("InteractButton", hud, {1, 0}, {-170, 190}, {220, 220}, "USE", kBlue, nullptr)->gameObject();
    ui->_throwButton = &TextButton("Jump Button (1)", hud, {1, 0}, {-420, 150}, {180, 180}, "THROW", kOrange, nullptr)->gameObject();
    ui->_leaveButton = &TextButton("LeaveDeskButton", hud, {1, 1}, {-170, -70}, {280, 100}, "LEAVE DESK", kOrange, nullptr)->gameObject();
    ui->priceButton = &TextButton("SetPriceButton", hud, {1, 0}, {-170, 450}, {220, 110}, "PRICE", kGreen, nullptr)->gameObject();

    // Joystick area, bottom left.
    ui->_joyStick = Panel("Joystick", hud, {0, 0}, {230, 230}, {300, 300}, {1, 1, 1, 0.18f});
    ui->_joyStick->GetComponent<engine::Image>()->cornerRadius = 150;

    // Daily report.
    engine::GameObject* report = Panel("DailyReportPanel", hud, {0.5f, 0.5f}, {0, 0}, {760, 620}, kPanel);
    Label("ReportTitle", &report->transform(), {0.5f, 1}, {0, -60}, {700, 80}, "Daily Report", 54)->bold = true;
    ui->_reportText = Label("ReportText", &report->transform(), {0.5f, 0.5f}, {0, 20}, {660, 340}, "", 40, TextAnchor::MiddleLeft);
    TextButton("CloseReportButton", &report->transform(), {0.5f, 0}, {-170, 80}, {300, 100}, "NEW DAY", kGreen,
               [ui] { ui->HideDailyReport(); });
    TextButton("KeepReportButton", &report->transform(), {0.5f, 0}, {170, 80}, {300, 100}, "CLOSE", kBlue,
               [ui] { ui->HideDailyReportPanel(); });
    report->SetActive(false);
    ui->_dailyReportPanel = report;

    // The computer's shop screen.
    engine::GameObject* shop = Panel("PanelShop", hud, {0.5f, 0.5f}, {0, 0}, {1400, 860}, kPanel);
    Label("ShopTitle", &shop->transform(), {0.5f, 1}, {0, -60}, {1000, 80}, "Order Stock", 54)->bold = true;
    Ref<engine::GameObject> shopRef = shop;
    TextButton("CloseShopButton", &shop->transform(), {1, 1}, {-90, -60}, {120, 90}, "X", kOrange,
               [shopRef] { if (shopRef) shopRef->SetActive(false); });
    shop->SetActive(false);
    computer.PanelShop = shop;
}

}  // namespace scenes
