/*
 * Turns a horse's heading and a target into key presses, one call to steer per frame. Turn keys
 * are held for as long as the angle asks, while gait keys alternate between down and up. Every
 * press goes through hold, whose set of held keys lets letGo release exactly those.
 */
#include "platform/console/key_steering.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/kernel/scene_object.h"
#include "platform/packages/horse_controller.h"

namespace tr {

namespace {

constexpr float kDeadAngle = 3;  // degrees off the nose a rider lets pass without steering

}  // namespace

float KeySteering::angleTo(const glm::vec3& forward, const glm::vec3& to) {
    const glm::vec2 f(forward.x, forward.z), t(to.x, to.z);
    // Too short a vector has no direction, so it counts as straight ahead.
    if (glm::length(f) < 1e-6f || glm::length(t) < 1e-6f) return 0;
    // +z forward, +x right: the target is to the right when the turn from f to t is clockwise
    // seen from above.
    return glm::degrees(std::atan2(f.y * t.x - f.x * t.y, glm::dot(f, t)));
}

// The first match wins, so angle outranks distance. With radius 4 and no angle, 7 m gives a trot,
// 10 m a canter and 19 m a gallop.
int KeySteering::gaitFor(float distance, float angle, float radius) {
    const float off = std::fabs(angle);
    if (off > 70) return kWalk;  // turn nearly on the spot first
    if (off > 35 || distance < radius + 4) return kTrot;
    if (off > 15 || distance < radius + 15) return kCanter;
    return kGallop;
}

void KeySteering::hold(const std::string& key, bool on) {
    const bool held = held_.count(key) > 0;
    if (on && !held) {
        input_.press(key);
        held_.insert(key);
    } else if (!on && held) {
        input_.release(key);
        held_.erase(key);
    }
}

void KeySteering::turnToward(const glm::vec3& forward, const glm::vec3& ahead) {
    const float angle = angleTo(forward, ahead);
    hold(keys_.right, angle > kDeadAngle);
    hold(keys_.left, angle < -kDeadAngle);
}

void KeySteering::tapToward(int gait, int want) {
    // A tap from the last call is only released here, so a new one waits for the next call.
    if (tapped_) {
        hold(keys_.faster, false);
        hold(keys_.slower, false);
        tapped_ = false;
        return;
    }
    if (gait < want)
        hold(keys_.faster, tapped_ = true);
    else if (gait > want)
        hold(keys_.slower, tapped_ = true);
}

void KeySteering::steer(const HorseController& horse, const glm::vec3& to, float radius,
                        int maxGait) {
    const glm::vec3 ahead = to - horse.object().transform().position();
    const float distance = glm::length(glm::vec2(ahead.x, ahead.z));
    const glm::vec3 forward = horse.object().transform().forward();
    turnToward(forward, ahead);
    tapToward(horse.gait, std::min(gaitFor(distance, angleTo(forward, ahead), radius), maxGait));
}

void KeySteering::letGo() {
    // Releases directly, because hold would erase from the set being walked.
    for (const std::string& key : held_) input_.release(key);
    held_.clear();
    tapped_ = false;
}

}  // namespace tr
