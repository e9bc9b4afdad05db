// Process-wide registry of named assets: prefabs, textures, clips, settings objects.
// Content registers what it provides at start-up; game code loads by name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace engine {

class Resources {
public:
    template <class T>
    static void Register(std::string name, std::shared_ptr<T> asset) {
        Table()[Key{std::type_index(typeid(T)), std::move(name)}] = std::shared_ptr<const void>(std::move(asset));
    }
    // Null when nothing of that type was registered under the name.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view name) {
        auto& t = Table();
        // typeid ignores const, so a const and a mutable registration share a key.
        auto it = t.find(Key{std::type_index(typeid(T)), std::string(name)});
        if (it == t.end()) return nullptr;
        return std::const_pointer_cast<T>(std::static_pointer_cast<const T>(it->second));
    }
    static void Clear() { Table().clear(); }

private:
    using Key = std::pair<std::type_index, std::string>;
    static std::map<Key, std::shared_ptr<const void>>& Table() {
        static std::map<Key, std::shared_ptr<const void>> table;
        return table;
    }
};

}  // namespace engine
