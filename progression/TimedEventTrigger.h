// A scene event that fires by itself `delayTime` seconds of game time after the object
// starts, unless something fired it first. TriggerEventManually fires it only once;
// TriggerEvent fires it whenever called.
#pragma once

#include <functional>

#include "engine/Component.h"

class TimedEventTrigger : public engine::Behaviour {
public:
    float delayTime = 5.f;
    std::function<void()> onEventTrigger;
    bool eventTriggered = false;

    void Awake() override;
    void Start() override;

    void TriggerEventManually();
    void TriggerEvent();

private:
    void OnDelay();
};
