// HTTP on worker threads. Requests never run on the frame loop: each one goes to a
// small pool of workers, always with a time-out and a cap on the body it accepts, and
// its result is handed to the main thread through the dispatcher.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/MainThreadDispatcher.h"

namespace sdk {

struct HttpRequest {
    std::string url;
    std::string method = "GET";     // GET or POST
    std::string body;               // POST only
    std::string contentType = "application/json";
    double timeoutSeconds = 7.0;    // the whole exchange, connect included
    std::size_t maxBodyBytes = 1u << 20;  // a longer answer fails as "too large"
};

struct HttpResponse {
    long status = 0;        // 0 when no answer came
    std::string body;
    std::string error;      // empty on a transfer that completed
    // A complete answer with a 2xx status.
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    explicit HttpClient(MainThreadDispatcher& dispatcher, int workers = 4);
    ~HttpClient();  // aborts the transfers in flight and joins the workers
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request; `done` runs on the main thread (in the dispatcher's Drain).
    void Send(HttpRequest request, Callback done);
    // Requests queued or running.
    std::size_t inFlight() const { return inFlight_.load(); }

    // Runs one request on the calling thread (the workers' body; also for tools).
    static HttpResponse Perform(const HttpRequest& request, const std::atomic<bool>* abort = nullptr);

private:
    struct Job {
        HttpRequest request;
        Callback done;
    };
    void WorkerLoop();

    MainThreadDispatcher& dispatcher_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> inFlight_{0};
    std::vector<std::thread> workers_;
};

}  // namespace sdk
