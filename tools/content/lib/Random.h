// A small seeded generator (SplitMix64) for the art and the music: the same seed always gives
// the same picture or tune, on every machine, unlike the standard library's distributions.
#pragma once

#include <cstdint>

namespace rvc {

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double low, double high) { return low + (high - low) * unit(); }
    // Uniform in [0, count); 0 when count is 0.
    int below(int count) { return count <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(count)); }
    bool chance(double p) { return unit() < p; }

private:
    uint64_t state_;
};

}  // namespace rvc
