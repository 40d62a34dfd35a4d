/*
 * Checks Base64 and RC4 first separately and then joined, as text is enciphered and then encoded.
 * Known vectors pin down each half, and a second RC4 written here confirms the joined form for
 * texts of 0 to 300 bytes. The small helpers wrap the C-style calls: they free the returned
 * buffers and turn a null result into "<null>", so that a rejected text can be compared like any
 * other string. Random texts come from fixed seeds, so every run tests the same bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "RC4Base64.h"

namespace {

// Owns a malloc'ed result; null stays null.
struct Freed {
    void operator()(void* p) const { std::free(p); }
};
using Text = std::unique_ptr<char, Freed>;

// Reads the result up to its closing zero, which is enough because Base64 text holds no zero
// bytes. `length` may be left out.
std::string encode(const std::string& bytes, size_t* length = nullptr) {
    Text out(base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), length));
    return out ? out.get() : "<null>";
}

// Decoded bytes, or "<null>" when the text is rejected.
std::string decode(const std::string& text) {
    size_t size = 0;
    std::unique_ptr<unsigned char, Freed> out(base64_decode(text.data(), text.size(), &size));
    // Built with the reported size, so zero bytes in the decoded data are kept.
    return out ? std::string(reinterpret_cast<char*>(out.get()), size) : "<null>";
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned, because a negative char would give an index outside `digits`.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// RC4 written again from its published definition, to check the game's version against.
std::string referenceRc4(const std::string& key, std::string data) {
    std::array<unsigned char, 256> s;
    for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        // The cast keeps key bytes from 128 up positive where char is signed; a negative j would
        // index outside s. The key must not be empty, since its size is the divisor here.
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) % 256;
        std::swap(s[i], s[j]);
    }
    for (size_t n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) % 256;
        j = (j + s[i]) % 256;
        std::swap(s[i], s[j]);
        // The same XOR enciphers and deciphers. The swap above has to come first, as the sum uses
        // the swapped entries.
        data[n] = static_cast<char>(data[n] ^ s[(s[i] + s[j]) % 256]);
    }
    return data;
}

std::string randomText(std::mt19937& random, size_t length) {
    // Drawn as int because the standard distribution isn't defined for char types.
    std::uniform_int_distribution<int> byte(1, 255);  // the cipher's texts never hold a zero byte
    std::string text(length, ' ');
    for (char& c : text) c = static_cast<char>(byte(random));
    return text;
}

}  // namespace

TEST(Base64, MatchesTheRfc4648Vectors) {
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        // The encoder ends any non-empty text with a line break, so "f" gives "Zg==\n", but empty
        // input gives nothing at all.
        std::string expected = *c.encoded ? std::string(c.encoded) + "\n" : "";
        // Starts at a wrong value, so the empty case passes only if the encoder really writes 0.
        size_t length = 99;
        EXPECT_EQ(encode(c.plain, &length), expected) << c.plain;
        EXPECT_EQ(length, expected.size()) << c.plain;
        EXPECT_EQ(decode(c.encoded), c.plain) << c.encoded;
    }
}

TEST(Base64, BreaksLinesAfter72Characters) {
    // 54 bytes are 18 groups of three, which give 18 * 4 = 72 characters, and the line break makes
    // 73.
    std::string line54 = encode(std::string(54, 'x'));
    ASSERT_EQ(line54.size(), 73u);
    EXPECT_EQ(line54.find('\n'), 72u);

    // The 55th byte starts a second line with a padded group of its own: 72 + 1 + 4 + 1 = 78
    // characters.
    std::string line55 = encode(std::string(55, 'x'));
    ASSERT_EQ(line55.size(), 72u + 1 + 4 + 1);
    EXPECT_EQ(line55[72], '\n');
    EXPECT_EQ(line55.substr(73), "eA==\n");
}

TEST(Base64, DecodingIgnoresHowTheTextIsBroken) {
    std::mt19937 random(7);
    std::string bytes = randomText(random, 200);
    std::string flat = encode(bytes);
    std::erase(flat, '\n');

    // Length 1 puts a break after every character, 5 cuts through the groups of four, and the last
    // case uses a space and a tab in place of a line break.
    const struct {
        size_t lineLength;
        const char* lineEnd;
    } cases[] = {{1, "\n"}, {5, "\r\n"}, {64, "\n"}, {76, "\r\n"}, {72, " \t"}};
    for (const auto& c : cases) {
        std::string broken;
        for (size_t i = 0; i < flat.size(); i += c.lineLength)
            broken += flat.substr(i, c.lineLength) + c.lineEnd;
        EXPECT_EQ(decode(broken), bytes) << c.lineLength;
    }
}

TEST(Base64, RejectsACountOfSignificantCharactersNotAMultipleOfFour) {
    // Only significant characters count: the second text is 8 characters long with its line
    // breaks, but just 5 of them are Base64. The last has 7 because its padding is missing.
    for (const char* text : {"Zm9vY", "Zm9v\r\nY\n", "Z", "Zm9vYmE"}) {
        EXPECT_EQ(decode(text), "<null>") << text;
        EXPECT_EQ(Text(rc4_base64_decrypt("key", text)), nullptr) << text;
    }
}

TEST(Rc4, MatchesThePublishedVectorsAndContinuesAcrossCalls) {
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {{"Key", "Plaintext", "BBF316E8D940AF0AD3"},
                 {"Wiki", "pedia", "1021BF0420"},
                 {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"}};
    for (const auto& c : cases) {
        std::string buffer = c.plain;
        unsigned char state[RC4_STATE_SIZE];
        // The key is set up once. rc4() then changes `state` as it goes, and that is how the
        // second call knows where to continue.
        prepare_key(reinterpret_cast<const unsigned char*>(c.key), std::strlen(c.key), state);
        // Two calls: the second must pick the key stream up where the first left it.
        rc4(reinterpret_cast<unsigned char*>(buffer.data()), 3, state);
        rc4(reinterpret_cast<unsigned char*>(buffer.data()) + 3, buffer.size() - 3, state);
        EXPECT_EQ(hex(buffer), c.cipher) << c.key;
    }
}

TEST(Rc4Base64, RoundTripsTextsOfEveryLengthAndAgreesWithTheReference) {
    std::mt19937 random(42);
    const std::string key = "morvelt3318250";
    // These lengths cover all three paddings and pass the 54 bytes that fill a line. Length 0 must
    // give an empty text, not null.
    for (size_t length = 0; length <= 300; ++length) {
        std::string text = randomText(random, length);
        Text encrypted(rc4_base64_encrypt(key.c_str(), text.c_str()));
        ASSERT_NE(encrypted, nullptr);
        EXPECT_EQ(encrypted.get(), encode(referenceRc4(key, text))) << length;

        Text again(rc4_base64_encrypt(key.c_str(), text.c_str()));
        EXPECT_STREQ(again.get(), encrypted.get()) << "every call starts from a fresh state";

        Text decrypted(rc4_base64_decrypt(key.c_str(), encrypted.get()));
        ASSERT_NE(decrypted, nullptr);
        EXPECT_EQ(decrypted.get(), text) << length;
    }
}

TEST(Rc4Base64, DecryptLengthReadsOnlyTheGivenCharacters) {
    Text encrypted(rc4_base64_encrypt("k", "hello"));
    std::string withTail = std::string(encrypted.get()) + "QUJD";  // one more Base64 group
    // "hello" becomes 8 characters and a line break, so 9 of the 13 characters are passed. Reading
    // on into the tail would not give "hello" back.
    Text plain(rc4_base64_decryptLength("k", withTail.data(), std::strlen(encrypted.get())));
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain.get(), "hello");
}
