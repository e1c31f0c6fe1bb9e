/*
 * Carries out the console command that rides the object tagged Horse to a point or after an
 * object. The arguments are first read into an order, so a malformed command ends before any key
 * is pressed. A loop then runs the game one frame at a time: it asks where the goal is now, tests
 * arrival, tests the reasons to give up, renews the route when it is stale, and has KeyRider steer
 * for the next corner or for the goal. Each way out of the loop lets go of the keys first.
 */
#include "menus/autoplay/ride_command.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "menus/autoplay/key_rider.h"
#include "platform/console/console_registry.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/navigation/navigation.h"
#include "platform/packages/horse_controller.h"

namespace tr::game {

namespace {

constexpr const char* kUsage = "ride [X, Z]|OBJECT [within R] [at walk|trot|canter|gallop] [for S]";
constexpr float kDefaultRadius = 3;     // metres
constexpr double kDefaultLimit = 120;   // seconds of unscaled time
constexpr float kCornerRadius = 3;      // near enough to a turn of the path to go on
constexpr double kReplanSeconds = 0.5;  // a target that moves is looked for again this often
constexpr float kReplanMoved = 2;       // or once it has moved this far from where it was

// For mistakes in the wording of the command. A ride that began but did not arrive is reported as
// Failed, not Error, and without the usage line.
CommandResult wrong(std::string_view why) {
    return {CommandStatus::Error, {}, fmt::format("{}; usage: {}", why, kUsage)};
}

// Height is left out because a point given as [X, Z] has none: a horse at (3, 5, 4) is 5 m from
// [0, 0].
float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// After a successful readOrder exactly one of point and target is set; the other fields keep their
// defaults unless an option replaces them.
struct RideOrder {
    std::optional<glm::vec3> point;
    SceneObject* target = nullptr;
    std::string what;  // as written, for messages
    float radius = kDefaultRadius;
    int maxGait = KeyRider::kGallop;
    double limit = kDefaultLimit;
};

// Use `out` only when this returns true: a value that is not finite is written to it before being
// refused.
bool readNumber(const Token& t, double& out) {
    const nlohmann::json j = tokenValue(t);
    if (!j.is_number()) return false;
    out = j.get<double>();
    return std::isfinite(out);
}

// Returns the error to report, or nothing when `o` is complete. After an error `o` may be half
// filled.
std::optional<CommandResult> readOrder(ConsoleCommandContext& c, std::span<const Token> args,
                                       RideOrder& o) {
    if (args.empty()) return wrong("where to?");
    const nlohmann::json where = tokenValue(args[0]);
    o.what = args[0].raw;
    if (where.is_array()) {
        if (where.size() != 2 || !where[0].is_number() || !where[1].is_number())
            return wrong(fmt::format("{} is not a point [X, Z]", args[0].raw));
        // The 0 does not matter for arrival, which is measured flat, but it is part of the goal
        // given to the navigation mesh.
        o.point = glm::vec3(where[0].get<float>(), 0, where[1].get<float>());
    } else {
        std::string why;
        o.target = c.findObject(args[0].text, why);
        if (!o.target) return CommandResult{CommandStatus::Error, {}, why};
    }
    // The position in this list becomes maxGait, so "canter" gives 2; the order has to agree with
    // KeyRider's gait numbers.
    static const char* const gaits[] = {"walk", "trot", "canter", "gallop"};
    // Options follow the goal as pairs of word and value, in any order, and a repeated word
    // replaces its earlier value. For "[5, 8] at trot for 30", i is 1 and then 3.
    for (size_t i = 1; i < args.size(); i += 2) {
        const std::string& word = args[i].text;
        if (i + 1 >= args.size()) return wrong(fmt::format("'{}' wants a value after it", word));
        const Token& value = args[i + 1];
        double n = 0;
        if (word == "within") {
            if (!readNumber(value, n) || n <= 0)
                return wrong(fmt::format("within {}: a distance above 0 m", value.raw));
            o.radius = static_cast<float>(n);
        } else if (word == "for") {
            if (!readNumber(value, n) || n <= 0 || n > 3600)
                return wrong(fmt::format("for {}: seconds above 0, at most 3600", value.raw));
            o.limit = n;
        } else if (word == "at") {
            int found = -1;
            for (int g = 0; g < 4; ++g)
                if (value.text == gaits[g]) found = g;
            if (found < 0)
                return wrong(fmt::format("at {}: walk, trot, canter or gallop", value.raw));
            o.maxGait = found;
        } else {
            return wrong(fmt::format("'{}' is not within, at or for", word));
        }
    }
    return std::nullopt;
}

CommandResult ride(ConsoleCommandContext& c, std::span<const Token> args) {
    RideOrder order;
    if (auto bad = readOrder(c, args, order)) return *bad;
    World& world = c.world;
    SceneObject* horse = world.findWithTag("Horse");
    auto* controls = horse ? horse->getComponent<HorseController>() : nullptr;
    if (!controls) return {CommandStatus::Error, {}, "there is no horse to ride (tag:Horse)"};
    if (!controls->playerInput)
        return {CommandStatus::Failed, {}, "the horse does not answer the keys (no one rides it)"};
    // The goal object may be destroyed or switched off while frames run, so it is looked up
    // through a Ref on each pass; an empty goal means it is gone.
    Ref<SceneObject> target(order.target);
    auto goal = [&]() -> std::optional<glm::vec3> {
        if (order.point) return order.point;
        if (SceneObject* t = target.get(); t && t->activeInHierarchy())
            return t->transform().position();
        return std::nullopt;
    };

    KeyRider keys(world.input());
    keys.steerWithArrows();  // D is also the testers' key that hurts the horse
    std::vector<glm::vec3> corners;
    glm::vec3 plannedFor(0);
    // Makes the first plan for an object due at once, even when it stands within 2 m of the
    // origin, where plannedFor starts.
    double plannedAt = -1e9;
    const double start = world.time().unscaledTime;
    // Keeps only the turns between the two ends: a path A, B, C, D leaves B and C. Without a built
    // mesh, a path or a turn the list stays empty, and the horse is steered straight at the goal.
    auto plan = [&](const glm::vec3& to) {
        corners.clear();
        const glm::vec3 from = horse->transform().position();
        if (auto* nav = world.system<Navigation>(); nav && nav->isBuilt())
            if (auto path = nav->calculatePath(from, to); path && path->corners.size() > 2)
                corners.assign(path->corners.begin() + 1, path->corners.end() - 1);
        plannedFor = to;
        plannedAt = world.time().unscaledTime;
    };
    for (;;) {
        const double spent = world.time().unscaledTime - start;
        const std::optional<glm::vec3> to = goal();
        if (!to) {
            keys.letGo();
            return {CommandStatus::Failed,
                    {},
                    fmt::format("{} went away while riding to it ({:.1f} s)", order.what, spent)};
        }
        const float left = flatDistance(horse->transform().position(), *to);
        // Arrival is tested before the time limit, so a ride that gets there on its last frame
        // still succeeds.
        if (left <= order.radius) {
            keys.letGo();
            return {CommandStatus::Ok,
                    fmt::format("rode within {:.1f} m of {} in {:.1f} s", left, order.what, spent),
                    {}};
        }
        // With time stopped or the keys unanswered the horse can come no closer, so the ride fails
        // now instead of waiting out the limit.
        if (spent >= order.limit || world.time().timeScale == 0 || !controls->playerInput) {
            keys.letGo();
            const char* why = spent >= order.limit          ? ""
                              : world.time().timeScale == 0 ? " (time stands still)"
                                                            : " (the horse no longer answers)";
            return {CommandStatus::Failed,
                    {},
                    fmt::format("expected to ride within {} m of {} in {} s, saw {:.1f} m after "
                                "{:.1f} s{}",
                                order.radius, order.what, order.limit, left, spent, why)};
        }
        // Movement is measured from the planned goal, not from the last frame, so a slow drift
        // adds up to a new plan. A fixed point keeps its first plan, as its age limit is 1e9
        // seconds.
        if (flatDistance(plannedFor, *to) > kReplanMoved ||
            world.time().unscaledTime - plannedAt > (order.point ? 1e9 : kReplanSeconds))
            plan(*to);
        // Several corners may go in one pass when they lie close together; a corner kept after
        // being reached would pull the horse back.
        while (!corners.empty() &&
               flatDistance(horse->transform().position(), corners.front()) < kCornerRadius)
            corners.erase(corners.begin());
        // Only the last leg uses the order's radius; a turn uses the distance at which the loop
        // above drops it.
        if (corners.empty())
            keys.steer(*controls, *to, order.radius, order.maxGait);
        else
            keys.steer(*controls, corners.front(), kCornerRadius, order.maxGait);
        c.runFrames(1);
    }
}

}  // namespace

void registerRideCommand(ConsoleRegistry& console) {
    // The usage text is the one that wrong() prints, so the help and the error messages agree.
    console.registerCommand(
        {"ride", kUsage,
         "rides the player's horse by keys (arrows to steer, W/S a gait at a time) along the "
         "navigation mesh to a point or after an object, at most at the pace given, until "
         "within R m (default 3; fails after S s, default 120)",
         ride});
}

}  // namespace tr::game
