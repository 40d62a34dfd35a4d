// Asynchronous HTTP GET. Requests run on one worker thread; each callback runs on the main
// thread, during the per-frame update of a later frame (registered on the director's scheduler
// just after the actions), so game code never sees another thread.
//
// Only http and https addresses are accepted; https certificates are always verified; redirects
// are not followed (a 3xx answer is a failure). A body larger than MAX_BODY_BYTES fails the
// request rather than being cut short.
//
// Director::reset() drops the per-frame hook; the next get() puts it back, so tests that reset
// with requests in flight call shutdown() first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/HttpResponse.h"

namespace rv {

class HttpWorker;

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse& response)>;
    static constexpr size_t MAX_BODY_BYTES = 64 * 1024;
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 60;

    static HttpClient* getInstance();

    // Starts a GET of `url`. The request gives up after `timeoutSeconds` in all (connecting
    // included; a value that is not positive means DEFAULT_TIMEOUT_SECONDS). `callback` runs
    // exactly once, on the main thread in a later frame, unless shutdown() comes first. Several
    // requests may be in flight; callbacks finished by the same frame run in the order of get().
    void get(const std::string& url, double timeoutSeconds, Callback callback);

    // Headless runs turn this on: each frame's delivery first blocks until every request in
    // flight has finished, so a reply always arrives in the first frame after its request and
    // replays come out the same. Off (the window's default), a frame never waits for the network.
    void setWaitForResponses(bool wait) { waitForResponses_ = wait; }
    bool isWaitingForResponses() const { return waitForResponses_; }

    // Requests whose callbacks have not run yet.
    size_t getPendingCount() const { return callbacks_.size(); }

    // Stops the worker (aborting transfers in flight) and forgets every pending callback: none
    // of them runs afterwards. A later get() starts afresh.
    void shutdown();

private:
    HttpClient();
    ~HttpClient();
    void deliverFinished();

    std::unique_ptr<HttpWorker> worker_;
    std::map<uint64_t, Callback> callbacks_;
    // Requests turned away before reaching the worker; answered in the next frame like the rest.
    std::vector<std::pair<uint64_t, HttpResponse>> refused_;
    uint64_t nextId_ = 1;
    bool waitForResponses_ = false;
};

}  // namespace rv
