#include "platform/kernel/random.h"

#include <cmath>

namespace tr {

int Random::range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int64_t> d(a, static_cast<int64_t>(b) - 1);
    return static_cast<int>(d(engine_));
}

float Random::range(float a, float b) {
    if (!(b > a)) return a;
    // uniform_real_distribution is half-open; stretch to include b.
    std::uniform_real_distribution<double> d(a, std::nextafter(static_cast<double>(b), HUGE_VAL));
    double v = d(engine_);
    return static_cast<float>(v > b ? b : v);
}

}  // namespace tr
