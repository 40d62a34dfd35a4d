// What an HTTP request came back with, handed to the request's callback on the main thread.
#pragma once

#include <string>

namespace rv {

struct HttpResponse {
    std::string url;
    // The server's status code; 0 when no answer arrived (refused, timed out, bad address).
    long statusCode = 0;
    // The whole body as received (at most HttpClient::MAX_BODY_BYTES); empty on transport failures.
    std::string body;
    // True only when a complete answer with a 2xx status arrived.
    bool succeeded = false;
    // Why the request failed, for the log; empty on success.
    std::string error;
};

}  // namespace rv
