// Fetches the time-stamp service's clock (GET <address>/deploy/timestamp.php, answered with the
// seconds since 1970 as decimal text) and hands it to GameManager's power refill. The address is
// the build setting RIVTAN_TIME_SERVICE unless the host sets another one. Main thread only.
#pragma once

#include <string>

namespace rv {
class HttpClient;
struct HttpResponse;
}  // namespace rv

class HttpServer {
public:
    static HttpServer* getInstance();

    // Replaces the service address (scheme, host, optional port and path prefix, e.g.
    // "http://127.0.0.1:8765"). Only http and https addresses are taken; anything else is
    // logged and the address stays as it was (false).
    static bool setServiceAddress(const std::string& url);
    static const std::string& getServiceAddress();

    // Starts the GET (60 s read timeout); timeRequestFinished runs in a later frame.
    void sendTimeRequest();
    // Sets GameManager's serverTime from the reply (0 for a failed request or a body that does
    // not read as a positive number) and lets it recompute the power. A null response is ignored.
    void timeRequestFinished(rv::HttpClient* client, const rv::HttpResponse* response);

    // The body read as atoi reads it (leading blanks, an optional sign, the digits up to the
    // first non-digit); 0 when that is not a positive number of seconds that fits an int.
    static int readSeconds(const std::string& body);

private:
    HttpServer() = default;
};
