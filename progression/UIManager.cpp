#include "progression/UIManager.h"

#include "core/GameManager.h"
#include "core/Pref.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

UIManager* UIManager::instance = nullptr;

std::string MoneyText(float value) { return engine::Format::F2(value) + "$"; }

namespace {
void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}
}  // namespace

void UIManager::Awake() {
    if (!instance) instance = this;
}

void UIManager::Start() {
    // Context buttons appear only when the player's target calls for them.
    HideButtonInterract();
    HideButtonThrow();
    HideButtonLeaveDesk();
    SetShown(priceButton, false);
}

void UIManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UIManager::Update() {
    UpdateTextValue(canvasTextMoney.get(), Prefs::Pref::GetPrefsFloat(Prefs::Pref::PREF_MONEY_COUNT));
}

void UIManager::UpdateTextValue(engine::Text* t, float value) {
    if (t) t->text = MoneyText(value);
}

void UIManager::UpdateTextValue(engine::Text* t, int value) {
    if (t) t->text = engine::Format::F2(value) + "$";
}

void UIManager::UpdateTextValue(engine::Text* t, const std::string& value) {
    if (t) t->text = value;
}

void UIManager::SetTextValueMoneyCanvas(float value) { UpdateTextValue(canvasTextMoney.get(), value); }
void UIManager::SetTextValueClockCanvas(const std::string& value) { UpdateTextValue(clock.get(), value); }

void UIManager::ShowButtonInterract() { SetShown(_interractButton, true); }
void UIManager::HideButtonInterract() { SetShown(_interractButton, false); }
void UIManager::ShowButtonThrow() { SetShown(_throwButton, true); }
void UIManager::HideButtonThrow() { SetShown(_throwButton, false); }
void UIManager::ShowButtonLeaveDesk() { SetShown(_leaveButton, true); }
void UIManager::HideButtonLeaveDesk() { SetShown(_leaveButton, false); }
void UIManager::EnableController() { SetShown(_joyStick, true); }
void UIManager::DisableController() { SetShown(_joyStick, false); }

void UIManager::ShowReport(const std::string& text) {
    UpdateTextValue(_reportText.get(), text);
    ShowDailyReportPanel();
}

void UIManager::ShowDailyReportPanel() {
    SetShown(_dailyReportPanel, true);
    DisableController();
}

void UIManager::HideDailyReport() {
    engine::Time::SetTimeScale(1.f);
    if (GameManager::instance) {
        GameManager::instance->totalSpent = 0;
        GameManager::instance->customersServedCount = 0;
    }
    SetShown(_dailyReportPanel, false);
    EnableController();
}

void UIManager::HideDailyReportPanel() {
    engine::Time::SetTimeScale(1.f);
    SetShown(_dailyReportPanel, false);
    EnableController();
}

void UIManager::PlayProductClickSound() {
    if (audioSource && audioClip) audioSource->PlayOneShot(audioClip);
}
