#pragma once
// RaceRider: the computer rider's hands. It points the horse's AI driver at the next
// checkpoint of the circuit and moves on to the one after when the horse has passed it (its
// race tracker counted it, or it rode within `passDistance` of it). With `autoAdvance` cleared
// it stays at its current target; switched off, the horse halts.
//
// Each rider's top gallop is drawn from [topSpeedMin, topSpeedMax] by the world's random
// source when the race starts, so a race is the same under the same seed and riders differ.

#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {
class HorseAiDriver;
class HorseController;
}  // namespace tr

namespace tr::game {

class Car;

class RaceRider : public Component {
  public:
    std::vector<Ref<SceneObject>> checkpoints;  // the circuit, in order, from the first target
    Ref<HorseAiDriver> driver;  // unset: the driver on this object, else on its parent
    bool autoAdvance = true;
    float topSpeedMin = 10.0f;  // m/s
    float topSpeedMax = 11.0f;  // m/s
    float passDistance = 3.0f;  // metres
    bool riding = false;
    int targetIndex = 0;
    float topSpeed = 0;  // the gallop drawn at the start

    // The race has started: draw the gallop and ride to the first checkpoint.
    void startRiding();
    // Stop riding: the driver off, the horse halts.
    void stopRiding();

    void onDisable() override;
    void onFixedUpdate() override;

  private:
    HorseAiDriver* findDriver() const;
    void aim();
    int lastCounted_ = -1;  // the tracker's checkpoints counted when the target was last set
};

}  // namespace tr::game
