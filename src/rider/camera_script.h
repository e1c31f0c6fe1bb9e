#pragma once
// CameraScript: a smooth follow camera. After all other per-frame work it keeps `distance`
// metres behind the target on the ground plane and eases towards `height` metres above it,
// turning with the target along the shorter arc, and looks at the target.

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr::game {

class CameraScript : public Component {
  public:
    Ref<SceneObject> target;    // what the camera follows; none: the camera stays put
    float distance = 10;        // metres behind the target, on the ground plane
    float height = 3;           // metres above the target
    float heightDamping = 2;    // share of the height gap closed per second (capped at 1)
    float rotationDamping = 3;  // share of the turn closed per second (capped at 1)

    void onLateUpdate() override;
};

namespace camera_math {
// The signed turn from `from` to `to` in degrees along the shorter arc, in (-180, 180]; a
// half turn goes the positive way.
float deltaAngle(float from, float to);
// `from` turned towards `to` along the shorter arc by the share `t` (clamped to [0, 1]).
float lerpAngle(float from, float to, float t);
}  // namespace camera_math

}  // namespace tr::game
