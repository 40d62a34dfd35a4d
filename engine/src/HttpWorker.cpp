/*
 * Runs HTTP requests on one background thread through a libcurl multi handle. submit queues a job
 * and starts the thread if needed; run turns jobs into transfers, drives them and publishes each
 * response to finished_, where takeFinished collects it. The mutex guards the queue, the results,
 * the unfinished count and the stop flag, while the active transfers belong to the thread alone.
 * stop discards whatever is left and allows a later submit to start afresh.
 */
#include "HttpWorker.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "engine/HttpClient.h"

namespace rv {

namespace {

struct Transfer {
    Transfer(uint64_t id, const std::string& url) : id(id), easy(curl_easy_init()) { response.url = url; }
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
    // configure gives curl pointers to this object and its error buffer, so a transfer must stay
    // at one address until its handle is cleaned up.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    uint64_t id;
    CURL* easy;
    HttpResponse response;
    bool bodyTooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

// curl calls this for each piece of the body, and returning fewer bytes than offered makes it
// abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // A cut-off body could still parse as something plausible, so an oversized one fails whole.
    if (transfer->response.body.size() + bytes > HttpClient::MAX_BODY_BYTES) {
        // The abort reaches completeResponse as a general write error; this flag preserves the
        // real cause.
        transfer->bodyTooLarge = true;
        return 0;
    }
    transfer->response.body.append(data, bytes);
    return bytes;
}

// Stops at the first option that fails, and the caller then drops the request rather than run it
// half configured.
bool configure(Transfer& transfer, long timeoutMs) {
    CURL* easy = transfer.easy;
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, transfer.response.url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // Stated rather than left to defaults: these protect the answer we act upon.
    ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    // Rejects a body whose announced length is too large before it is downloaded; appendBody
    // catches those that announce none.
    ok = ok && curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                                static_cast<curl_off_t>(HttpClient::MAX_BODY_BYTES)) == CURLE_OK;
    // Signals cannot interrupt a worker thread safely; the timeout bounds the whole request.
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error) == CURLE_OK;
    return ok;
}

void completeResponse(Transfer& transfer, CURLcode result) {
    HttpResponse& response = transfer.response;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
    if (result == CURLE_OK) {
        // Redirects are not followed, so a 302 counts as a failure here, with its body kept.
        response.succeeded = response.statusCode >= 200 && response.statusCode < 300;
        if (!response.succeeded) response.error = "HTTP status " + std::to_string(response.statusCode);
        return;
    }
    // The transfer broke off, so any body so far may be partial and is dropped.
    response.body.clear();
    if (transfer.bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED)
        response.error = "body larger than " + std::to_string(HttpClient::MAX_BODY_BYTES) + " bytes";
    else
        response.error = transfer.error[0] ? transfer.error : curl_easy_strerror(result);
}

}  // namespace

HttpWorker::HttpWorker() { curl_global_init(CURL_GLOBAL_DEFAULT); }

HttpWorker::~HttpWorker() {
    // The thread must have ended before curl's global state is torn down.
    stop();
    curl_global_cleanup();
}

void HttpWorker::submit(uint64_t id, const std::string& url, long timeoutMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The thread starts with the first request, and again with the first one after stop. If that
    // fails, the response goes straight to finished_ without touching unfinished_, as no publish
    // will follow to count it down.
    if (!thread_.joinable()) {
        multi_ = curl_multi_init();
        if (!multi_) {
            HttpResponse response;
            response.url = url;
            response.error = "cannot start the network";
            finished_.emplace_back(id, std::move(response));
            return;
        }
        thread_ = std::thread(&HttpWorker::run, this);
    }
    queued_.push_back({id, url, timeoutMs});
    ++unfinished_;
    // Ends the thread's poll early; otherwise a new job could wait up to a second.
    curl_multi_wakeup(multi_);
}

HttpWorker::Finished HttpWorker::takeFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(finished_, {});
}

// Blocks until each queued job has been published; its length is bounded by the requests' own
// timeouts.
void HttpWorker::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return unfinished_ == 0; });
}

void HttpWorker::stop() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            curl_multi_wakeup(multi_);
        }
        // Joined without holding the mutex, because run needs it to see stopping_ and publish
        // needs it to finish.
        thread_.join();
        curl_multi_cleanup(multi_);
        multi_ = nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // With the thread gone, undelivered work is thrown away and the count reset, so a later
    // waitUntilIdle does not wait for jobs that will never finish.
    queued_.clear();
    finished_.clear();
    unfinished_ = 0;
    stopping_ = false;
}

void HttpWorker::publish(uint64_t id, HttpResponse response) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_.emplace_back(id, std::move(response));
        // Lowered under the same lock that adds the response, so a waiter that sees zero also
        // finds all results.
        --unfinished_;
    }
    idle_.notify_all();
}

void HttpWorker::run() {
    CURLM* multi = multi_;
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
        std::vector<Job> jobs;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) break;
            // Takes the whole queue at once, so the lock is not held during network work.
            jobs.swap(queued_);
        }
        for (const Job& job : jobs) {
            auto transfer = std::make_unique<Transfer>(job.id, job.url);
            // A job that cannot be set up is still published, or its caller would get no answer
            // and unfinished_ would never reach zero.
            if (!transfer->easy || !configure(*transfer, job.timeoutMs) ||
                curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
                transfer->response.error = "cannot set up the request";
                publish(job.id, std::move(transfer->response));
                continue;
            }
            active.push_back(std::move(transfer));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            CURLcode result = message->data.result;  // the message dies with the handle's removal
            // A handle has to leave the multi handle before it is cleaned up, which happens when
            // the transfer is erased below.
            curl_multi_remove_handle(multi, easy);
            auto it = std::find_if(active.begin(), active.end(), [&](const auto& t) { return t->easy == easy; });
            if (it == active.end()) continue;
            completeResponse(**it, result);
            publish((*it)->id, std::move((*it)->response));
            active.erase(it);
        }
        // Returns early when a transfer needs attention, when its timeout falls due, or on wakeup.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Requests cut short by stop are detached but not published; their handles are freed when
    // active goes out of scope, before stop cleans up the multi handle.
    for (const auto& transfer : active) curl_multi_remove_handle(multi, transfer->easy);
}

}  // namespace rv
