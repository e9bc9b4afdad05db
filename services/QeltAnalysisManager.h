// The gateway to analytics. Events are kept in memory (tests read them) and logged.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

class QeltAnalysisManager : public engine::Behaviour {
public:
    static QeltAnalysisManager* Instance;
    std::vector<std::string> sentEvents;

    void Awake() override;
    void OnDestroy() override;
    void CustomEvent(const std::string& text);
};
