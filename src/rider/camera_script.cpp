/*
 * Eases the camera's own yaw and height towards the target's each late update, so its last
 * transform is the only smoothing state.
 */
#include "rider/camera_script.h"

#include <algorithm>
#include <cmath>

#include "platform/kernel/scene_object.h"
#include "platform/kernel/transform.h"
#include "platform/kernel/world.h"

namespace tr::game {

namespace camera_math {

float deltaAngle(float from, float to) {
    // fmod keeps the sign: 350 to 10 gives -340, then 20; 10 to 350 gives 340, then -20.
    float d = std::fmod(to - from, 360.0f);
    if (d < 0) d += 360.0f;  // [0, 360)
    return d > 180.0f ? d - 360.0f : d;
}

float lerpAngle(float from, float to, float t) {
    return from + deltaAngle(from, to) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace camera_math

void CameraScript::onLateUpdate() {
    SceneObject* followed = target.get();
    if (!followed) return;
    const float dt = world().time().deltaTime;
    Transform& me = transform();
    const Transform& it = followed->transform();
    const glm::vec3 at = it.position();

    const float yaw =
        camera_math::lerpAngle(me.eulerAngles().y, it.eulerAngles().y, rotationDamping * dt);
    const float wantedHeight = at.y + height;
    // The clamp stops a long frame from overshooting: damping 2 over 0.6 s would otherwise close
    // 1.2 of the gap.
    const float newHeight = me.position().y + (wantedHeight - me.position().y) *
                                                  std::clamp(heightDamping * dt, 0.0f, 1.0f);

    const glm::vec3 back = math::angleAxis(yaw, {0, 1, 0}) * glm::vec3(0, 0, 1) * distance;
    // Position comes first because the aim is taken from it.
    me.setPosition({at.x - back.x, newHeight, at.z - back.z});
    me.lookAt(at);
}

}  // namespace tr::game
