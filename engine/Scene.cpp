/*
 * Each call fetches the current Runtime anew and forwards to it, so SceneManager holds no state
 * itself.
 */
#include "engine/Scene.h"

#include "engine/Runtime.h"

namespace engine {

void SceneManager::LoadScene(std::string_view name) { Runtime::Current().LoadScene(name); }
void SceneManager::LoadScene(int buildIndex) { Runtime::Current().LoadScene(buildIndex); }
Scene SceneManager::GetActiveScene() { return Runtime::Current().activeScene(); }

}  // namespace engine
