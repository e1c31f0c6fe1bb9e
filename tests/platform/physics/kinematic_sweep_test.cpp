// A kinematic body's velocity comes from its sweep over each step; one that stood still keeps
// the velocity it had rather than having it worked out again. Whatever it does after standing
// still must show at once.

#include <glm/gtc/quaternion.hpp>

#include "physics_fixture.h"

namespace tr::test {
namespace {

struct SweepCase {
    const char* name;
    bool solid;  // a solid box (in Bullet's world) or only a trigger (kept out of it)
    // Before each step: the body's x position and its turn about y (radians).
    std::vector<std::pair<float, float>> poses;
    // After each step: its x velocity (m/s) and y angular velocity (rad/s).
    std::vector<std::pair<float, float>> want;
};

class KinematicSweeps : public PhysicsTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(KinematicSweeps, VelocityFollowsTheSweep) {
    const SweepCase& tc = GetParam();
    SceneObject* o = object("Mover", {0, 0, 0});
    body(o, true, false);
    box(o, {1, 1, 1}, !tc.solid);
    for (size_t s = 0; s < tc.poses.size(); ++s) {
        SCOPED_TRACE(s);
        o->transform().setPosition({tc.poses[s].first, 0, 0});
        o->transform().setRotation(glm::angleAxis(tc.poses[s].second, glm::vec3(0, 1, 0)));
        step();
        auto* b = o->getComponent<RigidBody>();
        EXPECT_NEAR(b->velocity().x, tc.want[s].first, 1e-3f);
        EXPECT_NEAR(b->angularVelocity().y, tc.want[s].second, 1e-3f);
    }
}

const std::vector<std::pair<float, float>> kMoveAfterRest = {
    {0, 0}, {0, 0}, {0, 0}, {0.1f, 0}, {0.2f, 0}, {0.2f, 0}, {0.2f, 0}, {0.3f, 0}};
const std::vector<std::pair<float, float>> kMoveAfterRestSpeeds = {{0, 0}, {0, 0}, {0, 0}, {5, 0},
                                                                   {5, 0}, {0, 0}, {0, 0}, {5, 0}};
const std::vector<std::pair<float, float>> kTurnAfterRest = {
    {0, 0}, {0, 0}, {0, 0}, {0, 0.1f}, {0, 0.1f}, {0, 0.1f}, {0, 0.2f}};
const std::vector<std::pair<float, float>> kTurnAfterRestSpeeds = {{0, 0}, {0, 0}, {0, 0}, {0, 5},
                                                                   {0, 0}, {0, 0}, {0, 5}};

INSTANTIATE_TEST_SUITE_P(
    Physics, KinematicSweeps,
    ::testing::Values(
        SweepCase{"SolidMovesAfterRest", true, kMoveAfterRest, kMoveAfterRestSpeeds},
        SweepCase{"TriggerOnlyMovesAfterRest", false, kMoveAfterRest, kMoveAfterRestSpeeds},
        SweepCase{"SolidTurnsAfterRest", true, kTurnAfterRest, kTurnAfterRestSpeeds},
        SweepCase{"TriggerOnlyTurnsAfterRest", false, kTurnAfterRest, kTurnAfterRestSpeeds}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tr::test
