// The game's enciphered CSV files from plain text, with the build's CSV key.
#pragma once

#include <string>

namespace rvc {

// Turns every line end of `plain` into CR LF (the game's reader splits lines at CR), drops
// the line end after the last line and enciphers the result with the build's CSV key. A zero byte in `plain` throws ContentError.
std::string encipherCsv(const std::string& plain);
// The plain text of an enciphered CSV file; throws ContentError when it is not one.
std::string decipherCsv(const std::string& enciphered);

}  // namespace rvc
