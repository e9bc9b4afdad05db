#include "progression/TimedEventTrigger.h"

#include <cmath>

void TimedEventTrigger::Awake() { RegisterInvoke("TimedEvent", &TimedEventTrigger::OnDelay); }

void TimedEventTrigger::Start() {
    // A delay the scene set to NaN, infinity or below zero would never come or come at
    // once by accident: such a value waits the usual 5 s.
    if (!std::isfinite(delayTime) || delayTime < 0) delayTime = 5.f;
    Invoke("TimedEvent", delayTime);
}

void TimedEventTrigger::OnDelay() { TriggerEventManually(); }

void TimedEventTrigger::TriggerEventManually() {
    if (!eventTriggered) TriggerEvent();
}

void TimedEventTrigger::TriggerEvent() {
    eventTriggered = true;
    if (onEventTrigger) onEventTrigger();
}
