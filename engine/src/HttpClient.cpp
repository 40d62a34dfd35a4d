#include "engine/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include "HttpWorker.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace rv {

namespace {

bool hasWebScheme(const std::string& url) {
    for (std::string scheme : {"http://", "https://"}) {
        if (url.size() < scheme.size()) continue;
        if (std::equal(scheme.begin(), scheme.end(), url.begin(),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
            return true;
    }
    return false;
}

long timeoutMilliseconds(double seconds) {
    // A day is already far beyond any use; the cap keeps the conversion in range.
    if (!(seconds > 0)) seconds = HttpClient::DEFAULT_TIMEOUT_SECONDS;
    return std::lround(std::min(seconds, 86400.0) * 1000.0);
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    static HttpClient instance;
    return &instance;
}

HttpClient::HttpClient() : worker_(std::make_unique<HttpWorker>()) {}

// The director may already be gone at exit, so only the worker is stopped here.
HttpClient::~HttpClient() = default;

void HttpClient::get(const std::string& url, double timeoutSeconds, Callback callback) {
    uint64_t id = nextId_++;
    callbacks_.emplace(id, std::move(callback));
    if (hasWebScheme(url)) {
        worker_->submit(id, url, timeoutMilliseconds(timeoutSeconds));
    } else {
        HttpResponse response;
        response.url = url;
        response.error = "only http and https addresses are accepted";
        refused_.emplace_back(id, std::move(response));
    }
    // Adding is a no-op while the hook is in place; after Director::reset() it puts it back.
    Director::getInstance()->getScheduler()->scheduleUpdate([this](float) { deliverFinished(); }, this,
                                                            Scheduler::PRIORITY_SYSTEM + 1, false);
}

void HttpClient::deliverFinished() {
    if (callbacks_.empty()) return;
    if (waitForResponses_) worker_->waitUntilIdle();
    HttpWorker::Finished done = worker_->takeFinished();
    std::move(refused_.begin(), refused_.end(), std::back_inserter(done));
    refused_.clear();
    std::sort(done.begin(), done.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, response] : done) {
        // Looked up one by one: a callback may send new requests or shut the client down.
        auto it = callbacks_.find(id);
        if (it == callbacks_.end()) continue;
        Callback callback = std::move(it->second);
        callbacks_.erase(it);
        if (!response.succeeded) log("Http: GET %s failed: %s", response.url.c_str(), response.error.c_str());
        if (callback) callback(response);
    }
}

void HttpClient::shutdown() {
    worker_->stop();
    callbacks_.clear();
    refused_.clear();
}

}  // namespace rv
