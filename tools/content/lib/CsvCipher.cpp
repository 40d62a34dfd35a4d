#include "CsvCipher.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "ContentError.h"
#include "RC4Base64.h"
#include "RivtanSettings.h"

namespace rvc {

std::string encipherCsv(const std::string& plain) {
    if (std::memchr(plain.data(), 0, plain.size())) throw ContentError("a CSV text cannot hold a zero byte");
    std::string crlf;
    crlf.reserve(plain.size() + plain.size() / 16);
    for (size_t i = 0; i < plain.size(); ++i) {
        char c = plain[i];
        if (c == '\r') {
            crlf += "\r\n";
            if (i + 1 < plain.size() && plain[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            crlf += "\r\n";
        } else {
            crlf += c;
        }
    }
    // The reader splits at CR and keeps what follows the last one, so a final line end would
    // come back as an empty last line.
    while (crlf.size() >= 2 && crlf.compare(crlf.size() - 2, 2, "\r\n") == 0) crlf.resize(crlf.size() - 2);
    std::unique_ptr<char, decltype(&std::free)> text(rc4_base64_encrypt(RIVTAN_CSV_KEY, crlf.c_str()), std::free);
    if (!text) throw ContentError("out of memory while enciphering a CSV file");
    return text.get();
}

std::string decipherCsv(const std::string& enciphered) {
    std::unique_ptr<char, decltype(&std::free)> text(
        rc4_base64_decryptLength(RIVTAN_CSV_KEY, enciphered.data(), enciphered.size()), std::free);
    if (!text) throw ContentError("not an enciphered CSV file (malformed Base64)");
    return text.get();
}

}  // namespace rvc
