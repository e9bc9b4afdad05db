// Prefabs: named templates built in code. Instantiate runs the builder on a fresh
// object named "<name>(Clone)" and wakes the whole copy only once it is complete.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;

struct Prefab {
    std::string name;
    std::function<void(GameObject& root)> build;
};

using PrefabRef = std::shared_ptr<const Prefab>;

// Registers a prefab under its name in Resources and returns it.
PrefabRef RegisterPrefab(std::string name, std::function<void(GameObject& root)> build);

}  // namespace engine
