// A real HTTP server on 127.0.0.1 at an ephemeral port, for the services tests. Routes:
// /ok answers "ok", /fail answers 500, /stall holds the request until the server stops,
// /doc serves `document` (200), /collect takes POSTs into `posted` unless `down` is set.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalServer {
public:
    LocalServer() {
        server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            release_.wait_for(lock, std::chrono::seconds(30), [this] { return stopping_; });
            res.set_content("late", "text/plain");
        });
        server_.Get("/doc", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_content(document, "application/json");
        });
        server_.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            if (down) {
                res.status = 503;
                return;
            }
            posted.push_back(req.body);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        release_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // An address on this machine where nothing listens: connections are refused.
    static std::string ClosedUrl() { return "http://127.0.0.1:9/none"; }

    void SetDocument(std::string text) {
        std::lock_guard lock(mutex_);
        document = std::move(text);
    }
    void SetDown(bool isDown) {
        std::lock_guard lock(mutex_);
        down = isDown;
    }
    std::vector<std::string> Posted() {
        std::lock_guard lock(mutex_);
        return posted;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable release_;
    bool stopping_ = false;
    std::string document;
    bool down = false;
    std::vector<std::string> posted;
};

// Plays headless frames until `done` holds, giving worker threads real time between
// frames; false when `wallSeconds` passed first. Answers come over a real socket, so
// the wait is bounded in wall time while the game clock advances frame by frame.
template <class Runtime, class Pred>
bool PumpUntil(Runtime& rt, Pred done, double wallSeconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        rt.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
