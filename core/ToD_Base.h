// The time-of-day clock of the shop: the time as a fraction of a day, the hour and
// minute, the days played across runs ("DaysPlayed"), and the sun and moon it turns.
#pragma once

#include "core/Timeset.h"
#include "engine/GameObject.h"
#include "engine/Rendering.h"

class ToD_Base : public engine::Behaviour {
public:
    static inline const char* const kDaysPlayedKey = "DaysPlayed";

    bool _bUseMoon = true;
    bool _bUseWeather = true;
    float _fSecondInAFullDay = 60;  // real seconds per day at multiplier 1
    float _fTimeMultiplier = 1;     // 0 stops the clock
    float _fCurrentTimeOfDay = 0;   // 0 = midnight, 1 = the next midnight
    int _iStartHour = 0;
    float _fStartingHour = 0;
    int _iSunriseStart = 0, _iDayStart = 0, _iSunsetStart = 0, _iNightStart = 0;
    float _fStartingSunrise = 0, _fStartingDay = 0, _fStartingSunset = 0, _fStartingNight = 0;
    float _fCurrentHour = 0;
    float _fCurrentMinute = 0;
    int _iAmountOfDaysPlayed = 1;
    engine::Ref<engine::GameObject> gWeatherMaster;
    engine::Ref<engine::Light> lSun, lMoon;
    Timeset enCurrTimeset = Timeset::NIGHT;

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    // The next morning: the start hour, and one more day played.
    void ResetToStartOfDay();
    void SaveDaysPlayed();

    float Get_fCurrentHour() const { return _fCurrentHour; }
    float Get_fCurrentMinute() const { return _fCurrentMinute; }
    float Get_fCurrentTimeOfDay() const { return _fCurrentTimeOfDay; }
    int Get_iAmountOfDaysPlayed() const { return _iAmountOfDaysPlayed; }
    float GetSet_fTimeMultiplier() const { return _fTimeMultiplier; }
    void GetSet_fTimeMultiplier(float v) { _fTimeMultiplier = v; }
    float GetSet_fSecondInAFullDay() const { return _fSecondInAFullDay; }
    void GetSet_fSecondInAFullDay(float v) { _fSecondInAFullDay = v; }
    int GetSet_iStartHour() const { return _iStartHour; }
    void GetSet_iStartHour(int v) { _iStartHour = v; }
    int GetSet_iSunriseStart() const { return _iSunriseStart; }
    void GetSet_iSunriseStart(int v) { _iSunriseStart = v; }
    int GetSet_iDayStart() const { return _iDayStart; }
    void GetSet_iDayStart(int v) { _iDayStart = v; }
    int GetSet_iSunsetStart() const { return _iSunsetStart; }
    void GetSet_iSunsetStart(int v) { _iSunsetStart = v; }
    int GetSet_iNightStart() const { return _iNightStart; }
    void GetSet_iNightStart(int v) { _iNightStart = v; }
    bool GetSet_bUseMoon() const { return _bUseMoon; }
    void GetSet_bUseMoon(bool v) { _bUseMoon = v; }
    bool GetSet_bUseWeather() const { return _bUseWeather; }
    void GetSet_bUseWeather(bool v) { _bUseWeather = v; }

private:
    void UpdateTimeset();
};
