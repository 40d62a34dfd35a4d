/*
 * Asks a web service for the current time and passes the answer to GameManager. sendTimeRequest
 * starts the GET, its callback runs timeRequestFinished, and that stores the parsed seconds in
 * serverTime before calling afterGetTimeFromServer. The address is shared static state, so it has
 * to be set before a request is sent to have an effect on it.
 */
#include "HttpServer.h"

#include <cctype>
#include <climits>
#include <strings.h>

#include "GameManager.h"
#include "RivtanSettings.h"
#include "engine/HttpClient.h"
#include "engine/HttpResponse.h"
#include "engine/Log.h"

namespace {

constexpr const char* kTimePath = "/deploy/timestamp.php";
constexpr double kReadTimeoutSeconds = 60;

std::string& serviceAddress() {
    static std::string address = RIVTAN_TIME_SERVICE;
    return address;
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t length = std::char_traits<char>::length(prefix);
    return text.size() > length && strncasecmp(text.c_str(), prefix, length) == 0;
}

}  // namespace

HttpServer* HttpServer::getInstance() {
    static HttpServer server;
    return &server;
}

bool HttpServer::setServiceAddress(const std::string& url) {
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) {
        rv::log("HttpServer: ignoring time service address \"%s\" (only http and https are used)", url.c_str());
        return false;
    }
    std::string address = url;
    // The request path starts with '/'; a trailing one here would double it.
    while (address.back() == '/') address.pop_back();
    serviceAddress() = address;
    return true;
}

const std::string& HttpServer::getServiceAddress() { return serviceAddress(); }

void HttpServer::sendTimeRequest() {
    rv::HttpClient* client = rv::HttpClient::getInstance();
    client->get(serviceAddress() + kTimePath, kReadTimeoutSeconds,
                [this, client](const rv::HttpResponse& response) { timeRequestFinished(client, &response); });
}

void HttpServer::timeRequestFinished(rv::HttpClient* /*client*/, const rv::HttpResponse* response) {
    if (!response) return;
    rv::log("statusCode:%ld", response->statusCode);
    GameManager* manager = GameManager::getInstance();
    if (!response->succeeded) {
        rv::log("http response error!!!!!!");
        // A failed request counts as time 0, and afterGetTimeFromServer still runs, so it must
        // cope with 0.
        manager->serverTime = 0;
    } else {
        // c_str(): the text up to the first zero byte, as the reply is read.
        const std::string text = response->body.c_str();
        rv::log(">>>>>result = %s", text.c_str());
        manager->serverTime = readSeconds(text);
    }
    manager->afterGetTimeFromServer();
}

int HttpServer::readSeconds(const std::string& body) {
    size_t i = 0;
    while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
    long long value = 0;
    for (; i < body.size() && std::isdigit(static_cast<unsigned char>(body[i])); ++i) {
        // The check below keeps value at or under INT_MAX before each multiplication, so the long
        // long cannot overflow however many digits arrive. "12ab" gives 12, "-5" and "abc" give 0.
        value = value * 10 + (body[i] - '0');
        // A clock beyond what the profile can store is as unreadable as letters.
        if (value > INT_MAX) return 0;
    }
    return negative ? 0 : static_cast<int>(value);
}
