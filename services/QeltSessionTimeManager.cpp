/*
 * Walks a table of minute marks in order, with currentThresholdIndex at the next one to pass.
 * Awake builds the table, Update sets the pace, and Sample compares the clock with that one mark,
 * reports it and moves on. Once the table is used up, startSession goes false and sampling ends.
 */
#include "services/QeltSessionTimeManager.h"

#include <cmath>
#include <exception>

#include "core/SavedKeys.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "services/QeltAnalysisManager.h"

void QeltSessionTimeManager::Awake() {
    sessionThresholds.clear();
    sessionThresholds.push_back({2, SessionThreshold::Session_2_Minutes});
    int next = static_cast<int>(SessionThreshold::Session_5_Minutes);
    // The bound on next keeps the cast inside the enum. A maximum of 50 gives the ten marks 5 to
    // 50, the last being Session_50_Plus; a maximum of 60 adds no more.
    for (int i = 2; i <= maxSessionThreshold && next <= static_cast<int>(SessionThreshold::Session_50_Plus); ++i)
        if (i % 5 == 0) sessionThresholds.push_back({i, static_cast<SessionThreshold>(next++)});
    startSession = true;
}

void QeltSessionTimeManager::Update() {
    if (!startSession) return;
    const double now = engine::Time::realtimeSinceStartup();
    if (sessionTimeMethod == SessionTimeMethods::Routine) {
        if (now < nextSample_) return;
        // Counted from now, not from the last due time, so a long stall is followed by one sample
        // and not a burst.
        nextSample_ = now + 1.0;
    }
    Sample();
}

void QeltSessionTimeManager::Sample() {
    sessionTime = std::floor(engine::Time::realtimeSinceStartup());
    sessionMinutes = std::floor(sessionTime / 60.f);
    sessionSeconds = std::floor(std::fmod(sessionTime, 60.f));
    if (currentThresholdIndex >= static_cast<int>(sessionThresholds.size())) {
        startSession = false;
        return;
    }
    SessionThresholdProperity& t = sessionThresholds[static_cast<std::size_t>(currentThresholdIndex)];
    // At most one mark passes per sample. If the clock jumps to 11 minutes at the start, marks 2,
    // 5 and 10 go out in three successive samples.
    if (sessionMinutes < static_cast<float>(t.SessionThreshold)) return;
    t.isDone = true;
    SendAnalytics(ToString(t.thresholdsState));
    ++currentThresholdIndex;
    // The index now equals the number of marks passed, and a shorter run does not lower the saved
    // best.
    if (currentThresholdIndex > engine::SavedState::GetInt(SavedKeys::kSessionMilestones, 0))
        engine::SavedState::SetInt(SavedKeys::kSessionMilestones, currentThresholdIndex);
}

void QeltSessionTimeManager::SendAnalytics(const std::string& eventName) {
    // Sample advances the index only after this returns, so an escaping exception would leave the
    // same mark to be reported again.
    try {
        if (QeltAnalysisManager::Instance) QeltAnalysisManager::Instance->AppEvent(eventName);
    } catch (const std::exception& e) {
        engine::Debug::LogError(e.what());
    }
}

const char* ToString(QeltSessionTimeManager::SessionThreshold t) {
    static constexpr const char* kNames[] = {"Session_2_Minutes",  "Session_5_Minutes",  "Session_10_Minutes",
                                             "Session_15_Minutes", "Session_20_Minutes", "Session_25_Minutes",
                                             "Session_30_Minutes", "Session_35_Minutes", "Session_40_Minutes",
                                             "Session_45_Minutes", "Session_50_Plus"};
    return kNames[static_cast<int>(t)];
}
