// The HUD's ad timer: asks the ad service for an interstitial once a period of game time
// (90 s, or 120 s when only that remote switch is on); the ad service decides whether one
// is shown. It counts only while the shop's time runs.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/UI.h"

class AdTimer : public engine::Behaviour {
public:
    engine::Ref<engine::Text> timerText;  // may be absent: the label is then only kept here
    float countdown = 0;
    bool adShown = false;
    std::string label;  // "Ad in: Ns"

    void Start() override;
    void Update() override;

private:
    void ChoosePeriod();
    void UpdateLabel();
    void ShowAd();
    void ResetTimer();
};
