#pragma once
// The UI effects package's shine: a highlight that sweeps across a widget again and again
// while the component is enabled. Game code only switches it on and off; `position` in [0, 1]
// is where the sweep is, for the window to draw.

#include "platform/kernel/component.h"

namespace tr {

class ShineEffect : public Component {
  public:
    float duration = 1;  // seconds of one sweep (unscaled time, so it also runs in pause)
    float interval = 2;  // seconds between sweeps

    float position() const { return position_; }
    // Sweeps completed since the effect was made.
    int sweeps() const { return sweeps_; }

    void onUpdate() override;

  private:
    float clock_ = 0;
    float position_ = 0;
    int sweeps_ = 0;
};

}  // namespace tr
