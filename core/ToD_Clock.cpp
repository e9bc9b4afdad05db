/*
 * Turns the hands from the day fraction: at 0.3125 (7:30) the hour hand stands at 225 degrees and
 * the minute hand at 180.
 */
#include "core/ToD_Clock.h"

#include <cmath>

#include "core/ToD_Base.h"

void ToD_Clock::Awake() {
    if (gTimeOfDay) base_ = gTimeOfDay->GetComponent<ToD_Base>();
}

void ToD_Clock::Update() {
    if (!base_) return;
    const float h = base_->Get_fCurrentTimeOfDay() * 24.f;
    if (tHourHand) tHourHand->SetLocalEulerAngles({0, h * fHoursToDegrees, 0});
    if (tMinuteHand) tMinuteHand->SetLocalEulerAngles({0, (h - std::floor(h)) * 60.f * fMinutesToDegrees, 0});
}
