// The day and time texts, the end-of-day gate (from 21:00 the shop stays closed; once
// no customer is left the clock stops and the end-of-day button shows), the button's
// next morning, and the keyboard speed controls.
#pragma once

#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/UI.h"

class ToD_Base;

class ToD_Debug : public engine::Behaviour {
public:
    static constexpr float kClosingHour = 21.f;
    static inline const char* const kServeThemFirst =
        "Currently there are customers in the shop. Serve them first to end the day.";

    engine::Ref<ToD_Base> _clToDBase;
    bool _bTodDebugOn = false;
    bool _bMoreDebugInfo = false;
    engine::Ref<engine::Text> dayText, timeText;
    engine::Ref<engine::Button> endDayButton;
    engine::Ref<engine::GameObject> ObjectiveBox;
    engine::Ref<engine::Text> ObjectiveText;
    bool hasDayEnded = false;

    void Start() override;
    void Update() override;

    void OnClickZero();
    void OnClickEndDay();
    void UpdateTexts();

    // "Time: HH:MM" for the clock's hour and minute, each its whole part.
    static std::string TimeText(float hour, float minute);

private:
    void DebugKeys();
    void EndOfDayGate();
    void ShowEndDayButton(bool shown);

    engine::ShownText<int> shownDay_;
    engine::ShownText<std::pair<int, int>> shownTime_;  // whole hour and minute
};
