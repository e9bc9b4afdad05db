// Components and behaviours: the parts of a GameObject.
//
// A Behaviour is game logic with the engine's lifecycle: Awake when its object first
// becomes active, OnEnable/OnDisable as it is switched, Start before its first Update,
// then FixedUpdate, Update and LateUpdate each frame in the runtime's order, and
// OnDestroy when it goes. It can run routines and delayed calls by name.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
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

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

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
        invokables_[method] = [self, fn] { (self->*fn)(); };
    }
    void RegisterInvoke(const std::string& method, std::function<void()> fn) {
        invokables_[method] = std::move(fn);
    }

private:
    friend class Runtime;
    std::map<std::string, std::function<void()>, std::less<>> invokables_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable is owed
    bool pendingAwake_ = false;  // waiting for the creation batch to finish
    bool destroyed_ = false;
    std::size_t updateSlot_ = 0;  // index in the runtime's behaviour list
};

}  // namespace engine
