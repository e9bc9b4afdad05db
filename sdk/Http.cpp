/*
 * Runs HTTP transfers with libcurl. Send queues a job under the lock, a worker takes it and runs
 * Perform without the lock, and the response goes through the dispatcher to the caller's callback.
 * Setting stopping_ ends the work: idle workers leave their wait, running transfers break off
 * through the progress callback, and late results are not posted.
 */
#include "sdk/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace sdk {

namespace {

std::once_flag curlInit;

struct Transfer {
    std::string* body;
    std::size_t maxBytes;
    bool tooLarge = false;
    const std::atomic<bool>* abort;
};

// Returning a count other than n makes curl fail with a write error; tooLarge lets Perform report
// the real reason. A body of exactly maxBytes still passes.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t->body->size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // curl stops the transfer
    }
    t->body->append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->abort && t->abort->load() ? 1 : 0;
}

bool IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

HttpResponse HttpClient::Perform(const HttpRequest& request, const std::atomic<bool>* abort) {
    HttpResponse response;
    if (!IsWebAddress(request.url)) {
        response.error = "not an http or https address";
        return response;
    }
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        response.error = "cannot start a transfer";
        return response;
    }
    CURL* c = curl.get();
    Transfer transfer{&response.body, request.maxBodyBytes, false, abort};
    // 7.0 seconds become 7000 ms. The lower bound matters because curl reads a total time-out of 0
    // as no limit; the upper one is ten minutes.
    const long timeoutMs = std::clamp(static_cast<long>(request.timeoutSeconds * 1000.0), 1L, 600000L);
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for time-outs
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    // curl calls OnProgress only with this switch at 0; without it an abort would not stop a
    // running transfer.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");  // a fresh, empty cookie jar for each request
    // curl keeps pointers to the header list and the body and copies neither, so both must live
    // until the transfer is over.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
    if (request.method == "POST") {
        headers.reset(curl_slist_append(nullptr, ("Content-Type: " + request.contentType).c_str()));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    const CURLcode code = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    // Checked first, since the stopped transfer also leaves a curl error that would hide the size.
    if (transfer.tooLarge) response.error = "answer larger than " + std::to_string(request.maxBodyBytes) + " bytes";
    else if (code != CURLE_OK) response.error = curl_easy_strerror(code);
    else if (response.status < 200 || response.status >= 300)
        response.error = "HTTP status " + std::to_string(response.status);
    return response;
}

HttpClient::HttpClient(MainThreadDispatcher& dispatcher, int workers) : dispatcher_(dispatcher) {
    // Sets curl up before any worker of this client exists; the shared flag keeps it to one run
    // per process.
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    for (int i = 0; i < std::max(1, workers); ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a worker between its check and its wait cannot miss the wake-up.
        // The callbacks of the jobs cleared here never run.
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& w : workers_) w.join();
}

void HttpClient::Send(HttpRequest request, Callback done) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        ++inFlight_;
        jobs_.push_back({std::move(request), std::move(done)});
    }
    wake_.notify_one();
}

void HttpClient::WorkerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        HttpResponse response = Perform(job.request, &stopping_);
        if (stopping_) return;
        // Counted down before the callback runs, so inFlight can be 0 while a result still waits
        // in the dispatcher.
        --inFlight_;
        auto done = std::move(job.done);
        dispatcher_.Post([done = std::move(done), response = std::move(response)] {
            if (done) done(response);
        });
    }
}

}  // namespace sdk
