/*
 * Enciphers text with RC4 and writes it as line-broken Base64, or goes the way back, on malloc
 * buffers. Encrypting copies the text, schedules the key into a state on the stack, runs the key
 * stream over the copy and encodes it; decrypting decodes first and then runs the same key stream.
 * XOR undoes itself, so both directions call prepare_key and then rc4 with the same key. Buffers
 * in between are freed here, and the last one passes to the caller.
 */
#include "RC4Base64.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kLineLength = 72;
// Just above the 6-bit values 0 to 63, so padding cannot be mistaken for a digit and still counts
// as significant.
constexpr int kPadding = 64;
constexpr int kIgnored = -1;

// Value of a Base64 character, kPadding for "=", kIgnored for anything else.
int decodeValue(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == '=') return kPadding;
    return kIgnored;
}

}  // namespace

char* base64_encode(const unsigned char* data, size_t length, size_t* outLength) {
    // The output is about 4/3 of the input plus a line feed per 72 characters; with this limit the
    // size sums below cannot wrap.
    if (length > SIZE_MAX / 2) return nullptr;
    size_t characters = (length + 2) / 3 * 4;
    // Rounded up, so that a partial last line has room for its line feed: 72 characters need 1, 76
    // need 2.
    size_t lineFeeds = (characters + kLineLength - 1) / kLineLength;
    char* out = static_cast<char*>(std::malloc(characters + lineFeeds + 1));
    if (!out) return nullptr;

    size_t pos = 0;
    size_t onLine = 0;
    auto put = [&](char c) {
        out[pos++] = c;
        if (++onLine == kLineLength) {
            out[pos++] = '\n';
            onLine = 0;
        }
    };
    for (size_t i = 0; i < length; i += 3) {
        size_t left = length - i;
        // Three bytes are packed from the high end into 24 bits, and missing ones stay 0. The
        // single byte "M" (77) becomes 0x4D0000, whose first indices are 19 and 16, giving "TQ==".
        uint32_t group = static_cast<uint32_t>(data[i]) << 16;
        if (left > 1) group |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (left > 2) group |= data[i + 2];
        put(kAlphabet[(group >> 18) & 63]);
        put(kAlphabet[(group >> 12) & 63]);
        put(left > 1 ? kAlphabet[(group >> 6) & 63] : '=');
        put(left > 2 ? kAlphabet[group & 63] : '=');
    }
    // A line that was just filled has set onLine back to 0, so it does not get a second line feed.
    if (onLine > 0) out[pos++] = '\n';
    out[pos] = '\0';
    if (outLength) *outLength = pos;
    return out;
}

// Works in two passes: the first counts the significant characters, so a wrong count is refused
// before anything is allocated; the second turns each four values into three bytes. Unlike in
// base64_encode, outLength must not be null.
unsigned char* base64_decode(const char* text, size_t length, size_t* outLength) {
    size_t significant = 0;
    for (size_t i = 0; i < length; ++i) {
        if (decodeValue(static_cast<unsigned char>(text[i])) != kIgnored) ++significant;
    }
    if (significant % 4 != 0) return nullptr;

    size_t size = significant / 4 * 3;
    // One spare byte so that an empty result is still a real allocation, not a failure.
    unsigned char* out = static_cast<unsigned char*>(std::malloc(size + 1));
    if (!out) return nullptr;

    uint32_t group[4];
    // Overwritten by each group, so after the loop it describes the last one.
    bool padded[4] = {};
    int filled = 0;
    size_t pos = 0;
    for (size_t i = 0; i < length; ++i) {
        int value = decodeValue(static_cast<unsigned char>(text[i]));
        if (value == kIgnored) continue;
        padded[filled] = value == kPadding;
        group[filled] = padded[filled] ? 0 : static_cast<uint32_t>(value);
        if (++filled < 4) continue;
        uint32_t bits = (group[0] << 18) | (group[1] << 12) | (group[2] << 6) | group[3];
        out[pos++] = static_cast<unsigned char>(bits >> 16);
        out[pos++] = static_cast<unsigned char>(bits >> 8);
        out[pos++] = static_cast<unsigned char>(bits);
        filled = 0;
    }
    // Only the last group's padding shortens the output; "=" elsewhere just reads as 0.
    if (size > 0) {
        // "TQ==" has written 3 bytes and gives 2 back, leaving 1; "TWE=" gives back 1.
        if (padded[2])
            pos -= 2;
        else if (padded[3])
            pos -= 1;
    }
    *outLength = pos;
    return out;
}

void prepare_key(const unsigned char* key, size_t keyLength, unsigned char* state) {
    for (int i = 0; i < 256; ++i) state[i] = static_cast<unsigned char>(i);
    unsigned char j = 0;
    for (size_t i = 0; i < 256; ++i) {
        // The sum wraps at 256, which keeps j a valid index. An empty key adds 0 here, since
        // keyLength would otherwise be a zero divisor.
        j = static_cast<unsigned char>(j + state[i] + (keyLength ? key[i % keyLength] : 0));
        unsigned char swap = state[i];
        state[i] = state[j];
        state[j] = swap;
    }
    state[256] = 0;
    state[257] = 0;
}

// The indices are loaded from the state and stored back at the end, so 10 bytes and then 5 give
// the same result as 15 in one call. Starting another text needs a new prepare_key.
void rc4(unsigned char* buffer, size_t length, unsigned char* state) {
    unsigned char i = state[256];
    unsigned char j = state[257];
    for (size_t n = 0; n < length; ++n) {
        i = static_cast<unsigned char>(i + 1);
        j = static_cast<unsigned char>(j + state[i]);
        unsigned char swap = state[i];
        state[i] = state[j];
        state[j] = swap;
        buffer[n] ^= state[static_cast<unsigned char>(state[i] + state[j])];
    }
    state[256] = i;
    state[257] = j;
}

char* rc4_base64_encrypt(const char* key, const char* text) {
    size_t length = std::strlen(text);
    // The extra byte keeps an empty text from asking for 0 bytes, for which malloc may return null
    // as if memory had run out.
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(length + 1));
    if (!buffer) return nullptr;
    std::memcpy(buffer, text, length);

    unsigned char state[RC4_STATE_SIZE];
    prepare_key(reinterpret_cast<const unsigned char*>(key), std::strlen(key), state);
    rc4(buffer, length, state);
    char* encoded = base64_encode(buffer, length, nullptr);
    std::free(buffer);
    return encoded;
}

// The cipher bytes may include zeros, so their count comes from base64_decode and not from strlen.
// A wrong key is not detected: it yields other text, not null.
char* rc4_base64_decryptLength(const char* key, const char* data, size_t length) {
    size_t size = 0;
    unsigned char* decoded = base64_decode(data, length, &size);
    if (!decoded) return nullptr;

    unsigned char state[RC4_STATE_SIZE];
    prepare_key(reinterpret_cast<const unsigned char*>(key), std::strlen(key), state);
    rc4(decoded, size, state);
    char* text = static_cast<char*>(std::malloc(size + 1));
    if (text) {
        std::memcpy(text, decoded, size);
        text[size] = '\0';
    }
    std::free(decoded);
    return text;
}

char* rc4_base64_decrypt(const char* key, const char* data) {
    return rc4_base64_decryptLength(key, data, std::strlen(data));
}
