// The runtime: owns every object, runs the frame loop, keeps the clock, routines,
// delayed calls, tweens, scenes and the systems (physics, navigation) plugged into it.
//
// Frame order, each Tick:
//   1. Start on behaviours enabled since the last frame
//   2. fixed steps of 0.02 s game time from an accumulator: FixedUpdate, then the
//      systems' fixed step (physics and its contact callbacks)
//   3. the systems' pre-update (taps on objects become OnMouseDown), then Update
//   4. routines and delayed calls whose wait is over
//   5. LateUpdate, then tweens and the systems' late step
//   6. end of frame: destroys that are due, then a pending scene load
// Awake and OnEnable run at creation; objects built together (a scene, a prefab copy)
// are woken together once all of them exist.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Prefab.h"
#include "engine/Rendering.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace engine {

class TweenManager;

// A subsystem plugged into the frame loop. Every hook is optional.
class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    virtual void OnBeforeUpdate() {}  // input is in; behaviours have not updated yet
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnLateUpdate(float /*dt*/) {}
    virtual void OnObjectDestroyed(GameObject&) {}
    virtual void OnObjectActivated(GameObject&) {}  // became active in the hierarchy
    virtual void OnSceneLoaded() {}
    virtual void OnEndOfFrame() {}
};

struct RuntimeConfig {
    std::uint32_t seed = 1;
    float frameStep = 1.f / 60.f;  // headless frame length
    float fixedDeltaTime = 0.02f;
};

class Runtime {
public:
    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();

    // --- Frame loop
    void Tick(float realDeltaSeconds);
    void Step(int frames = 1);       // headless frames of config.frameStep
    void RunFor(double seconds);     // headless, whole frames until that much real time passed
    // Runs headless frames until `done` holds or `maxSeconds` of real time passed.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);
    const RuntimeConfig& config() const { return config_; }
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }

    // --- Objects
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    // A copy of the prefab kept inactive and across scenes, made on first use, for
    // reading the settings of a template's components without placing it.
    GameObject* PrefabTemplate(const Prefab& prefab);
    void Destroy(GameObject* obj, float delay = 0.f);
    void Destroy(Component* component, float delay = 0.f);
    void DontDestroyOnLoad(GameObject* obj);
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    GameObject* FindById(int instanceId) const;
    // Every live object that was given a Camera, in the order of the object list (the
    // order a search of every object meets them in). A few, so finding the main camera
    // each frame costs nothing like a walk over every object.
    const std::vector<GameObject*>& CameraObjects();
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Every live object, in creation order.
    std::vector<GameObject*> Objects() const;
    std::vector<GameObject*> RootObjects() const;
    std::size_t ObjectCount() const { return liveObjects_; }

    // Creation batch: objects made while one is open are woken when the last one closes.
    class CreationBatch {
    public:
        explicit CreationBatch(Runtime& rt);
        ~CreationBatch();
        CreationBatch(const CreationBatch&) = delete;
        CreationBatch& operator=(const CreationBatch&) = delete;

    private:
        Runtime& rt_;
    };

    // --- Scenes
    void RegisterScene(SceneDefinition scene);
    const std::vector<SceneDefinition>& sceneDefinitions() const { return scenes_; }
    const SceneDefinition* FindScene(std::string_view name) const;
    const SceneDefinition* FindScene(int buildIndex) const;
    void LoadScene(std::string_view name);   // at the end of the frame
    void LoadScene(int buildIndex);
    bool LoadSceneNow(std::string_view name); // start-up only: builds before the first frame
    const Scene& activeScene() const { return activeScene_; }
    void AddSceneLoadedListener(std::function<void(const Scene&)> listener);

    // --- Routines, delayed calls, tweens, systems
    RoutineScheduler& routines() { return routines_; }
    TweenManager& tweens() { return *tweens_; }
    template <class T>
    T& AddSystem(std::unique_ptr<T> system);
    template <class T>
    T* GetSystem() const;

    // --- Application
    RenderSettings& renderSettings() { return renderSettings_; }
    InputState& input() { return input_; }
    ApplicationState& app() { return app_; }
    const ApplicationState& app() const { return app_; }
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);
    void NotifyQuit();
    void NotifyLowMemory();
    void AddLowMemoryListener(std::function<void()> listener);

    // --- Used by GameObject and Behaviour
    void SetActive(GameObject& obj, bool active);
    void RefreshActivation(GameObject& obj);
    void OnComponentAdded(GameObject& owner, Component& c);
    void SetBehaviourEnabled(Behaviour& b, bool enabled);
    void ScheduleInvoke(Behaviour& b, const std::string& method, float delay, float repeatRate);
    void CancelInvokes(const Behaviour& b, const std::string* method);
    bool IsInvoking(const Behaviour& b, const std::string* method) const;
    int RootIndexOf(const GameObject& obj) const;
    // Moves on whenever a component is added or removed, an object goes or one changes
    // parent: what was found by walking the tree still holds while it stays the same.
    std::uint64_t treeVersion() const { return treeVersion_; }
    void TreeChanged() { ++treeVersion_; }

private:
    enum ListIndex : std::size_t { kAllList, kFixedList, kUpdateList, kLateList, kListCount };
    struct InvokeEntry {
        Behaviour* owner;
        std::string method;
        double due;
        float repeatRate;  // <= 0: once
        bool cancelled = false;
    };
    struct DestroyEntry {
        ObjectHandle target;
        double due;
    };

    void RunStarts();
    void RunFixedSteps();
    void RunUpdates();
    void RunInvokes();
    void RunLateUpdates();
    void EndOfFrame();
    void ProcessDestroys(bool all);
    void DestroyNow(GameObject& obj);
    void DestroyComponentNow(Component& c);
    void Awaken(Behaviour& b);
    void Enable(Behaviour& b);
    void Disable(Behaviour& b);
    void ShutDownBehaviour(Behaviour& b);
    void ListBehaviour(Behaviour& b);
    void Unlist(Behaviour& b, ListIndex list);
    void UnlistEverywhere(Behaviour& b);
    void Started(Behaviour& b);
    void CompactLists();
    void RefreshActiveAndEnabled(GameObject& go);
    void SetActiveAndEnabled(Behaviour& b, bool on);
    void PerformSceneLoad(const SceneDefinition& scene);
    void CloseBatch();
    int AssignObjectId(const GameObject* parent, std::string_view name);
    template <class F>
    void ForEachAwakeBehaviour(F&& f);

    RuntimeConfig config_;
    TimeState time_;
    ApplicationState app_;
    RenderSettings renderSettings_;
    InputState input_;
    double fixedAccumulator_ = 0;

    std::vector<std::unique_ptr<GameObject>> objects_;  // null where destroyed, compacted at frame end
    std::size_t liveObjects_ = 0;
    // Behaviour lists in creation order (the update order), null where one left until
    // the end of the frame: every behaviour, then those each pass calls.
    // Behaviours not started yet stay in the update pass's list, which starts them.
    std::vector<Behaviour*> lists_[kListCount];
    // Beside each list, whether its behaviour is active and enabled: a pass skips the
    // sleeping ones without reaching into their memory.
    std::vector<std::uint8_t> awake_[kListCount];
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<std::vector<Behaviour*>> batches_;      // open creation batches
    std::vector<DestroyEntry> destroyQueue_;
    std::vector<InvokeEntry> invokes_;
    bool listsDirty_ = false;
    std::uint64_t treeVersion_ = 1;

    std::unordered_map<std::uint64_t, std::uint32_t> ordinals_;  // (parent key, name) -> next ordinal
    std::unordered_set<int> usedIds_;
    std::unordered_map<int, GameObject*> byId_;
    std::vector<ObjectHandle> cameraOwners_;      // may hold gone objects, dropped when next read
    std::vector<GameObject*> cameraObjects_;      // the live ones, as CameraObjects last gave them
    bool cameraOwnersSorted_ = true;
    std::uint32_t sceneKey_ = 0;

    std::map<std::string, Ref<GameObject>, std::less<>> templates_;  // by prefab name
    Ref<GameObject> templateRoot_;
    std::vector<SceneDefinition> scenes_;
    Scene activeScene_;
    std::optional<std::string> pendingScene_;
    std::vector<std::function<void(const Scene&)>> sceneLoaded_;
    std::vector<std::function<void()>> lowMemoryListeners_;

    RoutineScheduler routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::vector<std::pair<std::type_index, std::unique_ptr<RuntimeSystem>>> systems_;

    static Runtime* current_;
};

template <class T>
T* Runtime::FindObjectOfType(bool includeInactive) const {
    for (const auto& obj : objects_) {
        if (!obj || obj->destroyQueued_) continue;
        if (!includeInactive && !obj->activeInHierarchy()) continue;
        if (T* t = obj->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Runtime::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& obj : objects_) {
        if (!obj || obj->destroyQueued_) continue;
        if (!includeInactive && !obj->activeInHierarchy()) continue;
        for (T* t : obj->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

template <class T>
T& Runtime::AddSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.emplace_back(std::type_index(typeid(T)), std::move(system));
    return ref;
}

template <class T>
T* Runtime::GetSystem() const {
    for (const auto& [type, sys] : systems_)
        if (type == std::type_index(typeid(T))) return static_cast<T*>(sys.get());
    return nullptr;
}

// Free functions acting on the running runtime, so game code can create and destroy
// objects without holding the runtime.
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
void Destroy(GameObject* obj, float delay = 0.f);
void Destroy(Component* component, float delay = 0.f);
void DontDestroyOnLoad(GameObject* obj);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Runtime::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Runtime::Current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace engine
