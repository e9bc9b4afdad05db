// Tweens: move, rotate or scale a Transform (or drive any float) to a target over a
// time, with an easing curve and a completion callback. Tweens run after LateUpdate,
// in game time unless asked for real time, and die with their target.
//
//   engine::Tweens::Move(box.transform(), slot, 0.3f).SetEase(engine::Ease::InQuad)
//       .OnComplete([] { ... });
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Easing.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class GameObject;
class TweenManager;

// A handle to a running tween; calls on a finished tween do nothing.
class Tween {
public:
    Tween() = default;
    Tween& SetEase(Ease ease);
    Tween& OnComplete(std::function<void()> callback);
    Tween& SetDelay(float seconds);
    Tween& SetUpdate(bool unscaledTime);  // true: runs in real time
    void Kill(bool complete = false);
    bool IsActive() const;
    std::uint64_t id() const { return id_; }

private:
    friend class TweenManager;
    Tween(TweenManager* manager, std::uint64_t id) : manager_(manager), id_(id) {}
    TweenManager* manager_ = nullptr;
    std::uint64_t id_ = 0;
};

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    enum class Kind { Move, LocalMove, Rotate, LocalRotate, Scale, Float };

    Tween Start(Kind kind, Transform& target, const Vector3& to, float duration);
    Tween StartFloat(float from, float to, float duration, std::function<void(float)> setter,
                     Object* owner = nullptr);
    // Kills every tween on the object or its transform; completes them first when asked.
    int Kill(const Object& target, bool complete = false);
    void Update(float deltaTime, float unscaledDeltaTime);
    void OnObjectDestroyed(GameObject& obj);
    std::size_t Count() const;
    void Clear();

private:
    friend class Tween;
    struct Data;
    Data* Find(std::uint64_t id) const;
    void Finish(Data& d);

    std::vector<std::unique_ptr<Data>> tweens_;
    std::uint64_t nextId_ = 1;
};

// The running runtime's tweens.
struct Tweens {
    static Tween Move(Transform& t, const Vector3& to, float duration);
    static Tween LocalMove(Transform& t, const Vector3& to, float duration);
    static Tween Rotate(Transform& t, const Vector3& eulerDegrees, float duration);
    static Tween LocalRotate(Transform& t, const Vector3& eulerDegrees, float duration);
    static Tween Scale(Transform& t, const Vector3& to, float duration);
    static Tween Float(float from, float to, float duration, std::function<void(float)> setter,
                       Object* owner = nullptr);
    static int Kill(const Object& target, bool complete = false);
};

}  // namespace engine
