// A 64-bit FNV-1a hash: stable across runs and machines, which is all the up-to-date stamps
// and the art's seeds need (nothing here defends against a chosen collision).
#pragma once

#include <cstdint>
#include <string_view>

namespace rvc {

class Hash {
public:
    Hash& add(std::string_view bytes) {
        for (unsigned char c : bytes) {
            value_ ^= c;
            value_ *= 0x100000001b3ULL;
        }
        return *this;
    }
    // Adds a separator too, so that ("ab","c") and ("a","bc") differ.
    Hash& field(std::string_view bytes) {
        add(bytes);
        return add(std::string_view("\x1f", 1));
    }
    Hash& number(uint64_t n) {
        for (int i = 0; i < 8; ++i) add(std::string_view(reinterpret_cast<const char*>(&n) + i, 1));
        return *this;
    }
    uint64_t value() const { return value_; }

    static uint64_t of(std::string_view bytes) { return Hash().add(bytes).value(); }

private:
    uint64_t value_ = 0xcbf29ce484222325ULL;
};

}  // namespace rvc
