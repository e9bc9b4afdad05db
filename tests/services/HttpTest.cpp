// HTTP on worker threads against a local server: answers, failures, stalls, oversize
// bodies, and results that only ever arrive through the main-thread queue.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LocalServer.h"
#include "sdk/Http.h"
#include "sdk/MainThreadDispatcher.h"

namespace {

sdk::HttpRequest Request(const std::string& url, double timeout = 2.0, std::size_t maxBytes = 1u << 20) {
    sdk::HttpRequest r;
    r.url = url;
    r.timeoutSeconds = timeout;
    r.maxBodyBytes = maxBytes;
    return r;
}

// Performs the request on the calling thread and returns its response, so these tests need neither
// a queue nor a worker.
sdk::HttpResponse Fetch(const std::string& url, double timeout = 2.0, std::size_t maxBytes = 1u << 20) {
    return sdk::HttpClient::Perform(Request(url, timeout, maxBytes));
}

}  // namespace

TEST(Http, OutcomesOfOneRequest) {
    LocalServer server;
    // 5000 bytes against the limit of 1000 in the /doc case. That case keeps status 200 but is not
    // ok, so a caller must check ok() and not the status alone. Status 0 means that no HTTP answer
    // came.
    server.SetDocument(std::string(5000, 'x'));
    struct Case {
        std::string url;
        bool ok;
        long status;
        std::string errorPart;
        std::size_t maxBytes;
    } cases[] = {
        {server.Url("/ok"), true, 200, "", 1u << 20},
        {server.Url("/fail"), false, 500, "HTTP status 500", 1u << 20},
        {server.Url("/doc"), false, 200, "larger than 1000", 1000},
        {LocalServer::ClosedUrl(), false, 0, "connect", 1u << 20},
        {"file:///etc/passwd", false, 0, "not an http", 1u << 20},
    };
    for (const Case& c : cases) {
        const sdk::HttpResponse r = Fetch(c.url, 2.0, c.maxBytes);
        EXPECT_EQ(r.ok(), c.ok) << c.url;
        EXPECT_EQ(r.status, c.status) << c.url;
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.url << ": " << r.error;
    }
}

// The server would hold the request for 30 seconds. The bound of 3 is loose enough for a slow
// machine and still far below that.
TEST(Http, StalledServerIsCutAtTheTimeOut) {
    LocalServer server;
    const auto start = std::chrono::steady_clock::now();
    const sdk::HttpResponse r = Fetch(server.Url("/stall"), 0.3);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("Timeout"), std::string::npos) << r.error;
    EXPECT_LT(took, 3.0);
}

TEST(Http, ResultsArriveOnlyThroughTheQueue) {
    LocalServer server;
    // Declared outside the client's block so that it outlives the client: the eight results are
    // drained after the client is gone and must still run.
    sdk::MainThreadDispatcher queue;
    std::thread::id caller = std::this_thread::get_id(), ranOn;
    int answered = 0;
    {
        sdk::HttpClient client(queue);
        for (int i = 0; i < 8; ++i)
            client.Send(Request(server.Url("/ok")), [&](const sdk::HttpResponse& r) {
                // Written during Drain, so it holds the draining thread's id; the final comparison
                // shows that no callback ran on a worker.
                ranOn = std::this_thread::get_id();
                answered += r.ok() ? 1 : 0;
            });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits in wall time for all eight results to be queued, without draining. The 10-second
        // limit turns a lost result into a failed check instead of a hang.
        while (queue.pending() < 8 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(answered, 0);  // nothing runs before the main thread drains
    }
    EXPECT_EQ(queue.Drain(), 8u);
    EXPECT_EQ(answered, 8);
    EXPECT_EQ(ranOn, caller);
}

TEST(Http, ClosingTheClientAbortsAStalledRequestAtOnce) {
    LocalServer server;
    sdk::MainThreadDispatcher queue;
    const auto start = std::chrono::steady_clock::now();
    {
        sdk::HttpClient client(queue);
        client.Send(Request(server.Url("/stall"), 30.0), [](const sdk::HttpResponse&) {});
        // Gives the worker time to get into the request, so that closing the client meets one
        // already under way.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, 5.0);
    // The aborted request posts no result, so its callback is never run after the client has gone.
    EXPECT_EQ(queue.pending(), 0u);
}

// With room for two, the third post is refused and counted. The first drain runs both queued tasks
// and leaves ran at 1, since the nested task waits; the second drain adds its 10, making 11.
TEST(Dispatcher, BoundedQueueDropsAndCountsTheOverflow) {
    sdk::MainThreadDispatcher queue(2);
    int ran = 0;
    EXPECT_TRUE(queue.Post([&] { ++ran; }));
    EXPECT_TRUE(queue.Post([&] { queue.Post([&] { ran += 10; }); }));  // posted while draining: next drain
    EXPECT_FALSE(queue.Post([&] { ++ran; }));
    EXPECT_EQ(queue.dropped(), 1u);
    EXPECT_EQ(queue.Drain(), 2u);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(ran, 11);
}
