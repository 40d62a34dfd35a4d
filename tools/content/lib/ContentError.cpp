/*
 * Composes the what() text of a ContentError, leaving out the file or line when it is not known.
 */
#include "ContentError.h"

namespace rvc {

namespace {

std::string located(const std::string& file, int line, const std::string& message) {
    if (file.empty()) return message;
    if (line <= 0) return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
}

}  // namespace

// The base class is initialised first, so located() reads `file` before it is moved into file_.
ContentError::ContentError(std::string file, int line, const std::string& message)
    : std::runtime_error(located(file, line, message)), file_(std::move(file)), line_(line) {}

}  // namespace rvc
