// A gunman chasing the player from afar asks for a new path only once the horse's neck has
// moved past the tolerance from where his chase was aimed; near the player, every frame.

#include <numeric>

#include "enemy_fixture.h"

namespace tr::game::test {
namespace {

struct ChaseCase {
    const char* name;
    float from;                // metres from the gunman to the neck
    std::vector<float> moves;  // sideways steps of the horse, metres, one frame apart
    bool newPath;              // after the last, his destination follows the neck
};

class FarChase : public EnemyTest, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(FarChase, NewPathOnlyPastTheTolerance) {
    const ChaseCase& tc = GetParam();
    gunman->transform().setPosition({0, 0, -47});
    frames(1);
    horseAt(tc.from);
    gunman->canFollowPlayerNow();
    frames(2);
    const glm::vec3 aimed = agent->destination();
    for (float step : tc.moves) {
        horse->transform().setPosition(horse->transform().position() + glm::vec3(step, 0, 0));
        frames(1);
    }
    const glm::vec3 now = agent->destination();
    if (tc.newPath) {
        EXPECT_NEAR(now.x - aimed.x, std::accumulate(tc.moves.begin(), tc.moves.end(), 0.0f),
                    0.05f);
    } else {
        EXPECT_EQ(now, aimed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ai, FarChase,
    ::testing::Values(ChaseCase{"FarWithinTolerance", 90, {1.0f}, false},
                      ChaseCase{"FarPastTolerance", 90, {2.0f}, true},
                      // Measured from where the chase was aimed, not from the last frame.
                      ChaseCase{"FarStepsAddUp", 90, {0.8f, 0.8f}, true},
                      ChaseCase{"NearEveryFrame", 30, {0.3f}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The neck moved less than the tolerance: he still runs up to the horse and shoots.
TEST_F(EnemyTest, AFarChaserStillReachesAHorseThatMovedALittle) {
    gunman->transform().setPosition({0, 0, -47});
    frames(1);
    horseAt(90);
    gunman->canFollowPlayerNow();
    frames(2);
    horse->transform().setPosition(horse->transform().position() + glm::vec3(1.2f, 0, 0));
    int n = 0;
    while (!anim("Fire") && n < 60 * 40) {
        frames(1);
        ++n;
    }
    EXPECT_TRUE(anim("Fire"));
    EXPECT_LE(gunman->dist, gunman->MaxDistToShoot);
}

}  // namespace
}  // namespace tr::game::test
