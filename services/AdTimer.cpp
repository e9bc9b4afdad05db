/*
 * Counts a period down by frame time, asks for an interstitial at zero, then pauses until a
 * delayed reset. Start registers ResetTimer under the name that Update later invokes, so the two
 * strings must match. Each reset chooses the period again, so a remote switch that changed
 * meanwhile counts from the next round.
 */
#include "services/AdTimer.h"

#include <cmath>

#include "content/Ads.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "services/AdController.h"
#include "services/RemoteKeys.h"

void AdTimer::Start() {
    RegisterInvoke("ResetTimer", &AdTimer::ResetTimer);
    ChoosePeriod();
    if (!AdController::RemoteBool(RemoteKeys::kTimer90) && !AdController::RemoteBool(RemoteKeys::kTimer120))
        engine::Debug::LogWarning("No valid timer configuration found. Defaulting to 90 seconds.");
    UpdateLabel();
}

void AdTimer::ChoosePeriod() {
    // The short period wins when both switches are on, and also when neither is.
    const bool longPeriod = !AdController::RemoteBool(RemoteKeys::kTimer90) && AdController::RemoteBool(RemoteKeys::kTimer120);
    countdown = static_cast<float>(longPeriod ? content::kAdTimerLongSeconds : content::kAdTimerShortSeconds);
}

void AdTimer::UpdateLabel() {
    // Rounded up, so 0.2 s left still reads 1s.
    label = "Ad in: " + std::to_string(static_cast<int>(std::ceil(countdown))) + "s";
    if (timerText) timerText->text = label;
}

void AdTimer::Update() {
    if (adShown) return;
    countdown -= engine::Time::deltaTime();
    if (countdown > 0) {
        UpdateLabel();
        return;
    }
    ShowAd();
    adShown = true;
    // The next request is therefore one second plus a full period away.
    Invoke("ResetTimer", 1.f);
}

// Asked for only under one of the period switches: before a fetch both read false.
void AdTimer::ShowAd() {
    if (AdController::instance) {
        if (AdController::RemoteBool(RemoteKeys::kTimer90) || AdController::RemoteBool(RemoteKeys::kTimer120))
            AdController::instance->ShowAd(AdType::INTERSTITIAL);
        AdController::instance->CustomFirebaseEvent(std::string("Showing_Ad_After___") +
                                                    (countdown <= 0 ? "Completed Timer"
                                                                    : std::to_string(static_cast<int>(std::ceil(countdown))) + " seconds"));
    }
}

void AdTimer::ResetTimer() {
    ChoosePeriod();
    adShown = false;
    UpdateLabel();
}
