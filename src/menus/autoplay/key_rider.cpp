#include "menus/autoplay/key_rider.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/kernel/scene_object.h"
#include "platform/packages/horse_controller.h"

namespace tr::game {

namespace {

constexpr float kDeadAngle = 3;  // degrees off the nose a rider lets pass without steering

}  // namespace

float KeyRider::angleTo(const glm::vec3& forward, const glm::vec3& to) {
    const glm::vec2 f(forward.x, forward.z), t(to.x, to.z);
    if (glm::length(f) < 1e-6f || glm::length(t) < 1e-6f) return 0;
    // +z forward, +x right: the target is to the right when the turn from f to t is clockwise
    // seen from above.
    const float cross = f.y * t.x - f.x * t.y;
    const float dot = glm::dot(f, t);
    return glm::degrees(std::atan2(cross, dot));
}

int KeyRider::gaitFor(float distance, float angle, float radius) {
    const float off = std::fabs(angle);
    if (off > 70) return kWalk;  // turn nearly on the spot first
    if (off > 35 || distance < radius + 4) return kTrot;
    if (off > 15 || distance < radius + 15) return kCanter;
    return kGallop;
}

void KeyRider::hold(const std::string& key, bool on) {
    const bool held = held_.count(key) > 0;
    if (on && !held) {
        input_.press(key);
        held_.insert(key);
    } else if (!on && held) {
        input_.release(key);
        held_.erase(key);
    }
}

void KeyRider::tapTowards(int gait, int want) {
    if (tapped_) {  // a tap is a press and a release; the next one waits a frame
        hold("W", false);
        hold("S", false);
        tapped_ = false;
        return;
    }
    if (gait < want)
        hold("W", tapped_ = true);
    else if (gait > want)
        hold("S", tapped_ = true);
}

void KeyRider::steer(const HorseController& horse, const glm::vec3& to, float radius, int maxGait) {
    const glm::vec3 here = horse.object().transform().position();
    const glm::vec3 ahead = to - here;
    const float distance = glm::length(glm::vec2(ahead.x, ahead.z));
    const float angle = angleTo(horse.object().transform().forward(), ahead);
    hold(right_, angle > kDeadAngle);
    hold(left_, angle < -kDeadAngle);
    tapTowards(horse.gait, std::min(gaitFor(distance, angle, radius), maxGait));
}

void KeyRider::gallopTowards(const HorseController& horse, const glm::vec3& to) {
    const glm::vec3 ahead = to - horse.object().transform().position();
    const float angle = angleTo(horse.object().transform().forward(), ahead);
    hold(right_, angle > kDeadAngle);
    hold(left_, angle < -kDeadAngle);
    tapTowards(horse.gait, kGallop);
}

bool KeyRider::walk(const SceneObject& rider, const glm::vec3& to, float radius) {
    const glm::vec3 ahead = to - rider.transform().position();
    if (glm::length(glm::vec2(ahead.x, ahead.z)) < radius) {
        letGo();
        return true;
    }
    const float angle = angleTo(rider.transform().forward(), ahead);
    hold(right_, angle > kDeadAngle);
    hold(left_, angle < -kDeadAngle);
    hold("W", std::fabs(angle) < 60);  // turn first, on the spot, when it lies far off
    return false;
}

bool KeyRider::halt(const HorseController& horse) {
    hold(left_, false);
    hold(right_, false);
    if (horse.gait < 0) {
        tapTowards(0, 0);  // lets a pending S up; holding S at a halt would back the horse
        return !tapped_ && std::fabs(horse.forwardSpeed()) < 0.3f;
    }
    tapTowards(horse.gait, -1);
    return false;
}

void KeyRider::letGo() {
    for (const std::string& key : held_) input_.release(key);
    held_.clear();
    tapped_ = false;
}

}  // namespace tr::game
