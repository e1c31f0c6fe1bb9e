// The console's `steer` command: rides the player's horse to a point on the ground by the keys a
// player uses, frame by frame, so that a scenario can cross the world without timing every
// turn. It steers with the arrows (Left/Right held), never A/D: with the testers' keys on, D
// hits the horse. A gait is a tap of Up or Down, one a frame apart. It reads only what a
// player sees (where the horse is and heads, its gait) and touches nothing but the input.

#include <fmt/format.h>

#include <cmath>

#include "platform/console/console_commands.h"
#include "platform/console/key_steering.h"
#include "platform/input.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"

namespace tr {

namespace {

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

    // Arrows to turn (never A/D: with the testers' keys on, D hits the horse), Up and Down a
    // gait at a time.
    KeySteering keys(world.input(), {});
    float distance = 0;
    while (true) {
        const glm::vec3 ahead = to - horse->transform().position();
        distance = glm::length(glm::vec2(ahead.x, ahead.z));
        if (distance <= radius) break;
        if (world.time().unscaledTime >= until) {
            keys.letGo();
            const glm::vec3 at = horse->transform().position();
            return errorResult(fmt::format(
                "the horse did not get within {} m of {}, {} in {} s; it is at {:.1f}, {:.1f}, "
                "{:.1f} m off",
                v[2], v[0], v[1], v[3], at.x, at.z, distance));
        }
        keys.steer(*horse, to, radius);
        runFrames(1);
        // A horse that died, or was taken from the keys, is not ridden any further.
        if (playersHorse(world) != horse) {
            keys.letGo();
            return errorResult(
                fmt::format("the horse was no longer ridden by the keys {:.1f} m short of {}, {}",
                            distance, v[0], v[1]));
        }
    }
    keys.letGo();
    return okResult(fmt::format("rode to {:.1f}, {:.1f} ({:.1f} m off)",
                                horse->transform().position().x, horse->transform().position().z,
                                distance));
}

}  // namespace tr
