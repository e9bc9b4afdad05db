/*
 * Keeps one queue and the HTTP client that posts to it on a single persistent object, made on
 * demand by Get or adopted from a scene by Awake. Both routes end in Init, so the pair exists once
 * whichever runs first. Update then hands queued results to the main thread, and OnDestroy takes
 * the pair down.
 */
#include "services/MainThreadDispatcher.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

MainThreadDispatcher* MainThreadDispatcher::instance = nullptr;

MainThreadDispatcher& MainThreadDispatcher::Get() {
    if (instance) return *instance;
    engine::Runtime& rt = engine::Runtime::Current();
    engine::GameObject* go = rt.CreateObject("MainThreadDispatcher");
    rt.DontDestroyOnLoad(go);
    MainThreadDispatcher* made = go->AddComponent<MainThreadDispatcher>();
    instance = made;  // inside a creation batch Awake comes later
    made->Init();
    return *made;
}

void MainThreadDispatcher::Awake() {
    // A second copy leaves before Init, so its queue_ stays null; the checks in Update and
    // OnDestroy allow for that.
    if (instance && instance != this) {
        engine::Runtime::Current().Destroy(&gameObject());
        return;
    }
    instance = this;
    Init();
}

void MainThreadDispatcher::Init() {
    if (queue_) return;
    queue_ = std::make_unique<sdk::MainThreadDispatcher>();
    http_ = std::make_unique<sdk::HttpClient>(*queue_);
}

void MainThreadDispatcher::Update() {
    if (!queue_) return;
    queue_->Drain();
    const std::size_t dropped = queue_->dropped();
    // dropped() is a running total, so only the growth is reported: 3 already reported and 5 now
    // warns of 2.
    if (dropped != droppedReported_) {
        engine::Debug::LogWarning("Main-thread queue full: " + std::to_string(dropped - droppedReported_) +
                                  " results dropped");
        droppedReported_ = dropped;
    }
}

void MainThreadDispatcher::OnDestroy() {
    if (instance != this) return;
    http_.reset();  // joins the workers before the queue they post to goes
    queue_.reset();
    instance = nullptr;
}
