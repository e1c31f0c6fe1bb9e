#pragma once
// Game time. Frame time = unscaled frame time x time scale. A time scale of 0 freezes scaled
// time; real-time values go on.

#include <chrono>
#include <cstdint>

namespace tr {

struct Time {
    double time = 0;                       // scaled seconds since the world started
    double unscaledTime = 0;               // unscaled seconds since the world started
    double realtimeSinceStartup = 0;       // real seconds; what real-time waits count
    double fixedTime = 0;                  // scaled seconds covered by physics steps
    float deltaTime = 0;                   // this frame's scaled seconds
    float unscaledDeltaTime = 0;           // this frame's unscaled seconds
    float timeScale = 1;                   // >= 0; 0 freezes scaled time
    float fixedDeltaTime = 0.02f;          // seconds of scaled time per physics step
    float maximumDeltaTime = 1.0f / 3.0f;  // a frame counts at most this much scaled time
    uint64_t frameCount = 0;               // frames completed

    void setTimeScale(float s) { timeScale = s < 0 ? 0 : s; }
};

// Where a frame's length comes from.
class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since the previous frame.
    virtual double nextFrame() = 0;
};

// Fixed frame length: every headless run is reproducible.
class SimulatedClock : public Clock {
  public:
    explicit SimulatedClock(double frameLength = 1.0 / 60.0) : frameLength_(frameLength) {}
    double nextFrame() override { return frameLength_; }
    double frameLength() const { return frameLength_; }
    void setFrameLength(double s) { frameLength_ = s; }

  private:
    double frameLength_;
};

// The wall clock, for the window.
class RealClock : public Clock {
  public:
    double nextFrame() override {
        auto now = std::chrono::steady_clock::now();
        double dt = started_ ? std::chrono::duration<double>(now - last_).count() : 0.0;
        started_ = true;
        last_ = now;
        return dt;
    }

  private:
    std::chrono::steady_clock::time_point last_;
    bool started_ = false;
};

}  // namespace tr
