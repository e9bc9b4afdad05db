// The gameplay HUD: readouts, context buttons, checkout panels, the price panel and
// the daily report. Other components reach it through `instance`.
#pragma once

#include <string>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/UI.h"

class UIManager : public engine::Behaviour {
public:
    static UIManager* instance;

    // Readouts.
    engine::Ref<engine::Text> canvasTextMoney, clock, textTotalEnergy;
    // Context buttons.
    engine::Ref<engine::GameObject> _interractButton, _throwButton, _leaveButton, priceButton;
    // Daily report.
    engine::Ref<engine::GameObject> _dailyReportPanel;
    engine::Ref<engine::Text> _reportText;
    // Controls.
    engine::Ref<engine::GameObject> _joyStick;
    // Sounds.
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> audioClip;

    std::string productName;  // the product whose price the price panel edits
    int totalEnergy = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    static void UpdateTextValue(engine::Text* t, float value);
    static void UpdateTextValue(engine::Text* t, int value);
    static void UpdateTextValue(engine::Text* t, const std::string& value);

    void SetTextValueMoneyCanvas(float value);
    void SetTextValueClockCanvas(const std::string& value);

    void ShowButtonInterract();
    void HideButtonInterract();
    void ShowButtonThrow();
    void HideButtonThrow();
    void ShowButtonLeaveDesk();
    void HideButtonLeaveDesk();
    void EnableController();
    void DisableController();

    void ShowReport(const std::string& text);
    void ShowDailyReportPanel();
    void HideDailyReport();
    void HideDailyReportPanel();

    void PlayProductClickSound();
};

// The money text format: two decimals and a dollar sign after the number.
std::string MoneyText(float value);
