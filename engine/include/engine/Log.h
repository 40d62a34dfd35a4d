// The engine's one log: printf-style lines to stderr, optionally copied to a file, and to any
// listeners (tests capture lines this way). Lines are written whole; a trailing newline is added
// when the message has none.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace rv {

// Writes one formatted line to the log.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);

class Log {
public:
    using Listener = std::function<void(const std::string& line)>;

    // Copies every later line to `path` (appending); an empty path closes the file.
    // Returns false when the file cannot be opened.
    static bool setFile(const std::string& path);
    // Turns the stderr copy off or on (tests keep their output quiet).
    static void setEchoToStderr(bool echo);
    // Listeners see each line without its newline, on the thread that logged it.
    static int addListener(Listener listener);
    static void removeListener(int id);
};

}  // namespace rv
