// Scenes: named builders with build indices. A load takes effect at the end of the
// frame: every object not marked to survive is destroyed, then the new scene is built
// and woken as a whole.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;

struct SceneDefinition {
    std::string name;
    int buildIndex = -1;
    std::function<void(Runtime&)> build;
    std::vector<std::string> aliases;  // other names that load the same scene
};

struct Scene {
    std::string name;
    int buildIndex = -1;
    bool IsValid() const { return buildIndex >= 0; }
};

// Static view of the running runtime's scene management.
struct SceneManager {
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    static Scene GetActiveScene();
};

}  // namespace engine
