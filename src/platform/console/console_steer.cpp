// The console's `steer` command: rides the player's horse to a point on the ground by the keys a
// player uses, frame by frame, so that a scenario can cross the world without timing every
// turn. It steers with the arrows (Left/Right held), never A/D: with the testers' keys on, D
// hits the horse. A gait is a tap of Up or Down, one a frame apart. It reads only what a
// player sees (where the horse is and heads, its gait) and touches nothing but the input.

#include <fmt/format.h>

#include <cmath>

#include "platform/console/console_commands.h"
#include "platform/input.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"

namespace tr {

namespace {

constexpr float kDeadAngle = 3;  // degrees off the nose a rider lets pass without steering
constexpr int kWalk = 0, kTrot = 1, kCanter = 2, kGallop = 3;

// Degrees from the heading `forward` to the direction `to` on the ground, + to the right.
float angleTo(const glm::vec3& forward, const glm::vec3& to) {
    const glm::vec2 f(forward.x, forward.z), t(to.x, to.z);
    if (glm::length(f) < 1e-6f || glm::length(t) < 1e-6f) return 0;
    return glm::degrees(std::atan2(f.y * t.x - f.x * t.y, glm::dot(f, t)));
}

// The gait a rider takes for a point `distance` metres away, `angle` degrees off the nose:
// slow enough to make the turn (a gallop turns on about 22 m), and slower near the point.
int gaitFor(float distance, float angle, float radius) {
    const float off = std::fabs(angle);
    if (off > 70) return kWalk;
    if (off > 35 || distance < radius + 4) return kTrot;
    if (off > 15 || distance < radius + 15) return kCanter;
    return kGallop;
}

HorseController* playersHorse(World& world) {
    for (HorseController* h : world.findObjectsOfType<HorseController>())
        if (h->playerInput && h->isActiveAndEnabled() && !h->dead()) return h;
    return nullptr;
}

}  // namespace

CommandResult Console::Commands::steer(Args a) {
    static constexpr const char* kUsage = "steer X Z [RADIUS [SECONDS]]";
    double v[4] = {0, 0, 4, 120};
    if (a.size() < 2 || a.size() > 4) return usageError(kUsage);
    for (size_t i = 0; i < a.size(); ++i) {
        nlohmann::json j = tokenValue(a[i]);
        if (!j.is_number() || !std::isfinite(j.get<double>()))
            return usageError(kUsage, fmt::format("'{}' is not a number", a[i].text));
        v[i] = j.get<double>();
    }
    if (!(v[2] > 0) || !(v[3] > 0 && v[3] <= 3600))
        return usageError(kUsage, "RADIUS must be above 0 and SECONDS from above 0 to 3600");
    HorseController* horse = playersHorse(world);
    if (!horse) return errorResult("no horse ridden by the keys in this scene");
    const glm::vec3 to(static_cast<float>(v[0]), 0, static_cast<float>(v[1]));
    const float radius = static_cast<float>(v[2]);
    const double until = world.time().unscaledTime + v[3];

    Input& input = world.input();
    bool right = false, left = false, tapped = false;
    auto holdArrow = [&](bool& held, const char* key, bool on) {
        if (on != held) on ? input.press(key) : input.release(key);
        held = on;
    };
    auto untap = [&] {
        if (!tapped) return;
        input.release("Up");
        input.release("Down");
        tapped = false;
    };
    auto letGo = [&] {
        holdArrow(right, "Right", false);
        holdArrow(left, "Left", false);
        untap();
    };
    float distance = 0;
    while (true) {
        const glm::vec3 ahead = to - horse->transform().position();
        distance = glm::length(glm::vec2(ahead.x, ahead.z));
        if (distance <= radius) break;
        if (world.time().unscaledTime >= until) {
            letGo();
            const glm::vec3 at = horse->transform().position();
            return errorResult(fmt::format(
                "the horse did not get within {} m of {}, {} in {} s; it is at {:.1f}, {:.1f}, "
                "{:.1f} m off",
                v[2], v[0], v[1], v[3], at.x, at.z, distance));
        }
        const float angle = angleTo(horse->transform().forward(), ahead);
        holdArrow(right, "Right", angle > kDeadAngle);
        holdArrow(left, "Left", angle < -kDeadAngle);
        if (tapped) {  // a tap is down one frame and up the next
            untap();
        } else if (const int want = gaitFor(distance, angle, radius); horse->gait != want) {
            input.press(horse->gait < want ? "Up" : "Down");
            tapped = true;
        }
        runFrames(1);
        // A horse that died, or was taken from the keys, is not ridden any further.
        if (playersHorse(world) != horse) {
            letGo();
            return errorResult(
                fmt::format("the horse was no longer ridden by the keys {:.1f} m short of {}, {}",
                            distance, v[0], v[1]));
        }
    }
    letGo();
    return okResult(fmt::format("rode to {:.1f}, {:.1f} ({:.1f} m off)",
                                horse->transform().position().x, horse->transform().position().z,
                                distance));
}

}  // namespace tr
