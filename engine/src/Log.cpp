#include "engine/Log.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace rv {

namespace {

struct LogState {
    std::mutex mutex;
    // Held while listeners run, so that removing one waits for a call in progress on another
    // thread (the HTTP worker logs too); recursive, as a listener may log itself.
    std::recursive_mutex calls;
    FILE* file = nullptr;
    bool echo = true;
    int nextListener = 1;
    std::map<int, Log::Listener> listeners;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void logv(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) return;
    std::string line(static_cast<size_t>(needed), '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    while (!line.empty() && line.back() == '\n') line.pop_back();

    LogState& s = state();
    // Taken before the listeners are copied: a listener removed meanwhile is not called later.
    std::lock_guard<std::recursive_mutex> calling(s.calls);
    std::vector<Log::Listener> listeners;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
        if (s.file) {
            std::fprintf(s.file, "%s\n", line.c_str());
            std::fflush(s.file);
        }
        for (auto& [id, listener] : s.listeners) listeners.push_back(listener);
    }
    // Listeners run outside the state lock so that they may log themselves.
    for (auto& listener : listeners) listener(line);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

bool Log::setFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::setEchoToStderr(bool echo) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = echo;
}

int Log::addListener(Listener listener) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    int id = s.nextListener++;
    s.listeners[id] = std::move(listener);
    return id;
}

void Log::removeListener(int id) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> calling(s.calls);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.listeners.erase(id);
}

}  // namespace rv
