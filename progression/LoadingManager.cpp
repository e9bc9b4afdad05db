/*
 * Advances the timed wait by each frame's delta and loads the gameplay scene once Advance returns
 * true.
 */
#include "progression/LoadingManager.h"

#include "engine/Scene.h"
#include "engine/Time.h"
#include "progression/SceneNames.h"

void LoadingManager::Update() {
    if (wait.Advance(engine::Time::deltaTime())) engine::SceneManager::LoadScene(SceneNames::kGameplay);
}

void LoadingManager::OnClickSound() {
    if (audioSource && audioClip) audioSource->PlayOneShot(audioClip);
}
