/*
 * Runs the dialog as a small state machine: Open stores the time scale and stops time, and Rate or
 * Later leads to Close, which puts it back. ReviewPrompt is separate and only calls its listeners.
 */
#include "services/RatingDialog.h"

#include "engine/Application.h"
#include "engine/Time.h"
#include "services/AdConstants.h"

namespace {
constexpr int kGoodRating = 3;  // from this many stars the store page opens
}

void RatingDialog::Open() {
    // A second Open would store the frozen scale of 0, and Close would then leave the game
    // stopped.
    if (open_) return;
    open_ = true;
    stars_ = 0;
    savedTimeScale_ = engine::Time::timeScale();
    engine::Time::SetTimeScale(0.f);
}

void RatingDialog::ChooseStar(int star) {
    if (open_ && star >= 1 && star <= 5) stars_ = star;
}

bool RatingDialog::Rate() {
    if (!canRate()) return false;
    if (stars_ >= kGoodRating) {
        if (!storePage.empty()) engine::Application::OpenURL(storePage);
        AdConstants::userHasRatedApp();
    }
    Close();
    return true;
}

void RatingDialog::Later() {
    if (open_) Close();
}

void RatingDialog::Close() {
    open_ = false;
    engine::Time::SetTimeScale(savedTimeScale_);
}

std::vector<std::function<void()>>& ReviewPrompt::reviewDialogMethod() {
    static std::vector<std::function<void()>> listeners;
    return listeners;
}

void ReviewPrompt::PromptRateMenu() {
    if (!AdConstants::shouldDisplayRateMenu()) return;
    for (auto& listener : reviewDialogMethod())
        if (listener) listener();
}
