// Collects the log lines written while it lives, for tests that check what was logged.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Log.h"

class LogCapture {
public:
    LogCapture() : id_(rv::Log::addListener([this](const std::string& line) { lines_.push_back(line); })) {}
    ~LogCapture() { rv::Log::removeListener(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    // True when some line contains `text`.
    bool contains(const std::string& text) const {
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    int count(const std::string& text) const {
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

private:
    std::vector<std::string> lines_;
    int id_;
};
