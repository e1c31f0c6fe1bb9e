#include "platform/kernel/random.h"

#include <cmath>

namespace tr {

int Random::range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int64_t> d(a, static_cast<int64_t>(b) - 1);
    return static_cast<int>(d(engine_));
}

Random Random::stream(uint64_t key) const {
    // splitmix64 of the seed and the key: nearby keys give unrelated streams.
    uint64_t z = seed_ + 0x9E3779B97F4A7C15ull * (key + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return Random(z ^ (z >> 31));
}

float Random::range(float a, float b) {
    if (!(b > a)) return a;
    // uniform_real_distribution is half-open; stretch to include b.
    std::uniform_real_distribution<double> d(a, std::nextafter(static_cast<double>(b), HUGE_VAL));
    double v = d(engine_);
    return static_cast<float>(v > b ? b : v);
}

}  // namespace tr
