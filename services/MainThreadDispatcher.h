// The scene object that carries the services' network work: it owns the queue that
// brings worker results to the main thread and the HTTP client, and drains the queue
// once a frame in its Update. Made on first use; it survives scene changes.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "sdk/Http.h"
#include "sdk/MainThreadDispatcher.h"

class MainThreadDispatcher : public engine::Behaviour {
public:
    static MainThreadDispatcher* instance;
    // The running one, made (as the object "MainThreadDispatcher") when there is none.
    static MainThreadDispatcher& Get();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    sdk::MainThreadDispatcher& queue() { return *queue_; }
    sdk::HttpClient& http() { return *http_; }

private:
    void Init();
    std::unique_ptr<sdk::MainThreadDispatcher> queue_;
    std::unique_ptr<sdk::HttpClient> http_;
    std::size_t droppedReported_ = 0;
};
