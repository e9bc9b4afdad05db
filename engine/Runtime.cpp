/*
 * Runs the game simulation: it owns the objects, advances the clocks frame by frame and decides
 * when each behaviour callback fires. Tick drives one frame through starts, fixed steps, updates,
 * delayed calls, routines, late updates and tweens, and EndOfFrame then carries out what the frame
 * only queued: destroys, list clean-up and a scene change. Passes walk index-based lists whose
 * slots stay put until EndOfFrame, so callbacks may create, destroy or disable behaviours while a
 * pass is running. New behaviours wake at once, or together when the outermost CreationBatch
 * closes. One runtime exists at a time, and the free functions at the end reach it through
 * current_.
 */
#include "engine/Runtime.h"

#include <algorithm>

#include "engine/Check.h"
#include "engine/Log.h"
#include "engine/PointerEvents.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/UI.h"

namespace engine {

Runtime* Runtime::current_ = nullptr;

namespace {

// FNV-1a: each byte is xored in before the multiply. Passing a returned hash back in as h chains
// several pieces into one value, as AssignObjectId does.
std::uint32_t Fnv(std::uint32_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 16777619u;
    }
    return h;
}

std::uint32_t HashText(std::string_view s) { return Fnv(2166136261u, s.data(), s.size()); }

// Lists parents before their descendants. DestroyNow relies on this order: walking the result
// backwards frees children first.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().children()) CollectSubtree(c->gameObject(), out);
}

}  // namespace

Runtime::Runtime(RuntimeConfig config) : config_(config), tweens_(std::make_unique<TweenManager>()) {
    ENGINE_CHECK(current_ == nullptr && "only one runtime at a time");
    // Set before the rest of the set-up so that code called from here on can already reach the
    // runtime through Current.
    current_ = this;
    time_.fixedDeltaTime = config_.fixedDeltaTime;
    Log::SetClock(time_.realtimeSinceStartup);  // the log holds repeats back by this clock, not the wall's
    app_.system = DetectSystemInfo();
    Random::InitState(config_.seed);
    sceneKey_ = HashText("");
    input_.uiHitTest = [](glm::vec2 p) { return UI::HitTest(p) != nullptr; };
    AddSystem(std::make_unique<PointerEvents>());
}

Runtime::~Runtime() {
    // Tear everything down with the usual callbacks, so singletons let go of their instances.
    // By index: OnDestroy may create objects, which grows the list.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i] && !objects_[i]->transform().parent()) DestroyNow(*objects_[i]);
    // Callbacks above may have queued more destroys. Passing true takes them whatever their due
    // time, since no later frame will come.
    ProcessDestroys(true);
    routines_.Clear();
    tweens_->Clear();
    // Systems go only after the destroys, because DestroyNow reports every object to them.
    // current_ is cleared last, so teardown callbacks can still use Runtime::Current and the free
    // functions.
    systems_.clear();
    objects_.clear();
    if (current_ == this) current_ = nullptr;
    Log::ClearClock();
}

Runtime& Runtime::Current() {
    ENGINE_CHECK(current_ != nullptr && "no runtime is running");
    return *current_;
}

Runtime* Runtime::TryCurrent() { return current_; }

// ---------------------------------------------------------------- frame loop

void Runtime::Tick(float realDeltaSeconds) {
    // A negative delta counts as zero, so the clocks never run backwards.
    const float real = std::max(0.f, realDeltaSeconds);
    time_.frameCount++;
    time_.realtimeSinceStartup += real;
    // Only the real-time clock takes the full delta; the others are capped. With a delta of 0.5, a
    // maximum of 0.1 and a time scale of 0.5, realtimeSinceStartup gains 0.5, unscaledTime 0.1 and
    // time 0.05.
    time_.unscaledDeltaTime = std::min(real, time_.maximumDeltaTime);
    time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
    time_.unscaledTime += time_.unscaledDeltaTime;
    time_.time += time_.deltaTime;
    Log::SetClock(time_.realtimeSinceStartup);

    // Starts come before the fixed steps because RunFixedSteps passes over behaviours that have
    // not started. Delayed calls and routines follow the updates, so a zero-delay call scheduled
    // in an Update still runs in the same frame.
    RunStarts();
    RunFixedSteps();
    for (auto& [type, sys] : systems_) sys->OnBeforeUpdate();
    RunUpdates();
    RunInvokes();
    routines_.Step(time_.time, time_.realtimeSinceStartup, time_.frameCount);
    RunLateUpdates();
    tweens_->Update(time_.deltaTime, time_.unscaledDeltaTime);
    for (auto& [type, sys] : systems_) sys->OnLateUpdate(time_.deltaTime);
    EndOfFrame();
}

void Runtime::Step(int frames) {
    for (int i = 0; i < frames; ++i) Tick(config_.frameStep);
}

void Runtime::RunFor(double seconds) {
    // The small margin absorbs rounding in the summed clock, which could otherwise fall a hair
    // short of the end and cost one extra frame.
    const double end = time_.realtimeSinceStartup + seconds - 1e-9;
    while (time_.realtimeSinceStartup < end && !app_.quitRequested) Tick(config_.frameStep);
}

// The condition is tested before the time limit, so it gets a last look after the final frame, and
// one that already holds returns true without ticking.
bool Runtime::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    const double end = time_.realtimeSinceStartup + maxSeconds;
    while (!done()) {
        if (time_.realtimeSinceStartup >= end || app_.quitRequested) return false;
        Tick(config_.frameStep);
    }
    return true;
}

void Runtime::RunStarts() {
    // Starts may enable further behaviours; those start in the same pass.
    for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
        // The list is moved out first because Start may enable behaviours, which appends to
        // pendingStart_. Whatever is still pending after 16 rounds waits for RunUpdates or the
        // next frame.
        auto list = std::move(pendingStart_);
        pendingStart_.clear();
        for (const auto& ref : list) {
            Behaviour* b = ref.get();
            // A behaviour skipped here for being inactive or disabled is not lost: Enable queues
            // it again when it comes back. One queued twice is caught by started_.
            if (!b || b->started_ || b->destroyed_ || !b->awoken_ || !b->isActiveAndEnabled()) continue;
            Started(*b);
            b->Start();
        }
    }
}

void Runtime::RunFixedSteps() {
    // Scaled time feeds the accumulator, so no fixed steps become due at time scale 0. The
    // remainder below one step carries over to the next frame.
    fixedAccumulator_ += time_.deltaTime;
    // Never more steps than the longest allowed frame holds, so a stall cannot snowball.
    const int maxSteps = static_cast<int>(time_.maximumDeltaTime / time_.fixedDeltaTime) + 1;
    // With a maximum delta of 0.33 and a step of 0.02 the cap is 16 + 1 = 17 steps.
    int steps = 0;
    // The tolerance lets a step run when rounding has left the accumulator just under a full step,
    // instead of pushing it to the next frame.
    while (fixedAccumulator_ >= time_.fixedDeltaTime - 1e-7 && steps < maxSteps) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        ++steps;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        const auto& list = lists_[kFixedList];
        const std::size_t n = list.size();
        const auto& awake = awake_[kFixedList];
        for (std::size_t i = 0; i < n; ++i) {
            // Test the flag before touching the pointer: Unlist nulls the list entry and clears
            // its flag together, so a set flag means the entry is not null.
            if (!awake[i]) continue;
            Behaviour* b = list[i];
            if (b->destroyed_ || !b->awoken_) continue;
            if (!b->started_) continue;  // starts before its first Update, which comes later this frame
            b->FixedUpdate();
        }
        for (auto& [type, sys] : systems_) sys->OnFixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
    }
    // When the cap was reached, at most one step of backlog is kept and the rest of the time is
    // dropped. This can happen at time scales above 1, where deltaTime may exceed
    // maximumDeltaTime.
    if (steps == maxSteps) fixedAccumulator_ = std::min(fixedAccumulator_, double(time_.fixedDeltaTime));
}

void Runtime::RunUpdates() {
    // Behaviours created during this pass get their first Update next frame. By index:
    // an Update may add behaviours, which grows the list.
    const auto& list = lists_[kUpdateList];
    const auto& awake = awake_[kUpdateList];
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!awake[i]) continue;
        Behaviour* b = list[i];
        if (b->destroyed_ || !b->awoken_) continue;
        // Catches behaviours enabled after this frame's RunStarts, so Start still comes before the
        // first Update.
        if (!b->started_) {
            Started(*b);
            b->Start();
            // Start may have destroyed, disabled or deactivated its own behaviour, which must then
            // get no Update.
            if (b->destroyed_ || !b->isActiveAndEnabled()) continue;
        }
        b->Update();
    }
}

void Runtime::RunLateUpdates() {
    const auto& list = lists_[kLateList];
    const auto& awake = awake_[kLateList];
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!awake[i]) continue;
        Behaviour* b = list[i];
        // A behaviour added during this frame's updates has not started yet, so its first
        // LateUpdate waits until it has.
        if (b->destroyed_ || !b->started_) continue;
        b->LateUpdate();
    }
}

void Runtime::RunInvokes() {
    // Calls scheduled by an invoked method land past n and wait for the next frame. Entries are
    // reached by index each time because such an addition can move the whole vector.
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || invokes_[i].due > time_.time) continue;
        Behaviour* owner = invokes_[i].owner;
        // Copied because the call below may grow invokes_, which would leave a reference into the
        // entry dangling.
        const std::string method = invokes_[i].method;
        // The next due time is counted from the last due time, not from now, so the rhythm does
        // not drift: due at 1.0 with rate 0.5 and run at 1.02, it is next due at 1.5. An entry
        // runs at most once per frame, so a late one catches up over several frames.
        if (invokes_[i].repeatRate > 0) invokes_[i].due += invokes_[i].repeatRate;
        else invokes_[i].cancelled = true;
        if (!owner->CallByName(method)) {
            Debug::LogWarning("Trying to Invoke method: " + owner->name() + "." + method + " couldn't be called.");
            invokes_[i].cancelled = true;
        }
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.cancelled; }),
                   invokes_.end());
}

void Runtime::EndOfFrame() {
    ProcessDestroys(false);
    // Closing the gaps has to wait until here, because it changes the slots that the passes index
    // by. Both loops keep the order, so objects_ stays in creation order.
    if (listsDirty_) {
        listsDirty_ = false;
        CompactLists();
        std::size_t w = 0;
        for (std::size_t r = 0; r < objects_.size(); ++r) {
            if (!objects_[r]) continue;
            objects_[r]->slot_ = w;
            // When nothing has been removed yet, w equals r and the slot is moved onto itself;
            // unique_ptr releases before it resets, so the object survives.
            objects_[w++] = std::move(objects_[r]);
        }
        objects_.resize(w);
    }
    for (auto& [type, sys] : systems_) sys->OnEndOfFrame();
    input_.EndFrame();
    if (pendingScene_) {
        const std::string name = *pendingScene_;
        // Cleared before loading, so a LoadScene made while the new scene wakes is kept for the
        // next frame instead of being wiped.
        pendingScene_.reset();
        if (const SceneDefinition* def = FindScene(name)) PerformSceneLoad(*def);
    }
}

// ---------------------------------------------------------------- objects

int Runtime::AssignObjectId(const GameObject* parent, std::string_view name) {
    const std::uint32_t parentKey = parent ? static_cast<std::uint32_t>(parent->instanceId_) : sceneKey_;
    const std::uint32_t nameKey = HashText(name);
    const std::uint64_t key = (std::uint64_t(parentKey) << 32) | nameKey;
    const std::uint32_t ordinal = ordinals_[key]++;
    std::uint32_t h = Fnv(2166136261u, &parentKey, sizeof parentKey);
    h = Fnv(h, name.data(), name.size());
    h = Fnv(h, &ordinal, sizeof ordinal);
    int id = static_cast<int>(h);
    // A clash is resolved the same way every run, so ids stay stable.
    while (id == 0 || usedIds_.count(id)) {
        h = Fnv(h, "+", 1);
        id = static_cast<int>(h);
    }
    // DestroyNow takes the id out again, so it can be given to a later object.
    usedIds_.insert(id);
    return id;
}

// The id is fixed from the parent given here. The object takes its place in objects_ and byId_
// before its Transform is attached, and it is parented last, once it has a Transform to link.
GameObject* Runtime::CreateObject(std::string name, Transform* parent) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = obj.get();
    raw->instanceId_ = AssignObjectId(parent ? &parent->gameObject() : nullptr, raw->name);
    byId_[raw->instanceId_] = raw;
    raw->slot_ = objects_.size();
    objects_.push_back(std::move(obj));
    ++liveObjects_;
    auto transform = std::make_unique<Transform>();
    raw->AttachComponent(std::move(transform));
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

GameObject* Runtime::Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent) {
    // Opened before the root exists so that every behaviour the builder adds is held back. The
    // batch closes on return, so the Awake calls have run by the time the caller gets the pointer,
    // unless an enclosing batch is still open.
    CreationBatch batch(*this);
    GameObject* root = CreateObject(prefab.name + "(Clone)", parent);
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    if (prefab.build) prefab.build(*root);
    return root;
}

GameObject* Runtime::Instantiate(const Prefab& prefab, Transform* parent) {
    CreationBatch batch(*this);
    GameObject* root = CreateObject(prefab.name + "(Clone)", parent);
    if (prefab.build) prefab.build(*root);
    return root;
}

// Builds a prefab once and hands out the same object afterwards. Templates hang under an inactive
// root, and since behaviours are woken only on objects active in the hierarchy, theirs stay
// asleep. The root is persistent, so a scene load leaves the templates in place.
GameObject* Runtime::PrefabTemplate(const Prefab& prefab) {
    if (GameObject* t = templates_[prefab.name].get()) return t;
    if (!templateRoot_) {
        GameObject* root = CreateObject("Templates");
        root->SetActive(false);
        root->persistent_ = true;
        templateRoot_ = root;
    }
    CreationBatch batch(*this);
    GameObject* t = CreateObject(prefab.name, &templateRoot_->transform());
    if (prefab.build) prefab.build(*t);
    templates_[prefab.name] = t;
    return t;
}

void Runtime::Destroy(GameObject* obj, float delay) {
    if (!obj) return;
    // Even with no delay the object lives until the end of the frame. The delay runs on scaled
    // time, so it stands still at time scale 0. A handle is stored instead of a pointer because
    // the target may be gone by then.
    destroyQueue_.push_back({obj->handle(), time_.time + std::max(0.f, delay)});
}

void Runtime::Destroy(Component* component, float delay) {
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) {
        Debug::LogError("Destroying the Transform of '" + component->name() +
                        "' is not allowed; destroy the GameObject instead.");
        return;
    }
    destroyQueue_.push_back({component->handle(), time_.time + std::max(0.f, delay)});
}

void Runtime::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // The mark goes on the root because PerformSceneLoad looks at roots only; the whole tree
    // therefore survives, not just this object.
    obj->transform().root().gameObject().persistent_ = true;
}

void Runtime::ProcessDestroys(bool all) {
    // Destroy callbacks may queue more; keep going until nothing due is left.
    for (int round = 0; round < 64; ++round) {
        std::vector<DestroyEntry> due;
        // Entries not yet due move to the front and the due ones to the back, each group keeping
        // its order. The due ones leave the queue before any callback runs, since callbacks may
        // add to it.
        auto split = std::stable_partition(destroyQueue_.begin(), destroyQueue_.end(), [&](const DestroyEntry& e) {
            return !(all || e.due <= time_.time);
        });
        due.assign(split, destroyQueue_.end());
        destroyQueue_.erase(split, destroyQueue_.end());
        if (due.empty()) return;
        for (const DestroyEntry& e : due) {
            Object* target = ObjectRegistry::Resolve(e.target);
            if (!target) continue;  // already gone with its parent
            if (auto* go = dynamic_cast<GameObject*>(target)) DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(target)) DestroyComponentNow(*c);
        }
    }
}

// Ends a behaviour's life once: the flag is set first, so a nested call returns at once. OnDisable
// runs only if OnEnable did, and OnDestroy only if Awake did. Routines are stopped after the
// callbacks, so ones started inside them are stopped too.
void Runtime::ShutDownBehaviour(Behaviour& b) {
    if (b.destroyed_) return;
    b.destroyed_ = true;
    if (b.enableCalled_) {
        b.enableCalled_ = false;
        b.OnDisable();
    }
    if (b.awoken_) b.OnDestroy();
    routines_.StopAll(&b);
    CancelInvokes(b, nullptr);
}

// Destroys a subtree in stages: mark all, run every behaviour's last callbacks, tell tweens and
// systems, detach from the parent, then free. No object is freed until all callbacks are done, so
// an OnDestroy can still reach the other objects of its tree.
void Runtime::DestroyNow(GameObject& root) {
    if (root.destroyQueued_) return;
    std::vector<GameObject*> all;
    CollectSubtree(root, all);
    for (GameObject* go : all) go->destroyQueued_ = true;
    TreeChanged();
    for (GameObject* go : all)
        for (auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) ShutDownBehaviour(*b);
    for (GameObject* go : all) {
        tweens_->OnObjectDestroyed(*go);
        for (auto& [type, sys] : systems_) sys->OnObjectDestroyed(*go);
    }
    if (Transform* p = root.transform().parent()) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &root.transform()), siblings.end());
        root.transform().parent_ = nullptr;
    }
    // Children first, so no object outlives the parent it points at.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        GameObject* go = *it;
        for (auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) UnlistEverywhere(*b);
        usedIds_.erase(go->instanceId_);
        byId_.erase(go->instanceId_);
        // Only the slot is emptied here; erasing it would shift the objects behind it and make
        // their slot_ wrong. EndOfFrame closes the gap.
        const std::size_t slot = go->slot_;
        objects_[slot].reset();
        --liveObjects_;
    }
    listsDirty_ = true;
}

void Runtime::DestroyComponentNow(Component& c) {
    GameObject& owner = c.gameObject();
    TreeChanged();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        // The callbacks come first, then the lists let go of the pointer, and only then does the
        // erase below free the component.
        ShutDownBehaviour(*b);
        UnlistEverywhere(*b);
    }
    auto& list = owner.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

// Returns the first match in creation order and passes over inactive objects and those being
// destroyed. It walks all objects, so its cost grows with the scene.
GameObject* Runtime::Find(std::string_view name) const {
    for (const auto& obj : objects_)
        if (obj && !obj->destroyQueued_ && obj->activeInHierarchy() && obj->name == name) return obj.get();
    return nullptr;
}

GameObject* Runtime::FindWithTag(std::string_view tag) const {
    for (const auto& obj : objects_)
        if (obj && !obj->destroyQueued_ && obj->activeInHierarchy() && obj->tag == tag) return obj.get();
    return nullptr;
}

std::vector<GameObject*> Runtime::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& obj : objects_)
        if (obj && !obj->destroyQueued_ && obj->activeInHierarchy() && obj->tag == tag) out.push_back(obj.get());
    return out;
}

// Returns objects that were given a Camera, in creation order, without walking the whole scene.
// Dead handles and repeats are dropped along the way. An object whose Camera alone was removed
// stays listed, so check for the component. The result is a shared member that the next call
// refills.
const std::vector<GameObject*>& Runtime::CameraObjects() {
    cameraObjects_.clear();
    std::size_t kept = 0;
    for (const ObjectHandle h : cameraOwners_) {
        auto* go = static_cast<GameObject*>(ObjectRegistry::Resolve(h));
        if (!go || go->destroyQueued_ || !objects_[go->slot_]) continue;
        if (std::find(cameraObjects_.begin(), cameraObjects_.end(), go) != cameraObjects_.end()) continue;
        cameraOwners_[kept++] = h;
        cameraObjects_.push_back(go);
    }
    cameraOwners_.resize(kept);
    // Slots keep their order when the list is compacted, so one sort after an addition holds.
    if (!cameraOwnersSorted_) {
        std::sort(cameraObjects_.begin(), cameraObjects_.end(),
                  [](const GameObject* a, const GameObject* b) { return a->slot_ < b->slot_; });
        for (std::size_t i = 0; i < cameraObjects_.size(); ++i) cameraOwners_[i] = cameraObjects_[i]->handle();
        cameraOwnersSorted_ = true;
    }
    return cameraObjects_;
}

// Finds inactive objects too, unlike the searches by name and tag.
GameObject* Runtime::FindById(int instanceId) const {
    auto it = byId_.find(instanceId);
    return it == byId_.end() ? nullptr : it->second;
}

std::vector<GameObject*> Runtime::Objects() const {
    std::vector<GameObject*> out;
    out.reserve(liveObjects_);
    for (const auto& obj : objects_)
        if (obj) out.push_back(obj.get());
    return out;
}

std::vector<GameObject*> Runtime::RootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& obj : objects_)
        if (obj && !obj->transform().parent()) out.push_back(obj.get());
    return out;
}

// Counts the roots ahead of this one in creation order; an object that has a parent gives -1.
int Runtime::RootIndexOf(const GameObject& obj) const {
    int index = 0;
    for (const auto& o : objects_) {
        if (!o || o->transform().parent()) continue;
        if (o.get() == &obj) return index;
        ++index;
    }
    return -1;
}

// ---------------------------------------------------------------- lifecycle

Runtime::CreationBatch::CreationBatch(Runtime& rt) : rt_(rt) { rt_.batches_.emplace_back(); }
// Leaving the scope is what wakes the behaviours, so a batch must enclose the whole of the
// building work.
Runtime::CreationBatch::~CreationBatch() { rt_.CloseBatch(); }

void Runtime::CloseBatch() {
    std::vector<Behaviour*> items = std::move(batches_.back());
    // Popped before anything wakes: with no batch open, a component added inside an Awake is woken
    // on the spot by OnComponentAdded.
    batches_.pop_back();
    if (!batches_.empty()) {
        // An enclosing batch is still being built: its objects wake together with ours.
        auto& outer = batches_.back();
        // For example, a prefab instantiated by a scene's builder hands its behaviours up, and
        // none of them wakes until the whole scene is built.
        outer.insert(outer.end(), items.begin(), items.end());
        return;
    }
    std::vector<Ref<Behaviour>> refs(items.begin(), items.end());
    // Cleared for all before the first Awake, so an Awake that activates another object of the
    // batch can wake it right then; the loop below skips those already awake.
    for (Behaviour* b : items) b->pendingAwake_ = false;
    for (const auto& ref : refs) {
        Behaviour* b = ref.get();
        if (!b || b->destroyed_ || b->awoken_) continue;
        if (b->gameObject().activeInHierarchy()) Awaken(*b);
    }
}

// Expects the component to be the last entry of owner.components_ already, as its index there goes
// into its id.
void Runtime::OnComponentAdded(GameObject& owner, Component& c) {
    c.owner_ = &owner;
    TreeChanged();
    const std::uint32_t idx = static_cast<std::uint32_t>(owner.components_.size() - 1);
    std::uint32_t h = Fnv(2166136261u, &owner.instanceId_, sizeof owner.instanceId_);
    h = Fnv(h, &idx, sizeof idx);
    c.instanceId_ = static_cast<int>(h | 1u);
    if (c.typeId_ == TypeIdOf<Camera>()) {
        cameraOwners_.push_back(owner.handle());
        cameraOwnersSorted_ = false;
    }
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b) return;
    // Set directly because the behaviour has no list slots yet; ListBehaviour copies the value
    // into the awake flags.
    b->activeAndEnabled_ = b->enabled_ && owner.activeInHierarchy();
    ListBehaviour(*b);
    if (!batches_.empty()) {
        b->pendingAwake_ = true;
        batches_.back().push_back(b);
        return;
    }
    if (owner.activeInHierarchy()) Awaken(*b);
}

// Awake runs even on a disabled behaviour, as long as its object is active; OnEnable waits until
// it is enabled. The flag is set first so that an activation from inside Awake cannot wake it
// twice.
void Runtime::Awaken(Behaviour& b) {
    b.awoken_ = true;
    b.Awake();
    if (b.destroyed_) return;
    if (b.enabled_ && b.gameObject().activeInHierarchy()) Enable(b);
}

// enableCalled_ pairs the callbacks: OnEnable cannot run twice without an OnDisable between. The
// behaviour is queued for Start on each enable until it has started.
void Runtime::Enable(Behaviour& b) {
    if (b.enableCalled_) return;
    b.enableCalled_ = true;
    b.OnEnable();
    if (!b.started_) pendingStart_.emplace_back(&b);
}

void Runtime::Disable(Behaviour& b) {
    if (!b.enableCalled_) return;
    b.enableCalled_ = false;
    b.OnDisable();
}

void Runtime::SetBehaviourEnabled(Behaviour& b, bool enabled) {
    if (b.enabled_ == enabled) return;
    b.enabled_ = enabled;
    // The list flags change at once, but callbacks run only for a behaviour already awake on an
    // active object. Otherwise Awaken or RefreshActivation reads enabled_ later and calls OnEnable
    // then.
    SetActiveAndEnabled(b, enabled && b.gameObject().activeInHierarchy());
    if (b.destroyed_ || b.pendingAwake_ || !b.awoken_ || !b.gameObject().activeInHierarchy()) return;
    if (enabled) Enable(b);
    else Disable(b);
}

void Runtime::SetActive(GameObject& obj, bool active) {
    if (obj.activeSelf_ == active) return;
    obj.activeSelf_ = active;
    UIChanged();  // shown or hidden, or will be once its parent is
    RefreshActivation(obj);
}

// Brings a subtree's activity in line with its parent. The walk only updates flags and notes what
// changed; callbacks follow once the whole tree is consistent, so they can change the hierarchy
// without disturbing the walk.
void Runtime::RefreshActivation(GameObject& root) {
    std::vector<GameObject*> turnedOn, turnedOff;
    std::function<void(GameObject&, bool)> walk = [&](GameObject& go, bool parentActive) {
        const bool now = parentActive && go.activeSelf_;
        if (now != go.activeInHierarchy_) {
            go.activeInHierarchy_ = now;
            RefreshActiveAndEnabled(go);
            (now ? turnedOn : turnedOff).push_back(&go);
        }
        for (Transform* c : go.transform().children()) walk(c->gameObject(), now);
    };
    const Transform* parent = root.transform().parent();
    walk(root, parent ? parent->gameObject().activeInHierarchy() : true);
    for (GameObject* go : turnedOn)
        for (auto& [type, sys] : systems_) sys->OnObjectActivated(*go);

    for (GameObject* go : turnedOff) {
        for (auto& c : go->components_) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b || b->destroyed_) continue;
            // Deactivation ends routines for good, while disabling just the behaviour leaves them
            // running. Delayed calls are not cancelled here.
            routines_.StopAll(b);
            Disable(*b);
        }
    }
    std::vector<Ref<Behaviour>> waking;
    for (GameObject* go : turnedOn)
        for (auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) waking.emplace_back(b);
    for (const auto& ref : waking) {
        Behaviour* b = ref.get();
        // Checked again for each one, because an earlier Awake or OnEnable in this loop may have
        // destroyed or deactivated it.
        if (!b || b->destroyed_ || b->pendingAwake_ || !b->gameObject().activeInHierarchy()) continue;
        if (!b->awoken_) Awaken(*b);
        else if (b->enabled_) Enable(*b);
    }
}

void Runtime::RefreshActiveAndEnabled(GameObject& go) {
    for (auto& c : go.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) SetActiveAndEnabled(*b, b->enabled_ && go.activeInHierarchy_);
}

// Copies the state into every list the behaviour is in, so the passes can skip sleeping behaviours
// without touching them.
void Runtime::SetActiveAndEnabled(Behaviour& b, bool on) {
    b.activeAndEnabled_ = on;
    for (std::size_t list = 0; list < kListCount; ++list)
        if (const std::size_t slot = b.listSlots_[list]; slot != Behaviour::kNotListed) awake_[list][slot] = on;
}

// ---------------------------------------------------------------- behaviour lists

void Runtime::ListBehaviour(Behaviour& b) {
    auto add = [&](ListIndex list) {
        b.listSlots_[list] = lists_[list].size();
        lists_[list].push_back(&b);
        awake_[list].push_back(b.activeAndEnabled_);
    };
    add(kAllList);
    if (b.passes_ & kFixedUpdatePass) add(kFixedList);
    add(kUpdateList);  // until started: the update pass runs Start
    if (b.passes_ & kLateUpdatePass) add(kLateList);
}

void Runtime::Unlist(Behaviour& b, ListIndex list) {
    std::size_t& slot = b.listSlots_[list];
    if (slot == Behaviour::kNotListed) return;
    // Emptied, not erased, so that a pass in progress keeps its place.
    lists_[list][slot] = nullptr;
    awake_[list][slot] = 0;
    slot = Behaviour::kNotListed;
    listsDirty_ = true;
}

void Runtime::UnlistEverywhere(Behaviour& b) {
    for (std::size_t list = 0; list < kListCount; ++list) Unlist(b, ListIndex(list));
}

// Called just before Start. A behaviour without an Update pass was in the update list only to be
// started, so it leaves it here.
void Runtime::Started(Behaviour& b) {
    b.started_ = true;
    if (!(b.passes_ & kUpdatePass)) Unlist(b, kUpdateList);
}

// Closes the gaps Unlist left and gives each behaviour its new slot. It must not run during a
// pass, which would then skip entries or read past the end.
void Runtime::CompactLists() {
    for (std::size_t list = 0; list < kListCount; ++list) {
        auto& items = lists_[list];
        auto& awake = awake_[list];
        std::size_t w = 0;
        for (std::size_t r = 0; r < items.size(); ++r) {
            Behaviour* b = items[r];
            if (!b) continue;
            b->listSlots_[list] = w;
            awake[w] = awake[r];
            items[w++] = b;
        }
        items.resize(w);
        awake.resize(w);
    }
}

template <class F>
void Runtime::ForEachAwakeBehaviour(F&& f) {
    // Works on a snapshot of references, as a callback may add or destroy behaviours. Disabled
    // behaviours on active objects are included.
    std::vector<Ref<Behaviour>> list;
    for (Behaviour* b : lists_[kAllList])
        if (b && b->awoken_ && !b->destroyed_ && b->gameObject().activeInHierarchy()) list.emplace_back(b);
    for (const auto& ref : list)
        if (Behaviour* b = ref.get()) f(*b);
}

// ---------------------------------------------------------------- delayed calls

void Runtime::ScheduleInvoke(Behaviour& b, const std::string& method, float delay, float repeatRate) {
    if (b.destroyed_) return;
    // A negative delay counts as none, and a repeat rate of zero or less means a single call.
    invokes_.push_back({&b, method, time_.time + std::max(0.f, delay), repeatRate});
}

void Runtime::CancelInvokes(const Behaviour& b, const std::string* method) {
    // Entries are only marked, because this may be called from a method RunInvokes is running; it
    // erases them after its loop. A null method name matches all of the behaviour's calls.
    for (auto& e : invokes_)
        if (e.owner == &b && (!method || e.method == *method)) e.cancelled = true;
}

bool Runtime::IsInvoking(const Behaviour& b, const std::string* method) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
        return !e.cancelled && e.owner == &b && (!method || e.method == *method);
    });
}

// ---------------------------------------------------------------- scenes

void Runtime::RegisterScene(SceneDefinition scene) { scenes_.push_back(std::move(scene)); }

// Matches a scene's name or one of its aliases; the first scene registered wins.
const SceneDefinition* Runtime::FindScene(std::string_view name) const {
    for (const auto& s : scenes_) {
        if (s.name == name) return &s;
        for (const auto& a : s.aliases)
            if (a == name) return &s;
    }
    return nullptr;
}

const SceneDefinition* Runtime::FindScene(int buildIndex) const {
    for (const auto& s : scenes_)
        if (s.buildIndex == buildIndex) return &s;
    return nullptr;
}

void Runtime::LoadScene(std::string_view name) {
    if (!FindScene(name)) {
        Debug::LogError("Scene '" + std::string(name) +
                        "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    // The load itself happens at the end of the frame, so the caller's scene stays intact until
    // then. Of several requests in one frame the last one counts.
    pendingScene_ = std::string(name);
}

void Runtime::LoadScene(int buildIndex) {
    const SceneDefinition* s = FindScene(buildIndex);
    if (!s) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded because it has not been added to the build settings");
        return;
    }
    pendingScene_ = s->name;
}

// Loads on the spot: the old scene's objects are destroyed before this returns, which may include
// the caller's own.
bool Runtime::LoadSceneNow(std::string_view name) {
    const SceneDefinition* s = FindScene(name);
    if (!s) {
        Debug::LogError("Scene '" + std::string(name) +
                        "' couldn't be loaded because it has not been added to the build settings");
        return false;
    }
    PerformSceneLoad(*s);
    return true;
}

void Runtime::PerformSceneLoad(const SceneDefinition& scene) {
    // By index, with the size read each time, because an OnDestroy may create objects.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* obj = objects_[i].get();
        if (obj && !obj->transform().parent() && !obj->persistent_) DestroyNow(*obj);
    }
    // Destroys still waiting on objects of the old scene are moot now.
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [](const DestroyEntry& e) { return !ObjectRegistry::Resolve(e.target); }),
                        destroyQueue_.end());
    activeScene_ = Scene{scene.name, scene.buildIndex};
    // The key and the counters are reset before building, so a scene built in the same order gets
    // the same ids on every load, except where a surviving object already holds one.
    sceneKey_ = HashText(scene.name);
    ordinals_.clear();
    {
        // The inner scope closes the batch, so the new scene is awake before systems and listeners
        // hear that it has loaded.
        CreationBatch batch(*this);
        if (scene.build) scene.build(*this);
    }
    for (auto& [type, sys] : systems_) sys->OnSceneLoaded();
    // Copied so that a listener can register another one without upsetting the loop; the new one
    // is first called on the next load.
    auto listeners = sceneLoaded_;
    for (auto& l : listeners) l(activeScene_);
}

void Runtime::AddSceneLoadedListener(std::function<void(const Scene&)> listener) {
    sceneLoaded_.push_back(std::move(listener));
}

// ---------------------------------------------------------------- application

void Runtime::NotifyPause(bool paused) {
    // Stored before the callbacks so that they already see the new state.
    app_.paused = paused;
    ForEachAwakeBehaviour([&](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Runtime::NotifyFocus(bool focused) {
    app_.focused = focused;
    ForEachAwakeBehaviour([&](Behaviour& b) { b.OnApplicationFocus(focused); });
}

void Runtime::NotifyQuit() {
    ForEachAwakeBehaviour([](Behaviour& b) { b.OnApplicationQuit(); });
}

void Runtime::NotifyLowMemory() {
    auto listeners = lowMemoryListeners_;
    for (auto& l : listeners) l();
    ForEachAwakeBehaviour([](Behaviour& b) { b.OnLowMemory(); });
}

void Runtime::AddLowMemoryListener(std::function<void()> listener) {
    lowMemoryListeners_.push_back(std::move(listener));
}

// ---------------------------------------------------------------- free functions

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    // These shorthands need a running runtime; Current checks for one.
    return Runtime::Current().Instantiate(prefab, position, rotation, parent);
}
GameObject* Instantiate(const Prefab& prefab, Transform* parent) { return Runtime::Current().Instantiate(prefab, parent); }
void Destroy(GameObject* obj, float delay) { Runtime::Current().Destroy(obj, delay); }
void Destroy(Component* component, float delay) { Runtime::Current().Destroy(component, delay); }
void DontDestroyOnLoad(GameObject* obj) { Runtime::Current().DontDestroyOnLoad(obj); }

}  // namespace engine
