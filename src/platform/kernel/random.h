#pragma once
// The one seeded random source of the engine; every game pick goes through it.

#include <cstdint>
#include <random>

namespace tr {

class Random {
  public:
    explicit Random(uint64_t seed = 12345) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }

    // An integer in [a, b); returns a when b <= a.
    int range(int a, int b);
    // A float in [a, b], both ends included; returns a when b <= a.
    float range(float a, float b);
    // A float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

  private:
    std::mt19937_64 engine_;
};

}  // namespace tr
