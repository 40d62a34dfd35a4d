// The HTTP client's network side: one thread driving every transfer through libcurl's multi
// interface. It only ever holds plain data (ids, addresses, responses); callbacks stay with the
// client on the main thread. All public functions are thread-safe.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/HttpResponse.h"

namespace rv {

class HttpWorker {
public:
    using Finished = std::vector<std::pair<uint64_t, HttpResponse>>;

    HttpWorker();
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // Queues a GET of `url` that gives up after `timeoutMs`; the thread starts on first use.
    void submit(uint64_t id, const std::string& url, long timeoutMs);
    // The responses finished since the last call, in the order they finished.
    Finished takeFinished();
    // Blocks until every submitted request has finished (each is bounded by its timeout).
    void waitUntilIdle();
    // Aborts every transfer, joins the thread and drops everything queued or finished.
    void stop();

private:
    struct Job {
        uint64_t id;
        std::string url;
        long timeoutMs;
    };

    void run();
    // Hands a finished response to the main thread's side.
    void publish(uint64_t id, HttpResponse response);

    std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<Job> queued_;
    Finished finished_;
    size_t unfinished_ = 0;
    bool stopping_ = false;
    std::thread thread_;
    void* multi_ = nullptr;  // CURLM*, kept out of this header
};

}  // namespace rv
