/*
 * Swaps the music from a coroutine and hides objects on request; the audio references are checked
 * after the delay, so they may be assigned during it.
 */
#include "progression/SceneBits.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

void ChangeAudioAfterTime::Start() { StartCoroutine(ChangeLater()); }

engine::Routine ChangeAudioAfterTime::ChangeLater() {
    co_await engine::WaitForSeconds(delay);
    if (!audioSource || !newAudioClip) {
        engine::Debug::LogWarning("AudioSource or newAudioClip is not assigned.");
        co_return;
    }
    audioSource->clip = newAudioClip;
    audioSource->Play();
}

void HideObject::Hide() { gameObject().SetActive(false); }
