/*
 * Holds the parts of GameObject, Component and Behaviour that need the full Runtime, and most of
 * them forward to it. What is handled here is component ownership and a small cache of
 * GetComponent answers. The header's template asks RememberedLookup first, scans the components on
 * a miss and stores the result, a failed search included, through RememberLookup.
 */
#include "engine/GameObject.h"

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace engine {

GameObject::GameObject(Runtime& runtime, std::string n) : name(std::move(n)), runtime_(&runtime) {}

// Popped by hand because std::vector does not promise the order in which it destroys its elements.
GameObject::~GameObject() {
    // Last added goes first; the Transform, added first, goes last.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Runtime::Current().CreateObject(std::move(name), parent);
}

// The component is stored and the cache cleared before the runtime is told, so a lookup made
// during that call already finds it. Clearing matters most for remembered failures, which the new
// component may now satisfy.
void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    components_.push_back(std::move(c));
    lookups_.clear();
    if (!transform_) {
        transform_ = dynamic_cast<Transform*>(&ref);
        if (transform_) ref.typeId_ = TypeIdOf<Transform>();
    }
    runtime_->OnComponentAdded(*this, ref);
}

// If the component remembered at index 3 shifts to 2 because an earlier one was removed, the
// handle at 3 no longer matches; the entry is dropped and the caller scans again. The returned
// pointer points into lookups_, so it must be used before the cache changes.
const GameObject::Lookup* GameObject::RememberedLookup(ComponentTypeId type) const {
    for (std::size_t i = 0; i < lookups_.size(); ++i) {
        const Lookup& l = lookups_[i];
        if (l.type != type) continue;
        if (l.index == kNoComponent) return &l;  // removing components never adds a match
        if (l.index < components_.size() && components_[l.index]->handle() == l.handle) return &l;
        lookups_.erase(lookups_.begin() + static_cast<std::ptrdiff_t>(i));  // that component moved or went
        return nullptr;
    }
    return nullptr;
}

// Appends without looking for an existing entry, so call it only after RememberedLookup has
// missed. With kNoComponent the defaults stay, which records that nothing matches.
void GameObject::RememberLookup(ComponentTypeId type, std::size_t index, void* found) const {
    Lookup l;
    l.type = type;
    if (index != kNoComponent) {
        l.index = static_cast<std::uint32_t>(index);
        l.handle = components_[index]->handle();
        l.found = found;
    }
    lookups_.push_back(l);
}

void GameObject::ChangeActive(bool active) { runtime_->SetActive(*this, active); }

void GameObject::OnParentChanged() {
    runtime_->TreeChanged();
    runtime_->RefreshActivation(*this);
}

int GameObject::RootIndex() const { return runtime_->RootIndexOf(*this); }

GameObject* GameObject::Find(std::string_view n) { return Runtime::Current().Find(n); }
GameObject* GameObject::FindWithTag(std::string_view t) { return Runtime::Current().FindWithTag(t); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    return Runtime::Current().FindAllWithTag(t);
}

// ---------------------------------------------------------------- Component and Behaviour

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }
const std::string& Component::tag() const { return owner_->tag; }
bool Component::CompareTag(std::string_view t) const { return owner_->tag == t; }

void Behaviour::SetEnabled(bool value) { gameObject().runtime().SetBehaviourEnabled(*this, value); }

// Refusal gives an empty handle. Only destruction and the object's activity are checked, not the
// behaviour's own enabled flag.
RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    if (destroyed_ || !gameObject().activeInHierarchy()) {
        Debug::LogWarning("Coroutine couldn't be started because the game object '" + name() +
                          "' is inactive!");
        return {};
    }
    return gameObject().runtime().routines().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) { gameObject().runtime().routines().Stop(handle); }
void Behaviour::StopAllCoroutines() { gameObject().runtime().routines().StopAll(this); }

void Behaviour::Invoke(const std::string& method, float delay) {
    // A repeat rate of 0 means a single call, which is why InvokeRepeating turns it away.
    gameObject().runtime().ScheduleInvoke(*this, method, delay, 0.f);
}

void Behaviour::InvokeRepeating(const std::string& method, float delay, float repeatRate) {
    if (repeatRate <= 0.f) {
        Debug::LogError("InvokeRepeating: repeat rate of '" + method + "' must be above 0");
        return;
    }
    gameObject().runtime().ScheduleInvoke(*this, method, delay, repeatRate);
}

// A pointer to the name selects that method's calls; nullptr stands for all of this behaviour's
// calls, here and in IsInvoking.
void Behaviour::CancelInvoke(const std::string& method) { gameObject().runtime().CancelInvokes(*this, &method); }
void Behaviour::CancelInvoke() { gameObject().runtime().CancelInvokes(*this, nullptr); }
bool Behaviour::IsInvoking(const std::string& method) const {
    return gameObject().runtime().IsInvoking(*this, &method);
}
bool Behaviour::IsInvoking() const { return gameObject().runtime().IsInvoking(*this, nullptr); }

// Returns false when no member is registered under the name. The iterator is not touched after the
// call, since the map may have changed by then.
bool Behaviour::CallByName(const std::string& method) {
    auto it = invokables_.find(method);
    if (it == invokables_.end()) return false;
    const auto fn = it->second;  // the call may register or replace members
    (*fn)();
    return true;
}

}  // namespace engine
