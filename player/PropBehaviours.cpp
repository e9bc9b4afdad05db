/*
 * Runs three independent prop effects, each of which keeps its own state.
 */
#include "player/PropBehaviours.h"

#include "engine/Time.h"

void Rotate::Start() { angle = transform().eulerAngles(); }

void Rotate::Update() {
    // Scaled by frame time: a frame of 0.02 s adds 2 degrees at any frame rate.
    angle.y += kDegreesPerSecond * engine::Time::deltaTime();
    transform().SetEulerAngles(angle);
}

void PlaySoundOnUse::PlayClip() {
    if (clip) engine::AudioSource::PlayClipAtPoint(clip, transform().position(), volume);
}

void TriggerAnimation::SetTrigger() {
    if (!animator) return;
    animator->enabled = true;
    animator->SetTrigger(triggerName);
}
