#pragma once
// Trains: the engine runs a PathFollow line and turns its wheels with the line's speed
// (TrainController); each wagon retraces the car ahead of it, a fixed number of recorded
// samples behind (trainFollower). docs/ai-movers.md.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {
class PathFollow;
}

namespace tr::game {

class TrainController : public Component {
  public:
    std::vector<Ref<SceneObject>> wheelsToRotateList;
    float wheelRotateSpeed = 3;  // degrees a frame-second per m/s of path speed
    Ref<PathFollow> spRef;       // the path-follow component on the same object

    void onCreate() override;
    void onUpdate() override;
};

// A wagon: a delayed copy of the followed car's path. Samples are kept oldest first; one is
// added each frame the car moved and one is used up each frame once `followDistance` are held.
class trainFollower : public Component {
  public:
    Ref<SceneObject> player;                 // the car to follow
    int32_t followDistance = 0;              // delay in recorded samples
    std::vector<glm::vec3> storedPositions;  // oldest first
    std::vector<glm::quat> storedRotations;  // oldest first

    void onCreate() override;
    void onStart() override;
    void onLateUpdate() override;

  private:
    bool warnedBlank_ = false;
};

}  // namespace tr::game
