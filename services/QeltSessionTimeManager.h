// Session-length milestones: 2 minutes, then every 5 up to 50, each reported to analytics
// once a run as real time since the start passes it (time in the background counts).
// The most milestones a run reached is saved.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

class QeltSessionTimeManager : public engine::Behaviour {
public:
    enum class SessionTimeMethods { Routine = 0, EveryFrame = 1 };
    enum class SessionThreshold {
        Session_2_Minutes, Session_5_Minutes, Session_10_Minutes, Session_15_Minutes, Session_20_Minutes,
        Session_25_Minutes, Session_30_Minutes, Session_35_Minutes, Session_40_Minutes, Session_45_Minutes,
        Session_50_Plus
    };
    struct SessionThresholdProperity {
        int SessionThreshold;  // minutes
        QeltSessionTimeManager::SessionThreshold thresholdsState;
        bool isDone = false;
    };

    SessionTimeMethods sessionTimeMethod = SessionTimeMethods::Routine;
    bool startSession = false;
    float sessionTime = 0, sessionMinutes = 0, sessionSeconds = 0;
    int maxSessionThreshold = 50;
    std::vector<SessionThresholdProperity> sessionThresholds;
    int currentThresholdIndex = 0;

    void Awake() override;
    void Update() override;
    void SendAnalytics(const std::string& eventName);

private:
    void Sample();
    double nextSample_ = 0;
};

const char* ToString(QeltSessionTimeManager::SessionThreshold t);
