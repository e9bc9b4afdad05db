/*
 * Advances the time as a fraction of a day and derives the hour, minute and time of day from it.
 * Start turns the whole-hour settings into fractions once; Update then turns the lights, picks the
 * timeset, steps the clock and counts a day at the wrap. The day count is read from the saved
 * state in Start and goes back through SaveDaysPlayed.
 */
#include "core/ToD_Base.h"

#include <cmath>
#include <string>

#include "core/WeatherMaster.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/Time.h"

using engine::Debug;
using engine::SavedState;

void ToD_Base::Start() {
    // An hour of 6 becomes 0.25. The four boundary fractions are worked out only here, so changing
    // their hour fields later does not move them.
    constexpr float kHour = 1.f / 24.f;
    _fStartingHour = _fCurrentTimeOfDay = static_cast<float>(_iStartHour) * kHour;
    _fStartingSunrise = static_cast<float>(_iSunriseStart) * kHour;
    _fStartingDay = static_cast<float>(_iDayStart) * kHour;
    _fStartingSunset = static_cast<float>(_iSunsetStart) * kHour;
    _fStartingNight = static_cast<float>(_iNightStart) * kHour;
    _iAmountOfDaysPlayed = SavedState::GetInt(kDaysPlayedKey, 1);
    if (_iAmountOfDaysPlayed < 1) {
        // A count below the first day cannot come from play; start again from day 1.
        Debug::LogWarning("Saved DaysPlayed " + std::to_string(_iAmountOfDaysPlayed) + " is below 1; using 1");
        _iAmountOfDaysPlayed = 1;
    }
    _fCurrentHour = _fCurrentMinute = 0;
}

void ToD_Base::Update() {
    // At noon (0.5) the sun's pitch is 90 and the moon's -90: the two stay half a turn apart.
    if (lSun) lSun->transform().SetLocalEulerAngles({_fCurrentTimeOfDay * 360.f - 90.f, 170.f, 0.f});
    if (_bUseMoon && lMoon) lMoon->transform().SetLocalEulerAngles({_fCurrentTimeOfDay * 360.f - 270.f, 170.f, 0.f});
    UpdateTimeset();

    // A day of no length would make the clock jump to infinity; it stands still instead.
    if (_fSecondInAFullDay > 0.f)
        _fCurrentTimeOfDay += engine::Time::deltaTime() / _fSecondInAFullDay * _fTimeMultiplier;
    _fCurrentHour = _fCurrentTimeOfDay * 24.f;
    _fCurrentMinute = (_fCurrentHour - std::floor(_fCurrentHour)) * 60.f;

    // The new day starts at exactly 0; whatever the last step ran past 1 is dropped.
    if (_fCurrentTimeOfDay >= 1.f) {
        _fCurrentTimeOfDay = 0.f;
        ++_iAmountOfDaysPlayed;
        if (_bUseWeather && gWeatherMaster)
            if (auto* weather = gWeatherMaster->GetComponent<WeatherMaster>()) weather->NextDay();
    }
}

// Expects the boundaries in the order sunrise, day, sunset, night. With sunrise at 6 and day at 8,
// a time of 0.3 (7:12) is SUNRISE. Night has two parts, from its own start to midnight and from
// midnight to sunrise, hence the two tests in the last branch.
void ToD_Base::UpdateTimeset() {
    const float t = _fCurrentTimeOfDay;
    if (t >= _fStartingSunrise && t <= _fStartingDay && enCurrTimeset != Timeset::SUNRISE)
        enCurrTimeset = Timeset::SUNRISE;
    else if (t >= _fStartingDay && t <= _fStartingSunset && enCurrTimeset != Timeset::DAY)
        enCurrTimeset = Timeset::DAY;
    else if (t >= _fStartingSunset && t <= _fStartingNight && enCurrTimeset != Timeset::SUNSET)
        enCurrTimeset = Timeset::SUNSET;
    else if (t >= _fStartingNight || (t <= _fStartingSunrise && enCurrTimeset != Timeset::NIGHT))
        enCurrTimeset = Timeset::NIGHT;
}

// Counts the day itself, because jumping to the start hour skips the wrap in Update. The new count
// is only in memory until SaveDaysPlayed runs.
void ToD_Base::ResetToStartOfDay() {
    _fCurrentHour = static_cast<float>(_iStartHour);
    _fCurrentTimeOfDay = static_cast<float>(_iStartHour) * (1.f / 24.f);
    _fCurrentMinute = 0;
    ++_iAmountOfDaysPlayed;
    Debug::Log("New day started: Day " + std::to_string(_iAmountOfDaysPlayed) + ", Time: " + std::to_string(_iStartHour) +
               ":00");
}

void ToD_Base::SaveDaysPlayed() {
    SavedState::SetInt(kDaysPlayedKey, _iAmountOfDaysPlayed);
    SavedState::Save();
}

void ToD_Base::OnApplicationQuit() { SaveDaysPlayed(); }
