#include "menus/autoplay/key_rider.h"

#include <cmath>

#include "platform/kernel/scene_object.h"
#include "platform/packages/horse_controller.h"

namespace tr::game {

void KeyRider::steer(const HorseController& horse, const glm::vec3& to, float radius, int maxGait) {
    keys_.steer(horse, to, radius, maxGait);
}

void KeyRider::gallopTowards(const HorseController& horse, const glm::vec3& to) {
    keys_.turnToward(horse.object().transform().forward(),
                     to - horse.object().transform().position());
    keys_.tapToward(horse.gait, kGallop);
}

bool KeyRider::walk(const SceneObject& rider, const glm::vec3& to, float radius) {
    const glm::vec3 ahead = to - rider.transform().position();
    if (glm::length(glm::vec2(ahead.x, ahead.z)) < radius) {
        letGo();
        return true;
    }
    keys_.turnToward(rider.transform().forward(), ahead);
    // Turn first, on the spot, when it lies far off.
    keys_.hold(keys_.keys().faster, std::fabs(angleTo(rider.transform().forward(), ahead)) < 60);
    return false;
}

bool KeyRider::halt(const HorseController& horse) {
    keys_.hold(keys_.keys().left, false);
    keys_.hold(keys_.keys().right, false);
    if (horse.gait < 0) {
        keys_.tapToward(0, 0);  // lets a pending S up; holding S at a halt would back the horse
        return !keys_.tapping() && std::fabs(horse.forwardSpeed()) < 0.3f;
    }
    keys_.tapToward(horse.gait, -1);
    return false;
}

}  // namespace tr::game
