// The one failure the content tools report: what went wrong and, when a source file is to
// blame, which file and line, so that an author can go straight to it.
#pragma once

#include <stdexcept>
#include <string>

namespace rvc {

class ContentError : public std::runtime_error {
public:
    // `file` empty for failures that belong to no source (a disk that is full); `line` 0 for
    // a whole file.
    ContentError(std::string file, int line, const std::string& message);
    explicit ContentError(const std::string& message) : ContentError("", 0, message) {}

    const std::string& file() const { return file_; }
    int line() const { return line_; }

private:
    std::string file_;
    int line_;
};

}  // namespace rvc
