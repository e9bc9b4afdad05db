/*
 * Collisions and trigger passes look up the ScoreKeeper at the moment of the hit and add to its
 * score, which the display turns into text in its update; with no keeper in the scene a hit adds
 * nothing.
 */
#include "progression/BallTossScoring.h"

#include "engine/Audio.h"
#include "engine/Runtime.h"

using namespace engine;

void ScoreKeeper::Start() { DontDestroyOnLoad(&gameObject()); }

void ScoreKeeper::IncrementScore(int amount) {
    score += amount;
    if (auto* source = GetComponent<AudioSource>()) source->Play();
}

ScoreKeeper* ScoreKeeper::Find() { return Runtime::Current().FindObjectOfType<ScoreKeeper>(); }

void DetectScoring::OnCollisionEnter(const Collision&) {
    if (ScoreKeeper* keeper = ScoreKeeper::Find()) keeper->IncrementScore(scorePerHit);
}

void SecondaryTrigger::OnTriggerEnter(Collider& other) {
    if (expectedCollider.get() != &other) return;
    // One pass through the hoop scores once: a ball bouncing about in the lower volume
    // must come through the upper one again.
    expectedCollider = nullptr;
    if (ScoreKeeper* keeper = ScoreKeeper::Find()) keeper->IncrementScore(1);
}

void PrimaryTrigger::OnTriggerEnter(Collider& other) {
    for (std::size_t i = 0; i < transform().childCount(); ++i) {
        if (auto* lower = transform().GetChild(i)->gameObject().GetComponent<SecondaryTrigger>()) {
            // One collider is remembered at a time: if ball B enters here before ball A reaches
            // the lower volume, B replaces A and the lower volume ignores A.
            lower->expectedCollider = &other;
            return;
        }
    }
}

std::string ScoreText(int score) { return "Score: " + std::to_string(score); }

void ScoreDisplay::Update() {
    if (text && scoreKeeper) text->text = ScoreText(scoreKeeper->score);
}
