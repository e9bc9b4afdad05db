/*
 * Moves transforms and float values to a goal over time, keeping one record per tween and
 * advancing them in `TweenManager::Update`. Starting a tween only stores its goal; the start pose
 * is read on the first step after the delay, and each step then eases between the two and writes
 * through `Apply` or the setter. A `Tween` handle holds the manager and an id and looks the record
 * up on each call, so the manager must outlive it. Killing or finishing only sets `done`: the
 * record is skipped from then on and erased at the end of an `Update`.
 */
#include "engine/Tween.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace engine {

struct TweenManager::Data {
    std::uint64_t id = 0;
    Kind kind = Kind::Move;
    Ref<Transform> target;
    Ref<Object> owner;       // Float tweens: dies with this object when set
    // Tells a tween that never had an owner from one whose owner is gone, since `owner` is empty
    // in both cases.
    bool hasOwner = false;
    // For the rotate kinds `to` keeps the Euler degrees passed in; the motion itself uses
    // `fromRot` and `toRot`.
    Vector3 from{0}, to{0};
    Quaternion fromRot{1, 0, 0, 0}, toRot{1, 0, 0, 0};
    float fromValue = 0, toValue = 0;
    std::function<void(float)> setter;
    float duration = 0, elapsed = 0, delay = 0;
    bool captured = false;
    bool unscaled = false;
    bool done = false;
    Ease ease = Ease::OutQuad;  // the tween library's usual default
    std::function<void()> onComplete;
};

// Defined here, where `Data` is complete, because destroying the `unique_ptr` elements needs the
// full type.
TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;
// Drops the records without finishing them or calling callbacks; handles left over then find
// nothing.
void TweenManager::Clear() { tweens_.clear(); }

Tween& Tween::SetEase(Ease ease) {
    if (auto* d = manager_ ? manager_->Find(id_) : nullptr) d->ease = ease;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* d = manager_ ? manager_->Find(id_) : nullptr) d->onComplete = std::move(callback);
    return *this;
}
// Overwrites the delay still to run. `Update` looks at it before advancing, so a delay set midway
// holds the tween where it is and then lets it go on from there.
Tween& Tween::SetDelay(float seconds) {
    if (auto* d = manager_ ? manager_->Find(id_) : nullptr) d->delay = seconds;
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    if (auto* d = manager_ ? manager_->Find(id_) : nullptr) d->unscaled = unscaledTime;
    return *this;
}
// Completing jumps to the end value but does not run `onComplete`, which is called from `Update`
// alone.
void Tween::Kill(bool complete) {
    auto* d = manager_ ? manager_->Find(id_) : nullptr;
    if (!d) return;
    if (complete) manager_->Finish(*d);
    d->done = true;
}
bool Tween::IsActive() const { return manager_ && manager_->Find(id_) != nullptr; }

TweenManager::Data* TweenManager::Find(std::uint64_t id) const {
    for (const auto& d : tweens_)
        if (d->id == id && !d->done) return d.get();
    return nullptr;
}

Tween TweenManager::Start(Kind kind, Transform& target, const Vector3& to, float duration) {
    auto d = std::make_unique<Data>();
    // Ids count up from 1, so the id 0 of a default handle matches no tween and an old handle does
    // not reach a newer one.
    d->id = nextId_++;
    d->kind = kind;
    d->target = &target;
    d->to = to;
    if (kind == Kind::Rotate || kind == Kind::LocalRotate) d->toRot = EulerToQuaternion(to);
    // A negative duration becomes 0, which makes the first step after the delay go straight to the
    // goal.
    d->duration = std::max(0.f, duration);
    const std::uint64_t id = d->id;
    tweens_.push_back(std::move(d));
    return Tween(this, id);
}

// The setter is not called here; its first call comes from `Update`, or from a kill that completes
// the tween.
Tween TweenManager::StartFloat(float from, float to, float duration, std::function<void(float)> setter,
                               Object* owner) {
    auto d = std::make_unique<Data>();
    d->id = nextId_++;
    d->kind = Kind::Float;
    d->fromValue = from;
    d->toValue = to;
    d->setter = std::move(setter);
    d->owner = owner;
    d->hasOwner = owner != nullptr;
    d->duration = std::max(0.f, duration);
    const std::uint64_t id = d->id;
    tweens_.push_back(std::move(d));
    return Tween(this, id);
}

namespace {

// `k` is the eased fraction and is not clamped here: from 2 to 10, 0.25 gives 4. `glm::slerp`
// takes the shorter way round, so a turn from 0 to 270 degrees about one axis goes 90 degrees
// backwards.
void Apply(TweenManager::Kind kind, Transform& t, const Vector3& from, const Vector3& to,
           const Quaternion& fromRot, const Quaternion& toRot, float k) {
    using K = TweenManager::Kind;
    switch (kind) {
        case K::Move: t.SetPosition(from + (to - from) * k); break;
        case K::LocalMove: t.SetLocalPosition(from + (to - from) * k); break;
        case K::Rotate: t.SetRotation(glm::slerp(fromRot, toRot, k)); break;
        case K::LocalRotate: t.SetLocalRotation(glm::slerp(fromRot, toRot, k)); break;
        case K::Scale: t.SetLocalScale(from + (to - from) * k); break;
        case K::Float: break;
    }
}

}  // namespace

void TweenManager::Finish(Data& d) {
    if (d.kind == Kind::Float) {
        if (d.setter) d.setter(d.toValue);
    } else if (Transform* t = d.target.get()) {
        // Killed before its first step, the tween has no start values yet, so they come from the
        // current pose.
        if (!d.captured) {
            d.from = d.kind == Kind::Move ? t->position() : d.kind == Kind::Scale ? t->localScale() : t->localPosition();
            d.fromRot = d.kind == Kind::Rotate ? t->rotation() : t->localRotation();
        }
        Apply(d.kind, *t, d.from, d.to, d.fromRot, d.toRot, 1.f);
    }
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    // Walk by index: a completion callback may start new tweens.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        // The list holds pointers, so `d` stays valid when a setter or callback makes the vector
        // grow.
        Data& d = *tweens_[i];
        if (d.done) continue;
        // With the target gone the tween ends without its callback, before anything below
        // dereferences the target.
        if (d.kind != Kind::Float && !d.target) {
            d.done = true;
            continue;
        }
        if (d.hasOwner && !d.owner) {
            d.done = true;
            continue;
        }
        float dt = d.unscaled ? unscaledDeltaTime : deltaTime;
        // Time left over after the delay counts as running time: with 0.1 s of delay left and a
        // 0.25 s frame, the tween advances 0.15 s at once.
        if (d.delay > 0) {
            d.delay -= dt;
            if (d.delay > 0) continue;
            dt = -d.delay;
            d.delay = 0;
        }
        // Reading the start only now takes in whatever moved the target during the delay, so the
        // motion begins where the target is.
        if (!d.captured) {
            d.captured = true;
            if (d.kind == Kind::Float) {
                d.from = Vector3(d.fromValue);
            } else {
                Transform& t = *d.target;
                switch (d.kind) {
                    case Kind::Move: d.from = t.position(); break;
                    case Kind::LocalMove: d.from = t.localPosition(); break;
                    case Kind::Scale: d.from = t.localScale(); break;
                    case Kind::Rotate: d.fromRot = t.rotation(); break;
                    case Kind::LocalRotate: d.fromRot = t.localRotation(); break;
                    case Kind::Float: break;
                }
            }
        }
        d.elapsed += dt;
        const float p = d.duration <= 0 ? 1.f : std::min(1.f, d.elapsed / d.duration);
        // The last step bypasses the curve, so the fraction is exactly 1 whatever the easing
        // returns there.
        const float k = p >= 1.f ? 1.f : Evaluate(d.ease, p);
        if (d.kind == Kind::Float) {
            if (d.setter) d.setter(d.fromValue + (d.toValue - d.fromValue) * k);
        } else {
            Apply(d.kind, *d.target, d.from, d.to, d.fromRot, d.toRot, k);
        }
        if (p >= 1.f) {
            // Set before the callback, so inside it the handle already reads as inactive. Moving
            // the function to a local keeps it alive even if the callback clears the manager.
            d.done = true;
            if (d.onComplete) {
                auto cb = std::move(d.onComplete);
                cb();  // may push to tweens_: `d` is not used after this
            }
        }
    }
    // Erasing waits until the walk is over, since doing it inside would shift the indices.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& d) { return d->done; }),
                  tweens_.end());
}

// A game object matches through its transform and as the owner of float tweens; a component other
// than a transform matches only the float tweens it owns. The walk goes by index because a setter
// run by `Finish` may start tweens.
int TweenManager::Kill(const Object& target, bool complete) {
    int killed = 0;
    const GameObject* go = dynamic_cast<const GameObject*>(&target);
    const Transform* tr = go ? &go->transform() : dynamic_cast<const Transform*>(&target);
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Data& d = *tweens_[i];
        if (d.done) continue;
        const bool match = (tr && d.target.get() == tr) || (d.hasOwner && d.owner.get() == &target);
        if (!match) continue;
        if (complete) Finish(d);
        d.done = true;
        ++killed;
    }
    return killed;
}

// Ends the tweens where they stand, with no setter or callback. A float tween owned by a component
// of the object is not matched here; `Update` ends it once its owner reads empty.
void TweenManager::OnObjectDestroyed(GameObject& obj) {
    for (auto& d : tweens_) {
        if (d->done) continue;
        if (d->target.get() == &obj.transform() || (d->hasOwner && d->owner.get() == &obj)) d->done = true;
    }
}

std::size_t TweenManager::Count() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& d) { return !d->done; }));
}

// The runtime is looked up on each call, while the returned handle stays tied to the manager that
// made it.
Tween Tweens::Move(Transform& t, const Vector3& to, float duration) {
    return Runtime::Current().tweens().Start(TweenManager::Kind::Move, t, to, duration);
}
Tween Tweens::LocalMove(Transform& t, const Vector3& to, float duration) {
    return Runtime::Current().tweens().Start(TweenManager::Kind::LocalMove, t, to, duration);
}
Tween Tweens::Rotate(Transform& t, const Vector3& eulerDegrees, float duration) {
    return Runtime::Current().tweens().Start(TweenManager::Kind::Rotate, t, eulerDegrees, duration);
}
Tween Tweens::LocalRotate(Transform& t, const Vector3& eulerDegrees, float duration) {
    return Runtime::Current().tweens().Start(TweenManager::Kind::LocalRotate, t, eulerDegrees, duration);
}
Tween Tweens::Scale(Transform& t, const Vector3& to, float duration) {
    return Runtime::Current().tweens().Start(TweenManager::Kind::Scale, t, to, duration);
}
Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> setter, Object* owner) {
    return Runtime::Current().tweens().StartFloat(from, to, duration, std::move(setter), owner);
}
int Tweens::Kill(const Object& target, bool complete) { return Runtime::Current().tweens().Kill(target, complete); }

}  // namespace engine
