// An analog clock model driven by the time-of-day clock: the hands turn about their
// local up axis.
#pragma once

#include "engine/GameObject.h"

class ToD_Base;

class ToD_Clock : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> gTimeOfDay;  // carries the ToD_Base
    engine::Ref<engine::Transform> tHourHand, tMinuteHand;
    float fHoursToDegrees = 30;
    float fMinutesToDegrees = 6;

    void Awake() override;
    void Update() override;

private:
    engine::Ref<ToD_Base> base_;
};
