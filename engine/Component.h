// Components and behaviours: the parts of a GameObject.
//
// A Behaviour is game logic with the engine's lifecycle: Awake when its object first
// becomes active, OnEnable/OnDisable as it is switched, Start before its first Update,
// then FixedUpdate, Update and LateUpdate each frame in the runtime's order, and
// OnDestroy when it goes. It can run routines and delayed calls by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Runtime;

// A number per class, for finding components without a run-time cast: the address of
// a variable made once for each class.
using ComponentTypeId = const void*;
template <class T>
struct ComponentTypeTag {
    static inline const char id = 0;
};
template <class T>
ComponentTypeId TypeIdOf() {
    return &ComponentTypeTag<std::remove_cv_t<T>>::id;
}

class Component : public Object {
public:
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    int GetInstanceID() const { return instanceId_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* owner_ = nullptr;
    ComponentTypeId typeId_ = nullptr;  // the exact class it was added as
    int instanceId_ = 0;
};

// The runtime's per-frame passes a behaviour can take part in. Each pass walks only the
// behaviours whose class overrides its hook.
enum BehaviourPass : std::uint8_t {
    kFixedUpdatePass = 1,
    kUpdatePass = 2,
    kLateUpdatePass = 4,
    kEveryPass = kFixedUpdatePass | kUpdatePass | kLateUpdatePass,
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Kept by the runtime as the object is (de)activated and the behaviour switched.
    bool isActiveAndEnabled() const { return activeAndEnabled_; }

    // Lifecycle, in the runtime's frame order.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics contacts, delivered to the behaviours of both objects after the step.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    // A tap (or click) that began on this object's collider, outside the HUD.
    virtual void OnMouseDown() {}

    // Application notifications from the front end.
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}
    virtual void OnLowMemory() {}

    // Routines. Starting one on an inactive object logs a warning and does nothing.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Delayed calls by name, in game time, to members registered with RegisterInvoke.
    void Invoke(const std::string& method, float delay);
    void InvokeRepeating(const std::string& method, float delay, float repeatRate);
    void CancelInvoke(const std::string& method);
    void CancelInvoke();
    bool IsInvoking(const std::string& method) const;
    bool IsInvoking() const;

    // Runs a registered member now; false when no member has that name.
    bool CallByName(const std::string& method);

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

protected:
    Behaviour() = default;

    template <class T>
    void RegisterInvoke(const std::string& method, void (T::*fn)()) {
        T* self = static_cast<T*>(this);
        RegisterInvoke(method, [self, fn] { (self->*fn)(); });
    }
    void RegisterInvoke(const std::string& method, std::function<void()> fn) {
        invokables_[method] = std::make_shared<const std::function<void()>>(std::move(fn));
    }

private:
    friend class GameObject;
    friend class Runtime;
    // Shared, so a call keeps its member alive for as long as it runs without copying it.
    std::map<std::string, std::shared_ptr<const std::function<void()>>, std::less<>> invokables_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable is owed
    bool pendingAwake_ = false;  // waiting for the creation batch to finish
    bool destroyed_ = false;
    bool activeAndEnabled_ = false;
    std::uint8_t passes_ = kEveryPass;  // the passes its class overrides a hook of
    // Index in each of the runtime's behaviour lists (every behaviour, then one per
    // pass), or kNotListed.
    static constexpr std::size_t kNotListed = ~std::size_t(0);
    std::size_t listSlots_[4] = {kNotListed, kNotListed, kNotListed, kNotListed};
};

// The passes a class of behaviour overrides a hook of: a hook it leaves as Behaviour's
// has Behaviour's own member type.
template <class T>
constexpr std::uint8_t OverriddenPasses() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        using Hook = void (Behaviour::*)();
        return std::uint8_t((std::is_same_v<decltype(&T::FixedUpdate), Hook> ? 0 : kFixedUpdatePass) |
                            (std::is_same_v<decltype(&T::Update), Hook> ? 0 : kUpdatePass) |
                            (std::is_same_v<decltype(&T::LateUpdate), Hook> ? 0 : kLateUpdatePass));
    }
}

}  // namespace engine
