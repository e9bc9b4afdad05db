#include "core/WeatherMaster.h"

#include <algorithm>

#include "core/ToD_Base.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

WeatherMaster::Look WeatherMaster::LookOf(Timeset t) {
    // The sun never goes fully out: the sky's brightness follows its height, and the
    // shop's lamps (the ambient term) keep the floor readable at night.
    switch (t) {
        case Timeset::SUNRISE: return {0.75f, {1.0f, 0.82f, 0.66f, 1}, 0.1f, {0.34f, 0.33f, 0.36f, 1}};
        case Timeset::DAY: return {1.1f, {1, 1, 1, 1}, 0.f, {0.35f, 0.35f, 0.40f, 1}};
        case Timeset::SUNSET: return {0.7f, {1.0f, 0.72f, 0.52f, 1}, 0.15f, {0.34f, 0.32f, 0.36f, 1}};
        case Timeset::NIGHT: return {0.05f, {0.6f, 0.6f, 0.8f, 1}, 0.35f, {0.30f, 0.31f, 0.38f, 1}};
    }
    return LookOf(Timeset::DAY);
}

void WeatherMaster::Update() {
    if (!timeOfDay) return;
    // The first frame takes the look at once; later changes of timeset fade in.
    float t = 1.f;
    if (snapped_ && fadeSeconds > 0.f) t = std::clamp(engine::Time::deltaTime() / fadeSeconds, 0.f, 1.f);
    snapped_ = true;
    Apply(LookOf(timeOfDay->enCurrTimeset), t);
}

void WeatherMaster::Apply(const Look& look, float t) {
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    if (sun) {
        sun->intensity = mix(sun->intensity, look.sunIntensity);
        sun->color = sun->color + (look.sunColor - sun->color) * t;
    }
    if (moon) moon->intensity = mix(moon->intensity, look.moonIntensity);
    engine::RenderSettings& rs = gameObject().runtime().renderSettings();
    rs.ambientLight = rs.ambientLight + (look.ambient - rs.ambientLight) * t;
}
