#include "platform/packages/path_follow.h"

#include <algorithm>
#include <cmath>

#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/time.h"
#include "platform/kernel/transform.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"

namespace tr {

void PathFollow::rebuild() const {
    if (built_ == points && builtClosed_ == closed && !cumulative_.empty()) return;
    built_ = points;
    builtClosed_ = closed;
    cumulative_.assign(1, 0.0f);
    const size_t n = points.size();
    if (n < 2) return;
    const size_t legs = closed ? n : n - 1;
    for (size_t i = 0; i < legs; ++i)
        cumulative_.push_back(cumulative_.back() + glm::length(points[(i + 1) % n] - points[i]));
}

float PathFollow::length() const {
    rebuild();
    return cumulative_.back();
}

float PathFollow::wrap(float d) const {
    const float len = length();
    if (len <= 0) return 0;
    if (!closed) return std::clamp(d, 0.0f, len);
    float w = std::fmod(d, len);
    if (w < 0) w += len;
    return w >= len ? 0 : w;  // fmod of a value a hair under a multiple may round up to len
}

size_t PathFollow::legAt(float d) const {
    // The last leg whose start is at or before d; zero-length legs are skipped over.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end() - 1, d);
    size_t leg = static_cast<size_t>(it - cumulative_.begin());
    return leg == 0 ? 0 : leg - 1;
}

glm::vec3 PathFollow::pointAt(float d) const {
    if (points.empty()) return transform().position();
    if (length() <= 0) return points.front();
    const float w = wrap(d);
    const size_t leg = legAt(w);
    const size_t n = points.size();
    const glm::vec3& a = points[leg];
    const glm::vec3& b = points[(leg + 1) % n];
    const float legLen = cumulative_[leg + 1] - cumulative_[leg];
    if (legLen <= 0) return a;
    return a + (b - a) * ((w - cumulative_[leg]) / legLen);
}

glm::vec3 PathFollow::directionAt(float d) const {
    if (length() <= 0) return {0, 0, 1};
    const size_t n = points.size();
    size_t leg = legAt(wrap(d));
    // At the very end of an open path the way is the last leg's.
    leg = std::min(leg, cumulative_.size() - 2);
    const glm::vec3 v = points[(leg + 1) % n] - points[leg];
    const float len = glm::length(v);
    return len > 0 ? v / len : glm::vec3(0, 0, 1);
}

void PathFollow::advance(float dt) {
    const float len = length();
    if (len <= 0) {
        currentSpeed = 0;
        if (!warned_)
            world().log().errorf("path follow on '{}': the path needs two points apart, it has {}",
                                 object().name(), points.size());
        warned_ = true;
        return;
    }
    if (acceleration <= 0) {
        currentSpeed = speed;
    } else {
        const float step = acceleration * dt;
        currentSpeed += std::clamp(speed - currentSpeed, -step, step);
    }
    distance += currentSpeed * dt;
    if (closed) {
        const float rounds = std::floor(distance / len);
        laps += static_cast<int>(rounds);
        distance = wrap(distance - rounds * len);
    } else if (distance >= len || distance <= 0) {
        // An open path ends: the object stands at the end until the speed turns back.
        const bool pastEnd = distance >= len;
        distance = pastEnd ? len : 0;
        if ((pastEnd && currentSpeed > 0) || (!pastEnd && currentSpeed < 0)) currentSpeed = 0;
    }
    place();
}

void PathFollow::place() {
    Transform& t = transform();
    const glm::vec3 p = pointAt(distance);
    t.setPosition(p);
    if (faceForward) {
        const glm::vec3 dir = directionAt(distance);
        if (std::abs(dir.x) + std::abs(dir.z) > 1e-6f) t.lookAt(p + dir);
    }
}

void PathFollow::onStart() {
    if (length() <= 0) return;
    distance = wrap(distance);
    place();  // on the path at its starting distance before the first frame's move
}

void PathFollow::onUpdate() {
    advance(world().time().deltaTime);
}

void registerPathFollowTypes(TypeRegistry& reg) {
    reg.type<PathFollow>("PathFollow")
        .base<Component>()
        .field("points", &PathFollow::points)
        .field("closed", &PathFollow::closed)
        .field("speed", &PathFollow::speed)
        .field("acceleration", &PathFollow::acceleration)
        .field("faceForward", &PathFollow::faceForward)
        .field("distance", &PathFollow::distance)
        .field("currentSpeed", &PathFollow::currentSpeed)
        .field("laps", &PathFollow::laps)
        .op("SetSpeed", &PathFollow::SetSpeed)
        .op("Stop", &PathFollow::Stop);
}

}  // namespace tr
