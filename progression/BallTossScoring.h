// Scoring in the ball-toss mini-game. A hoop is two trigger volumes: the upper one
// tells the lower one which ball to expect, so a ball scores only by passing the upper
// volume first and then the lower one. A target scores on every hit. The running
// score lives in the ScoreKeeper, which survives the change to the game-over scene.
#pragma once

#include <string>

#include "engine/Colliders.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

class ScoreKeeper : public engine::Behaviour {
public:
    int score = 0;

    void Start() override;
    // Adds to the score and plays the keeper's sound.
    void IncrementScore(int amount);
    // The keeper of the running scene, or null.
    static ScoreKeeper* Find();
};

class DetectScoring : public engine::Behaviour {
public:
    int scorePerHit = 1;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

class SecondaryTrigger : public engine::Behaviour {
public:
    engine::Ref<engine::Collider> expectedCollider;

    void OnTriggerEnter(engine::Collider& other) override;
};

class PrimaryTrigger : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

class ScoreDisplay : public engine::Behaviour {
public:
    engine::Ref<ScoreKeeper> scoreKeeper;
    engine::Ref<engine::Text> text;

    void Update() override;
};

// "Score: " followed by the score, the text both score displays show.
std::string ScoreText(int score);
