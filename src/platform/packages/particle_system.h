#pragma once
// A particle system, as far as game code drives it: whether it plays and how fast its
// simulation runs. Headless nothing is emitted; `simulatedSeconds` counts the effect's own
// time (scaled frame time x simulation speed) so tests can see the speed at work.

#include "platform/kernel/component.h"

namespace tr {

class ParticleSystem : public Component {
  public:
    float simulationSpeed = 1;  // multiplier of scaled time, >= 0
    bool playOnAwake = true;

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    // Seconds of the effect's own time since it started playing.
    double simulatedSeconds() const { return simulated_; }

    void onEnable() override;
    void onUpdate() override;

  private:
    bool playing_ = false;
    double simulated_ = 0;
};

}  // namespace tr
