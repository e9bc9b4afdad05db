/*
 * A countdown falls by the frame time and loads the next scene by build index when it runs out; in
 * the scene after it, the absorber copies the score out of the surviving keeper.
 */
#include "progression/BallTossTimer.h"

#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "progression/BallTossScoring.h"

using namespace engine;

void LevelManager::Update() {
    if (timeTillNextLevel <= 0.f) return;
    timeTillNextLevel -= Time::deltaTime();
    // Reaching exactly 0 ends the level too; otherwise a level could stop at 0 for good.
    if (timeTillNextLevel <= 0.f) LoadNextScene();
}

void LevelManager::LoadNextScene() {
    Runtime& rt = Runtime::Current();
    rt.LoadScene(rt.activeScene().buildIndex + 1);
    Debug::Log("Load Next Scene");
}

void LevelManager::LoadPreviousScene() {
    Runtime& rt = Runtime::Current();
    rt.LoadScene(rt.activeScene().buildIndex - 1);
}

void TimeRemainingDisplay::Update() {
    if (!text || !levelManager) return;
    // Halves go to the even second (the default rounding mode).
    const int seconds = static_cast<int>(std::nearbyint(levelManager->timeTillNextLevel));
    // So 2.5 seconds left shows 2, while 3.5 shows 4.
    text->text = "Time Remaining: " + std::to_string(seconds);
}

void ScoreAbsorber::Start() {
    score = 1;
    // The 1 stays only when no keeper is found. The keeper outlives scene changes, so it is
    // destroyed here lest it linger beside the next game's keeper.
    if (ScoreKeeper* keeper = ScoreKeeper::Find()) {
        score = keeper->score;
        Destroy(&keeper->gameObject());
    }
}

void GameOverScoreDisplay::Update() {
    if (text && scoreAbsorber) text->text = ScoreText(scoreAbsorber->score);
}
