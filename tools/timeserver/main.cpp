// rivtan-timeserver: answers GET /deploy/timestamp.php with the seconds since 1970 as decimal
// text, the clock the game's power refill counts by. Tests pin or move the clock with
// --fixed-time and --time-file, or make it answer something odd with --body.
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

namespace {

constexpr int kOk = 0;
constexpr int kServeError = 1;
constexpr int kUsageError = 2;
constexpr int kDefaultPort = 8765;
constexpr const char* kTimePath = "/deploy/timestamp.php";

constexpr const char* kUsage =
    "usage: rivtan-timeserver [--host ADDR] [--port N] [--fixed-time N | --time-file PATH | --body TEXT]\n"
    "\n"
    "  --host ADDR        address to listen on (default 127.0.0.1)\n"
    "  --port N           port to listen on (default 8765); 0 picks a free one\n"
    "  --fixed-time N     always answer N\n"
    "  --time-file PATH   answer the number held in PATH, read again at every request\n"
    "  --body TEXT        answer TEXT as it is (for testing clients on odd replies)\n"
    "\n"
    "The first line on standard output is the port listened on; one line per request goes to\n"
    "standard error. SIGINT or SIGTERM stops the server. Exit status: 0 stopped, 1 could not\n"
    "listen, 2 wrong usage.\n";

struct Options {
    std::string host = "127.0.0.1";
    int port = kDefaultPort;
    std::optional<long long> fixedTime;
    std::string timeFile;
    std::optional<std::string> body;
};

int usageError(const std::string& message) {
    std::fprintf(stderr, "rivtan-timeserver: %s\n\n%s", message.c_str(), kUsage);
    return kUsageError;
}

// The whole of `text` as a decimal number of at least `minimum`.
std::optional<long long> readNumber(const std::string& text, long long minimum, long long maximum) {
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < minimum || value > maximum) return std::nullopt;
    return value;
}

// The number in the time file, blanks and line ends around it allowed.
std::optional<long long> readTimeFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::string text(std::istreambuf_iterator<char>(in), {});
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    return readNumber(text, 0, LLONG_MAX);
}

// 0 when the options are complete; otherwise the exit status to leave with (help included).
int parseOptions(int argc, char** argv, Options& options) {
    int sources = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return -1;
        }
        if (i + 1 >= argc) return usageError("missing value after " + arg);
        std::string value = argv[++i];
        if (arg == "--host") {
            options.host = value;
        } else if (arg == "--port") {
            std::optional<long long> port = readNumber(value, 0, 65535);
            if (!port) return usageError("--port needs a number from 0 to 65535");
            options.port = static_cast<int>(*port);
        } else if (arg == "--fixed-time") {
            options.fixedTime = readNumber(value, 0, LLONG_MAX);
            if (!options.fixedTime) return usageError("--fixed-time needs a number of seconds");
            ++sources;
        } else if (arg == "--time-file") {
            options.timeFile = value;
            ++sources;
        } else if (arg == "--body") {
            options.body = value;
            ++sources;
        } else {
            return usageError("unknown option " + arg);
        }
    }
    if (sources > 1) return usageError("give at most one of --fixed-time, --time-file and --body");
    return kOk;
}

void answerTime(const Options& options, httplib::Response& res) {
    if (options.body) {
        res.set_content(*options.body, "text/plain");
        return;
    }
    std::optional<long long> seconds = options.fixedTime;
    if (!options.timeFile.empty()) {
        seconds = readTimeFile(options.timeFile);
        if (!seconds) {
            res.status = 500;
            res.set_content("the time file holds no number", "text/plain");
            return;
        }
    }
    res.set_content(std::to_string(seconds ? *seconds : static_cast<long long>(std::time(nullptr))), "text/plain");
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    int status = parseOptions(argc, argv, options);
    if (status != kOk) return status < 0 ? kOk : status;

    // Blocked before any thread starts, so only the watcher below ever receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    // Keep-alive connections would otherwise hold every worker and later requests time out.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_timeout(1);
    server.Get(kTimePath, [&options](const httplib::Request&, httplib::Response& res) { answerTime(options, res); });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        res.set_content(res.status == 404 ? "not found" : "error", "text/plain");
    });
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::string answer = res.status == 200 ? " " + res.body : "";
        std::fprintf(stderr, "rivtan-timeserver: %s %s from %s -> %d%s\n", req.method.c_str(), req.path.c_str(),
                     req.remote_addr.c_str(), res.status, answer.c_str());
    });

    int port = options.port;
    bool bound = port == 0 ? (port = server.bind_to_any_port(options.host)) > 0
                           : server.bind_to_port(options.host, port);
    if (!bound) {
        std::fprintf(stderr, "rivtan-timeserver: cannot listen on %s port %d\n", options.host.c_str(), options.port);
        return kServeError;
    }
    std::printf("%d\n", port);
    std::fflush(stdout);
    std::fprintf(stderr, "rivtan-timeserver: listening on http://%s:%d%s\n", options.host.c_str(), port, kTimePath);

    std::atomic<bool> listening{true};
    std::thread watcher([&server, &listening, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // A signal in the moment before listening starts would find nothing to stop.
        while (listening && !server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (listening) std::fprintf(stderr, "rivtan-timeserver: stopping on signal %d\n", signal);
        server.stop();
    });
    bool served = server.listen_after_bind();
    listening = false;
    // Listening can also end by itself (an error): wake the watcher, whose signals are held.
    kill(getpid(), SIGTERM);
    watcher.join();
    return served ? kOk : kServeError;
}
