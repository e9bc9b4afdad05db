/*
 * Builds an immutable Prefab and files it in Resources, where a later one of the same name
 * replaces it.
 */
#include "engine/Prefab.h"

#include "engine/Resources.h"

namespace engine {

PrefabRef RegisterPrefab(std::string name, std::function<void(GameObject& root)> build) {
    // Copies name here, since the next line moves it into the registry key.
    auto prefab = std::make_shared<const Prefab>(Prefab{name, std::move(build)});
    Resources::Register<const Prefab>(std::move(name), prefab);
    return prefab;
}

}  // namespace engine
