#pragma once
// RaceRider: the computer rider's hands. It points the horse's AI driver at the next
// checkpoint of the circuit and moves on to the one after when the horse has passed it (its
// race tracker counted it, or it rode within `passDistance` of it). With `autoAdvance` cleared
// it stays at its current target; switched off, the horse halts.
//
// Each rider's top gallop is drawn from [topSpeedMin, topSpeedMax] by the world's random
// source when the race starts, so a race is the same under the same seed and riders differ.

#include <glm/glm.hpp>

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
    // Metres to the right of each checkpoint's centre (across the way from the one before)
    // that this rider aims through, so that riders keep their lanes instead of meeting.
    float lane = 0;
    bool riding = false;
    int targetIndex = 0;
    float topSpeed = 0;  // the gallop drawn at the start

    // The race has started: draw the gallop and ride to the first checkpoint.
    void startRiding();
    // Stop riding: the driver off, the horse halts.
    void stopRiding();

    void onDisable() override;
    void onDestroy() override;
    void onFixedUpdate() override;

  private:
    HorseAiDriver* findDriver() const;
    void aim();
    glm::vec3 aimAt(int index) const;
    Ref<SceneObject> aimPoint_;  // the point the driver rides to: the target in this lane
};

}  // namespace tr::game
