// GameObject: a named, tagged node of the scene with a Transform and components.
//
// The runtime owns every object; game code creates them with GameObject::Create or
// Instantiate and removes them with Destroy, which takes effect at the end of the frame.
// Each object has a stable integer id: the same scene object gets the same id in every
// run, so saved data can be keyed by it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

// Tags engine/ sets and reads: a new object carries kUntaggedTag; Camera::main() picks the
// active camera whose object carries kMainCameraTag, for drawing and for pointer rays.
inline constexpr std::string_view kUntaggedTag = "Untagged";
inline constexpr std::string_view kMainCameraTag = "MainCamera";

class Runtime;

class GameObject final : public Object {
public:
    std::string name;
    std::string tag{kUntaggedTag};
    int layer = 0;

    // Creates an object in the running runtime, as a child of `parent` when given.
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    Transform& transform() const { return *transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Some updates set the value it already has every frame: that returns at once.
    void SetActive(bool active) {
        if (active != activeSelf_) ChangeActive(active);
    }
    bool CompareTag(std::string_view t) const { return tag == t; }
    int GetInstanceID() const { return instanceId_; }
    bool persistent() const { return persistent_; }  // survives scene loads
    Runtime& runtime() const { return *runtime_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Active objects only, in creation order.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Called by Transform when the parent changes.
    void OnParentChanged();
    int RootIndex() const;

    ~GameObject() override;

private:
    void ChangeActive(bool active);
    friend class Runtime;
    explicit GameObject(Runtime& runtime, std::string name);
    void AttachComponent(std::unique_ptr<Component> c);

    // Answers of GetComponent for classes that others derive from, which need a cast to
    // find. A remembered answer is checked against the component still at its index
    // (removal shifts or replaces it); adding a component forgets them all.
    static constexpr std::uint32_t kNoComponent = ~0u;
    struct Lookup {
        ComponentTypeId type = nullptr;
        std::uint32_t index = kNoComponent;
        ObjectHandle handle;
        void* found = nullptr;  // the component, already cast to the asked-for class
    };
    const Lookup* RememberedLookup(ComponentTypeId type) const;
    void RememberLookup(ComponentTypeId type, std::size_t index, void* found) const;

    Runtime* runtime_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<Lookup> lookups_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyQueued_ = false;
    int instanceId_ = 0;
    std::size_t slot_ = 0;  // index in the runtime's object list
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->typeId_ = TypeIdOf<T>();
    if constexpr (std::is_base_of_v<Behaviour, T>) c->passes_ = OverriddenPasses<T>();
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
}

// A component of a final class has exactly that class, so its type id alone tells. Any
// other class is found with a cast, in component order, and the answer remembered.
template <class T>
T* GameObject::GetComponent() const {
    const ComponentTypeId id = TypeIdOf<T>();
    if constexpr (std::is_final_v<T>) {
        for (const auto& c : components_)
            if (c->typeId_ == id) return static_cast<T*>(c.get());
        return nullptr;
    } else {
        if (const Lookup* known = RememberedLookup(id)) return static_cast<T*>(known->found);
        for (std::size_t i = 0; i < components_.size(); ++i) {
            if (auto* t = dynamic_cast<T*>(components_[i].get())) {
                RememberLookup(id, i, t);
                return t;
            }
        }
        RememberLookup(id, kNoComponent, nullptr);
        return nullptr;
    }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    if constexpr (std::is_final_v<T>) {
        const ComponentTypeId id = TypeIdOf<T>();
        for (const auto& c : components_)
            if (c->typeId_ == id) out.push_back(static_cast<T*>(c.get()));
    } else {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->children()) {
        auto sub = child->gameObject().GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

}  // namespace engine
