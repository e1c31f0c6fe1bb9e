// Agents that do not steer round others (far from the player) are stepped a group at a time:
// they still get where they go, at their pace, and the near ones steer as before.

#include <cmath>
#include <vector>

#include "navigation_fixture.h"

namespace tr::test {
namespace {

// Open ground 60 m square with a wall across the middle, along z, 12 m long.
void town(World& world) {
    SceneObject* g = world.createObject("Ground");
    g->addComponent<PlaneCollider>()->size = {60, 60};
    g->addComponent<NavMeshSurface>();
    SceneObject* w = world.createObject("Wall");
    w->transform().setPosition({0, 1, 0});
    w->addComponent<NavMeshObstacle>()->size = {2, 2, 12};
    world.getOrAddSystem<Navigation>().build();
}

NavMeshAgent* walker(World& world, const glm::vec3& at, bool steers) {
    SceneObject* o = world.createObject("Walker");
    o->transform().setPosition(at);
    auto* a = o->addComponent<NavMeshAgent>();
    a->avoidOthers = steers;
    return a;
}

void frames(World& world, int n) {
    for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
}

class FarAgents : public NavigationTest {
  protected:
    void SetUp() override {
        NavigationTest::SetUp();
        town(world);
    }
};

TEST_F(FarAgents, ReachTheirGoals) {
    struct Case {
        glm::vec3 from, to;
        float stoppingDistance;
    };
    // Lanes apart from each other; agents in a row land in different groups.
    const std::vector<Case> cases = {
        {{-6, 0, 0}, {6, 0, 0}, 0},         // round the wall
        {{-20, 0, 20}, {20, 0, 20}, 0},     // a long way in the open
        {{-20, 0, -20}, {-19, 0, -20}, 0},  // a step
        {{20, 0, -10}, {10, 0, -10}, 2},    // stops short
        {{-6, 0, 4}, {6, 0, -4}, 0},        // round the wall, the other way
    };
    std::vector<NavMeshAgent*> agents;
    for (const Case& c : cases) {
        NavMeshAgent* a = walker(world, c.from, false);
        a->stoppingDistance = c.stoppingDistance;
        ASSERT_TRUE(a->setDestination(c.to));
        agents.push_back(a);
    }
    for (int f = 0; f < 900; ++f) {
        frames(1);
        for (auto* a : agents) {
            const glm::vec3 p = a->transform().position();
            ASSERT_TRUE(std::abs(p.x) > 1.4f || std::abs(p.z) > 6.4f) << p.x << ", " << p.z;
        }
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        glm::vec3 p = agents[i]->transform().position();
        p.y = cases[i].to.y;  // the mesh lies a little above the ground
        // Stopping short, a walker may pass the mark by a step (as near ones do by a frame's).
        EXPECT_NEAR(glm::distance(p, cases[i].to), cases[i].stoppingDistance,
                    cases[i].stoppingDistance > 0 ? 0.3 : 0.1);
        EXPECT_EQ(agents[i]->velocity(), glm::vec3(0));
    }
}

TEST_F(FarAgents, KeepTheirPaceWhenTheyChangeOver) {
    // Two walk the same distance side by side; one is told to stop and start steering every
    // few frames. Time lost or gained at a change would show as a later or earlier arrival.
    NavMeshAgent* steady = walker(world, {-20, 0, 12}, true);
    NavMeshAgent* changing = walker(world, {-20, 0, 18}, true);
    steady->setDestination({20, 0, 12});
    changing->setDestination({20, 0, 18});
    int steadyAt = -1, changingAt = -1;
    for (int f = 0; f < 900 && (steadyAt < 0 || changingAt < 0); ++f) {
        if (f % 7 == 0) changing->avoidOthers = !changing->avoidOthers;
        frames(1);
        if (steadyAt < 0 && steady->remainingDistance() < 0.1f) steadyAt = f;
        if (changingAt < 0 && changing->remainingDistance() < 0.1f) changingAt = f;
    }
    ASSERT_GE(steadyAt, 0);
    ASSERT_GE(changingAt, 0);
    EXPECT_NEAR(changingAt, steadyAt, 5);
}

TEST_F(FarAgents, NearOnesStillKeepApartAmongThem) {
    // Two steering walkers meet head on while twenty far ones walk the other half.
    NavMeshAgent* a = walker(world, {-6, 0, -12}, true);
    NavMeshAgent* b = walker(world, {6, 0, -12}, true);
    a->setDestination({6, 0, -12});
    b->setDestination({-6, 0, -12});
    for (int i = 0; i < 20; ++i) {
        const float z = 8.0f + static_cast<float>(i % 10) * 2;
        walker(world, {i < 10 ? -25.f : 25.f, 0, z}, false)
            ->setDestination({i < 10 ? 25.f : -25.f, 0, z});
    }
    float closest = 1e9f;
    for (int i = 0; i < 400; ++i) {
        frames(1);
        closest =
            std::min(closest, glm::distance(a->transform().position(), b->transform().position()));
    }
    EXPECT_GT(closest, 0.8f);
    EXPECT_NEAR(a->transform().position().x, 6, 0.2);
    EXPECT_NEAR(b->transform().position().x, -6, 0.2);
}

TEST(FarAgentsRepeat, SameStartSameWalk) {
    registerPlatformTypes(registry());
    registerPhysicsTypes(registry());
    registerNavigationTypes(registry());
    auto run = [] {
        World world;
        town(world);
        std::vector<NavMeshAgent*> all;
        for (int i = 0; i < 24; ++i) {
            const float z = -22.0f + static_cast<float>(i) * 2;
            NavMeshAgent* a = walker(world, {-25, 0, z}, i % 3 == 0);
            a->setDestination({25, 0, -z});
            all.push_back(a);
        }
        std::vector<glm::vec3> at;
        for (int f = 0; f < 240; ++f) {
            if (f == 100)
                for (size_t i = 0; i < all.size(); ++i) all[i]->avoidOthers = i % 2 == 0;
            frames(world, 1);
        }
        for (auto* a : all) at.push_back(a->transform().position());
        return at;
    };
    const auto first = run();
    EXPECT_EQ(run(), first);
}

}  // namespace
}  // namespace tr::test
