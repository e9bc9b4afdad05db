// The ball-toss level's timer and the game-over scene's score. When the time runs out
// the scene with the next build index (the game-over scene) is loaded; there the
// ScoreAbsorber takes the final score from the keeper and removes it.
#pragma once

#include "engine/GameObject.h"
#include "engine/UI.h"

class LevelManager : public engine::Behaviour {
public:
    float timeTillNextLevel = 0.f;  // seconds; 0 or below: the level never ends by time

    void Update() override;
    void LoadNextScene();
    void LoadPreviousScene();
};

class TimeRemainingDisplay : public engine::Behaviour {
public:
    engine::Ref<engine::Text> text;
    engine::Ref<LevelManager> levelManager;

    void Update() override;
};

class ScoreAbsorber : public engine::Behaviour {
public:
    int score = 0;

    void Start() override;
};

class GameOverScoreDisplay : public engine::Behaviour {
public:
    engine::Ref<ScoreAbsorber> scoreAbsorber;
    engine::Ref<engine::Text> text;

    void Update() override;
};
