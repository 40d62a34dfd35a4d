/*
 * Runs the HTTP client against a real server on the loopback address and checks when and how its
 * callbacks are called. Requests are sent from the test thread, and their answers are delivered on
 * that same thread while the director steps a frame. The server has quick, slow, oversized and
 * redirecting pages, and one that is held back until the test opens a gate. The client is a shared
 * instance, so TearDown shuts it down and turns waiting mode off again.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "LogCapture.h"
#include "RefusingPort.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"

using namespace rv;
using namespace std::chrono_literals;


class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        server.set_tcp_nodelay(true);
        // Keeps idle connections from holding the server up for long when it is stopped.
        server.set_keep_alive_timeout(1);
        server.Get("/fast", [](const httplib::Request&, httplib::Response& res) { res.set_content("fast", "text/plain"); });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(200ms);
            res.set_content("slow", "text/plain");
        });
        // Answers only once the test opens the gate (or after ten seconds, so nothing hangs).
        server.Get("/gated", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(gateMutex);
            // Waiting with a condition covers a gate that is already open as well as wake-ups
            // without cause, and the lock is released while it waits.
            gateOpened.wait_for(lock, 10s, [this] { return gateOpen; });
            res.set_content("gated", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the limit, against exactly the limit on the next page, to pin down the
            // boundary.
            res.set_content(std::string(HttpClient::MAX_BODY_BYTES + 1, 'x'), "text/plain");
        });
        server.Get("/exactly-max", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(HttpClient::MAX_BODY_BYTES, 'x'), "text/plain");
        });
        // Without a length up front, so only the running count can catch it.
        server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                std::string chunk(4096, 'y');
                // A failed write means that the client has hung up, and returning false ends the
                // response.
                if (!sink.write(chunk.data(), chunk.size())) return false;
                // The offset counts the bytes already sent. With a limit of 65536 the 33rd chunk
                // is the last, after 135168 bytes, so a client that stopped counting would get the
                // whole body.
                if (offset + chunk.size() > 2 * HttpClient::MAX_BODY_BYTES) sink.done();
                return true;
            });
        });
        server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/fast"); });
        // Binding here makes the port known to the test before the server thread starts.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serverThread = std::thread([this] { server.listen_after_bind(); });
    }

    void TearDown() override {
        // The order matters. The client lets go of its requests first, and the gate is opened
        // before the server stops, because a handler still waiting at it would keep the join below
        // waiting too.
        client.shutdown();
        client.setWaitForResponses(false);
        openGate();
        server.stop();
        serverThread.join();
        Director::getInstance()->reset();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    void openGate() {
        {
            // The flag changes under the mutex so that a handler cannot miss it between checking
            // and going to sleep. The lock is released before the notification, so the woken
            // handlers can take it at once.
            std::lock_guard<std::mutex> lock(gateMutex);
            gateOpen = true;
        }
        gateOpened.notify_all();
    }

    // Steps frames, letting a little real time pass between them, until `done` (at most 10 s).
    static bool stepUntil(const std::function<bool()>& done) {
        // 2000 rounds of 5 ms make up the ten seconds. The condition is checked before each step,
        // so one that already holds runs no frame.
        for (int i = 0; i < 2000 && !done(); ++i) {
            Director::getInstance()->stepFrame();
            std::this_thread::sleep_for(5ms);
        }
        return done();
    }

    HttpClient& client = *HttpClient::getInstance();
    httplib::Server server;
    std::thread serverThread;
    int port = 0;
    std::mutex gateMutex;
    std::condition_variable gateOpened;
    bool gateOpen = false;
};

TEST_F(HttpClientTest, OverlappingRequestsAnswerOnTheMainThreadWithoutHoldingFramesUp) {
    std::vector<HttpResponse> responses;
    std::vector<std::thread::id> threads;
    // The lists need no lock because callbacks are expected on the test's own thread, which the
    // recorded thread ids confirm at the end.
    auto record = [&](const HttpResponse& response) {
        responses.push_back(response);
        threads.push_back(std::this_thread::get_id());
    };
    client.get(url("/gated"), 10, record);
    client.get(url("/fast"), 10, record);
    client.get(url("/exactly-max"), 10, record);

    // The held request must not delay the others, nor stop frames from running.
    ASSERT_TRUE(stepUntil([&] { return responses.size() == 2; }));
    unsigned long framesBefore = Director::getInstance()->getTotalFrames();
    Director::getInstance()->stepFrame();
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), framesBefore + 1);
    EXPECT_EQ(responses.size(), 2u);
    // The held request still counts as pending while frames go by.
    EXPECT_EQ(client.getPendingCount(), 1u);
    openGate();
    ASSERT_TRUE(stepUntil([&] { return responses.size() == 3; }));

    std::vector<std::string> bodies;
    for (const HttpResponse& response : responses) {
        EXPECT_TRUE(response.succeeded) << response.url << ": " << response.error;
        EXPECT_EQ(response.statusCode, 200);
        EXPECT_TRUE(response.error.empty());
        // Long bodies are replaced by their length, so the large page compares as "65536" while
        // "fast" and "gated" stay as they are.
        bodies.push_back(response.body.size() > 8 ? std::to_string(response.body.size()) : response.body);
    }
    // The two quick requests may finish in either order, so they are compared as a set.
    std::set<std::string> firstTwo(bodies.begin(), bodies.begin() + 2);
    EXPECT_EQ(firstTwo, (std::set<std::string>{"fast", std::to_string(HttpClient::MAX_BODY_BYTES)}));
    EXPECT_EQ(bodies[2], "gated");
    for (std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(client.getPendingCount(), 0u);
}

TEST_F(HttpClientTest, FailuresComeBackAsFailedResponses) {
    RefusingPort refusing;
    struct Case {
        std::string url;
        double timeout;
        long status;
        std::string error;
    };
    // A status of 0 means that no HTTP answer was received. An oversized body keeps its 200 and
    // yet counts as failed, and a redirect is reported, not followed. "onnect" matches the word
    // with or without a capital.
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(refusing.port()) + "/", 5, 0, "onnect"},
        {url("/gated"), 0.3, 0, "timed out"},
        {url("/big"), 5, 200, "larger than 65536 bytes"},
        {url("/big-chunked"), 5, 200, "larger than 65536 bytes"},
        {url("/nothing-here"), 5, 404, "HTTP status 404"},
        {url("/moved"), 5, 302, "HTTP status 302"},
        {"ftp://127.0.0.1:" + std::to_string(port) + "/fast", 5, 0, "only http and https"},
        {"file:///etc/passwd", 5, 0, "only http and https"},
        {"127.0.0.1:" + std::to_string(port) + "/fast", 5, 0, "only http and https"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count below covers this request alone.
        LogCapture capture;
        std::optional<HttpResponse> answer;
        client.get(c.url, c.timeout, [&](const HttpResponse& response) { answer = response; });
        // Even an address refused at once must be answered in a later frame, so that a caller
        // never finds its callback run inside its own call.
        EXPECT_FALSE(answer) << c.url << ": answered inside get()";
        ASSERT_TRUE(stepUntil([&] { return answer.has_value(); })) << c.url;
        EXPECT_FALSE(answer->succeeded) << c.url;
        EXPECT_EQ(answer->statusCode, c.status) << c.url;
        EXPECT_NE(answer->error.find(c.error), std::string::npos) << c.url << ": " << answer->error;
        EXPECT_EQ(answer->url, c.url);
        if (c.status == 200) {
            EXPECT_TRUE(answer->body.empty()) << c.url << ": kept a cut-off body";
        }
        EXPECT_EQ(capture.count("Http: GET " + c.url + " failed"), 1) << c.url;
    }
}

TEST_F(HttpClientTest, WaitingModeAnswersInTheFirstFrameAfterTheRequest) {
    client.setWaitForResponses(true);
    std::vector<HttpResponse> responses;
    client.get(url("/slow"), 10, [&](const HttpResponse& response) { responses.push_back(response); });
    client.get(url("/gated"), 0.3, [&](const HttpResponse& response) { responses.push_back(response); });
    // In waiting mode this single step lasts until both requests are settled: the slow page after
    // about 200 ms and the gated one when its 0.3 s run out.
    Director::getInstance()->stepFrame();
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_EQ(responses[0].body, "slow");
    EXPECT_TRUE(responses[0].succeeded);
    EXPECT_FALSE(responses[1].succeeded);  // bounded by its own timeout, not by the server

    // A request made from a callback is answered in the frame after.
    std::string chained;
    // The first step below delivers /fast, whose callback sends the second request. That one is
    // left for the next step, so `chained` is still empty in between.
    client.get(url("/fast"), 10, [&](const HttpResponse&) {
        client.get(url("/slow"), 10, [&](const HttpResponse& response) { chained = response.body; });
    });
    Director::getInstance()->stepFrame();
    EXPECT_EQ(chained, "");
    Director::getInstance()->stepFrame();
    EXPECT_EQ(chained, "slow");
}

TEST_F(HttpClientTest, ShutdownDropsPendingCallbacksAndTheClientStartsAfresh) {
    int calls = 0;
    client.get(url("/gated"), 10, [&](const HttpResponse&) { ++calls; });
    client.get(url("/fast"), 10, [&](const HttpResponse&) { ++calls; });
    // No frame has run yet, so the answer is waiting to be delivered, and the shutdown has to drop
    // that one as well as the held request.
    std::this_thread::sleep_for(100ms);  // let the fast answer arrive before the shutdown
    client.shutdown();                   // must not wait for the held request
    EXPECT_EQ(client.getPendingCount(), 0u);
    openGate();
    // About 100 ms of frames after the gate opens, to give a late answer the chance to show up
    // wrongly.
    for (int i = 0; i < 20; ++i) {
        Director::getInstance()->stepFrame();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(calls, 0);

    // The director's reset drops the delivery hook; the next request brings it back.
    Director::getInstance()->reset();
    std::string body;
    client.get(url("/fast"), 10, [&](const HttpResponse& response) { body = response.body; });
    ASSERT_TRUE(stepUntil([&] { return !body.empty(); }));
    EXPECT_EQ(body, "fast");
    EXPECT_EQ(calls, 0);
}
