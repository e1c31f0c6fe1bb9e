#pragma once
// The one seeded random source of the engine; every game pick goes through it.

#include <cstdint>
#include <random>

namespace tr {

class Random {
  public:
    explicit Random(uint64_t seed = 12345) : engine_(seed), seed_(seed) {}
    void seed(uint64_t s) {
        engine_.seed(s);
        seed_ = s;
    }
    // The seed this source was started from (not its state now).
    uint64_t startSeed() const { return seed_; }
    // A source of its own for one user, keyed by `key`, from this source's start seed. Drawing
    // from it leaves this source's sequence as it was, so a thing added to a world with a
    // stream of its own moves no other pick.
    Random stream(uint64_t key) const;

    // An integer in [a, b); returns a when b <= a.
    int range(int a, int b);
    // A float in [a, b], both ends included; returns a when b <= a.
    float range(float a, float b);
    // A float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

  private:
    std::mt19937_64 engine_;
    uint64_t seed_;
};

}  // namespace tr
