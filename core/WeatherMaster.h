// The weather and lighting the time-of-day clock drives, kept to what the shop needs:
// it fades the sun, the moon and the ambient light towards the look of the current
// timeset, and counts the days the clock has passed through.
#pragma once

#include "core/Timeset.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"

class ToD_Base;

class WeatherMaster : public engine::Behaviour {
public:
    engine::Ref<ToD_Base> timeOfDay;
    engine::Ref<engine::Light> sun, moon;
    int daysPassed = 0;      // grows by one each time the clock wraps past midnight
    float fadeSeconds = 4;   // game seconds to reach a new timeset's look

    void Update() override;
    void NextDay() { ++daysPassed; }

    struct Look {
        float sunIntensity;
        engine::Color sunColor;
        float moonIntensity;
        engine::Color ambient;
    };
    static Look LookOf(Timeset t);

private:
    void Apply(const Look& look, float t);
    bool snapped_ = false;
};
