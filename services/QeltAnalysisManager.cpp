#include "services/QeltAnalysisManager.h"

#include "engine/Log.h"

QeltAnalysisManager* QeltAnalysisManager::Instance = nullptr;

void QeltAnalysisManager::Awake() { Instance = this; }

void QeltAnalysisManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void QeltAnalysisManager::CustomEvent(const std::string& text) {
    sentEvents.push_back(text);
    engine::Debug::Log("Analytics event: " + text);
}
