// Writing generated files so that a reader never sees half of one: the bytes go to a
// temporary file beside the target, which is then renamed over it.
#pragma once

#include <string>
#include <string_view>

namespace rvc {

// Writes `bytes` to `path`, creating its folders. Throws ContentError on failure.
void writeFileAtomically(const std::string& path, std::string_view bytes);
// The whole file; throws ContentError naming the file when it cannot be read.
std::string readWholeFile(const std::string& path);

}  // namespace rvc
