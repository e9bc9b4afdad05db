/*
 * Feeds scaled frame time into the wait and loads the menu once it ends.
 */
#include "progression/splshscene.h"

#include "engine/Scene.h"
#include "engine/Time.h"
#include "progression/SceneNames.h"

void splshscene::Update() {
    if (wait.Advance(engine::Time::deltaTime())) engine::SceneManager::LoadScene(SceneNames::kMenuIndex);
}
