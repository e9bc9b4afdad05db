/*
 * Shows the clock's day and time and decides when the day may end. Update handles the speed keys,
 * then the texts, then the end-of-day gate. They all work on the ToD_Base that Start finds on the
 * same object, and the keys and the gate steer it through its time multiplier. Once the gate has
 * stopped the clock, OnClickEndDay sets it running again from the next morning.
 */
#include "core/ToD_Debug.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/NpcCustomer.h"
#include "core/ToD_Base.h"
#include "engine/Format.h"
#include "engine/Input.h"
#include "engine/Log.h"

using engine::Input;
using engine::KeyCode;

namespace {

// The clock shows the hour and minute it is: whole parts, never rounded up, so 9:59.7
// reads 09:59 and not 10:00 (nor a minute of 60).
int Whole(float v) { return std::isfinite(v) ? static_cast<int>(std::floor(v)) : 0; }

// Empty slots in the list do not count, so a list holding only nulls means the shop is empty.
bool CustomersLeftInShop(const GameManager& gm) {
    return std::any_of(gm.customersInShop.begin(), gm.customersInShop.end(), [](const auto& c) { return c != nullptr; });
}

}  // namespace

std::string ToD_Debug::TimeText(float hour, float minute) {
    return "Time: " + engine::Format::ZeroPadded(Whole(hour), 2) + ":" + engine::Format::ZeroPadded(Whole(minute), 2);
}

void ToD_Debug::Start() {
    _clToDBase = GetComponent<ToD_Base>();
    _bTodDebugOn = false;
    _bMoreDebugInfo = false;
    ShowEndDayButton(false);
}

void ToD_Debug::Update() {
    DebugKeys();
    UpdateTexts();
    EndOfDayGate();
}

void ToD_Debug::DebugKeys() {
    if (Input::GetKeyDown(KeyCode::P)) _bTodDebugOn = !_bTodDebugOn;
    else if (Input::GetKeyDown(KeyCode::H)) _bMoreDebugInfo = !_bMoreDebugInfo;

    ToD_Base* base = _clToDBase.get();
    if (!base) return;
    const float m = base->GetSet_fTimeMultiplier();
    // Steps of 0.5 keep the multiplier between 0 and 10: the last step up is from 9.5, the last
    // one down from 0.5. Key 8 returns to normal speed but leaves a stopped clock stopped, while
    // key 0 starts it again at 0.5.
    if (Input::GetKeyDown(KeyCode::Alpha0) && m <= 9.5f) base->GetSet_fTimeMultiplier(m + 0.5f);
    else if (Input::GetKeyDown(KeyCode::Alpha9) && m >= 0.5f) base->GetSet_fTimeMultiplier(m - 0.5f);
    else if (Input::GetKeyDown(KeyCode::Alpha8) && m >= 0.5f) base->GetSet_fTimeMultiplier(1.f);
}

void ToD_Debug::UpdateTexts() {
    ToD_Base* base = _clToDBase.get();
    if (!base) return;
    shownDay_.Show(dayText.get(), base->Get_iAmountOfDaysPlayed(),
                   [](int day) { return "Day: " + std::to_string(day); });
    // Cut to whole numbers first, so the pair changes only when the displayed hour or minute does,
    // not with every frame's fraction.
    const std::pair<int, int> time{Whole(base->Get_fCurrentHour()), Whole(base->Get_fCurrentMinute())};
    shownTime_.Show(timeText.get(), time, [](std::pair<int, int> t) {
        return TimeText(static_cast<float>(t.first), static_cast<float>(t.second));
    });
}

void ToD_Debug::EndOfDayGate() {
    ToD_Base* base = _clToDBase.get();
    GameManager* gm = GameManager::instance;
    if (!base) return;
    // Before closing time the gate is armed again on every frame, which also hides a button left
    // over from the evening before.
    if (base->Get_fCurrentHour() < kClosingHour) {
        hasDayEnded = false;
        ShowEndDayButton(false);
        return;
    }
    if (!gm) return;
    gm->storeState = enums::StoreState::closed;
    // The clock keeps running while customers remain; it stops only in the branch below.
    // hasDayEnded lets that branch run once an evening, so the multiplier is not forced back to 0
    // on every frame.
    if (CustomersLeftInShop(*gm)) {
        if (ObjectiveBox) ObjectiveBox->SetActive(true);
        if (ObjectiveText) ObjectiveText->text = kServeThemFirst;
        ShowEndDayButton(false);
    } else if (!hasDayEnded) {
        hasDayEnded = true;
        if (ObjectiveBox) ObjectiveBox->SetActive(false);
        ShowEndDayButton(true);
        base->GetSet_fTimeMultiplier(0.f);
    }
}

// Same step and ceiling as key 0.
void ToD_Debug::OnClickZero() {
    ToD_Base* base = _clToDBase.get();
    if (base && base->GetSet_fTimeMultiplier() <= 9.5f) base->GetSet_fTimeMultiplier(base->GetSet_fTimeMultiplier() + 0.5f);
}

void ToD_Debug::OnClickEndDay() {
    ToD_Base* base = _clToDBase.get();
    if (!base) {
        engine::Debug::LogError("ToD_Debug has no ToD_Base on its object; the day cannot end.");
        return;
    }
    // The gate set the multiplier to 0; without this the new day would stand still.
    base->GetSet_fTimeMultiplier(1.f);
    base->_fCurrentHour = 7;
    base->_fCurrentMinute = 0;
    base->ResetToStartOfDay();
    // Needs the reset above, so that the new day and hour show at once.
    UpdateTexts();
    engine::Debug::Log("Day reset to " + std::to_string(base->Get_iAmountOfDaysPlayed()) + ", time reset to 7:00 AM");
    GameManager* gm = GameManager::instance;
    if (gm) gm->storeState = enums::StoreState::closed;
    ShowEndDayButton(false);
    hasDayEnded = false;
    if (gm) gm->EndDay();
    // ResetToStartOfDay raised the count only in memory; this stores it, after EndDay has run.
    base->SaveDaysPlayed();
}

void ToD_Debug::ShowEndDayButton(bool shown) {
    if (endDayButton) endDayButton->gameObject().SetActive(shown);
}
