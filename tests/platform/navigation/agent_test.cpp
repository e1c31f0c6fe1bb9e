// Agents on the navigation mesh: reaching a goal round an obstacle, stopping and resuming,
// the remaining distance, velocities, destinations off the mesh, warping, and time scale 0.

#include "navigation_fixture.h"

namespace tr::test {
namespace {

// Each test places an agent, gives it orders, and advances the world in 1/60 s frames, reading the
// outcome from the agent and its object's transform. The fixture builds the mesh before an agent
// exists, so an agent joins it on creation. Walks starting at z = 0 must go round the wall, while
// those along z = -8 pass its end in a straight 12 m lane. The last three tests use the plain
// navigation fixture instead, since they choose their own ground and when to build.
class Agents : public NavigationTest {
  protected:
    void SetUp() override {
        NavigationTest::SetUp();
        ground();
        // A wall across the middle, 12 m long along z, with room to walk round either end.
        wall({0, 1, 0}, {2, 2, 12});
        ASSERT_TRUE(nav.build());
    }
    // True while the agent's centre is out of the wall and its radius margin.
    static bool clearOfWall(const glm::vec3& p) {
        // The wall covers x from -1 to 1 and z from -6 to 6. With a 0.5 m radius the centre
        // belongs beyond 1.5 or 6.5, and both limits allow 0.1 m of slack. One axis is enough: (0,
        // 7) is clear by z alone.
        return std::abs(p.x) > 1.4f || std::abs(p.z) > 6.4f;
    }
};

TEST_F(Agents, ReachesTheGoalRoundTheObstacle) {
    NavMeshAgent* a = agent("Walker", {-6, 0, 0});
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->setDestination({6, 0, 0}));
    float last = 1e9f;
    int frame = 0;
    // Arrival is measured to destination(), the point on the mesh, so a mesh lying slightly above
    // the ground cannot keep the loop running. The 600 frames (10 s) bound a walk that never ends.
    for (; frame < 600 && glm::distance(a->transform().position(), a->destination()) > 0.1f;
         ++frame) {
        frames(1);
        const glm::vec3 p = a->transform().position();
        ASSERT_TRUE(clearOfWall(p)) << "frame " << frame << " at " << p.x << ", " << p.z;
        if (frame == 0) {
            // The way round is longer than the straight 12 m.
            EXPECT_GT(a->remainingDistance(), 16);
            EXPECT_FALSE(a->pathPending());
            EXPECT_TRUE(a->hasPath());
        }
        // Progress is compared every half second rather than every frame. The huge starting value
        // lets the sample at frame 0 pass.
        if (frame % 30 == 0) {
            EXPECT_LT(a->remainingDistance(), last) << "frame " << frame;
            last = a->remainingDistance();
        }
    }
    EXPECT_LT(frame, 600) << "never got there";
    EXPECT_NEAR(a->transform().position().x, 6, 0.1);
    EXPECT_NEAR(a->transform().position().z, 0, 0.1);
    EXPECT_LT(a->remainingDistance(), 0.1);
    frames(30);
    EXPECT_EQ(a->velocity(), glm::vec3(0));  // it stands there
}

TEST_F(Agents, StoppedAgentStaysAndResumes) {
    NavMeshAgent* a = agent("Walker", {-6, 0, 0});
    a->setDestination({6, 0, 0});
    frames(60);
    const float left = a->remainingDistance();
    a->stop();
    EXPECT_TRUE(a->isStopped());
    const glm::vec3 at = a->transform().position();
    frames(120);
    // Exact equality is meant: a stopped agent may not drift at all over two seconds.
    EXPECT_EQ(a->transform().position(), at);
    EXPECT_EQ(a->velocity(), glm::vec3(0));
    // Stopping must keep the route, because resume() below gets no new destination.
    EXPECT_NEAR(a->remainingDistance(), left, 0.01);
    a->resume();
    frames(420);
    // The target takes the agent's own height, so only the horizontal error counts.
    EXPECT_NEAR(glm::distance(a->transform().position(), glm::vec3(6, at.y, 0)), 0, 0.1);
}

TEST_F(Agents, NewDestinationWhileStoppedWaitsForResume) {
    NavMeshAgent* a = agent("Walker", {-6, 0, -8});
    a->stop();
    // The order is accepted while stopped, but the path is only worked out after resume(), on the
    // next frame.
    ASSERT_TRUE(a->setDestination({6, 0, -8}));
    frames(60);
    EXPECT_NEAR(a->transform().position().x, -6, 1e-3);
    EXPECT_TRUE(a->pathPending());
    EXPECT_NEAR(a->remainingDistance(), 12, 0.2);  // the straight distance while pending
    a->resume();
    frames(1);
    EXPECT_FALSE(a->pathPending());
    frames(300);
    EXPECT_NEAR(a->transform().position().x, 6, 0.1);
}

TEST_F(Agents, FacesWhereItWalksAndMovesItsObjectWithTheOffset) {
    NavMeshAgent* a = agent("Walker", {-6, 0, -8});
    a->baseOffset = 1;
    // Warping after the offset is set places the object again, 1 m above the ground point given.
    // It has to come before setDestination(), since a warp drops the destination.
    a->warp({-6, 0, -8});
    EXPECT_NEAR(a->transform().position().y, 1, 0.15);
    a->setDestination({6, 0, -8});
    // After 1.5 s the agent must be at full speed and still walking, or the checks on speed and
    // heading would read a standing agent. A dot product above 0.99 means within about 8 degrees
    // of +x.
    frames(90);
    EXPECT_NEAR(a->transform().position().y, 1, 0.15);
    EXPECT_GT(glm::dot(a->transform().forward(), glm::vec3(1, 0, 0)), 0.99f);
    EXPECT_NEAR(glm::length(a->velocity()), a->speed, 0.05);
    EXPECT_GT(glm::dot(glm::normalize(a->desiredVelocity()), glm::vec3(1, 0, 0)), 0.99f);
}

TEST_F(Agents, VelocityCanBeSet) {
    NavMeshAgent* a = agent("Walker", {-6, 0, -8});
    a->setVelocity({0, 0, 2});
    // The new velocity can be read back at once, before any frame has run.
    EXPECT_EQ(a->velocity(), glm::vec3(0, 0, 2));
    const float z = a->transform().position().z;
    frames(1);
    EXPECT_GT(a->transform().position().z, z);  // pushed, then it slows down: no destination
    frames(60);
    EXPECT_EQ(a->velocity(), glm::vec3(0));
}

TEST_F(Agents, DestinationOffTheMeshGoesToTheNearestPoint) {
    NavMeshAgent* a = agent("Walker", {-6, 0, -8});
    ASSERT_TRUE(a->setDestination({-6, 0, -40}));  // 30 m beyond the edge at z = -10
    EXPECT_NEAR(a->destination().z, -9.5f, 0.3f);  // the edge, less the agent radius
    EXPECT_NEAR(a->destination().x, -6, 0.3f);
    frames(120);
    EXPECT_NEAR(a->transform().position().z, a->destination().z, 0.1);
    // The earlier target was about 30 m from the mesh, inside the 50 m search. This one is some
    // 490 m away, so it is refused with one log line.
    EXPECT_FALSE(a->setDestination({0, 0, 500}));
    EXPECT_EQ(tr::log().count("no point of the navigation mesh lies within 50 m"), 1);
}

TEST_F(Agents, StoppingDistance) {
    NavMeshAgent* a = agent("Walker", {-6, 0, -8});
    a->stoppingDistance = 2;
    a->setDestination({6, 0, -8});
    frames(300);
    // The goal at x = 6 less 2 m gives x = 4. The remaining distance is still measured to the
    // goal, so it settles near 2, not 0.
    EXPECT_NEAR(a->transform().position().x, 4, 0.3);
    EXPECT_NEAR(a->remainingDistance(), 2, 0.3);
}

TEST_F(Agents, MovingTheTransformMovesTheAgent) {
    NavMeshAgent* a = agent("Walker", {-6, 0, -8});
    a->setDestination({6, 0, -8});
    frames(10);
    a->transform().setPosition({3, 0, -8});  // game code puts it elsewhere
    frames(1);
    // One frame is enough to take up the new position and walk on from it. Unlike a warp, this
    // keeps the destination: 3 m are left, plus 0.1 m of tolerance.
    EXPECT_GT(a->transform().position().x, 3);
    EXPECT_LT(a->remainingDistance(), 3.1f);
    frames(120);
    EXPECT_NEAR(a->transform().position().x, 6, 0.1);
}

TEST_F(Agents, WarpPlacesItAndForgetsTheDestination) {
    NavMeshAgent* a = agent("Walker", {-6, 0, -8});
    a->setDestination({6, 0, -8});
    frames(10);
    EXPECT_TRUE(a->warp({-6, 0, 8}));
    EXPECT_NEAR(a->transform().position().z, 8, 0.1);
    EXPECT_FALSE(a->hasPath());
    // Half a second of frames shows that the old destination does not pull the agent away again.
    frames(30);
    EXPECT_NEAR(a->transform().position().z, 8, 0.1);
    EXPECT_FALSE(a->warp({100, 0, 100}));
}

TEST_F(Agents, TimeScaleZeroFreezesAgents) {
    NavMeshAgent* a = agent("Walker", {-6, 0, -8});
    a->setDestination({6, 0, -8});
    frames(30);
    const glm::vec3 at = a->transform().position();
    world.time().setTimeScale(0);
    frames(120);
    EXPECT_EQ(a->transform().position(), at);
    world.time().setTimeScale(1);
    frames(1);
    EXPECT_GT(a->transform().position().x, at.x);
}

TEST_F(Agents, AgentsKeepApart) {
    // Two walkers meet head on in the open: they pass without walking through each other.
    NavMeshAgent* a = agent("A", {-6, 0, -8});
    NavMeshAgent* b = agent("B", {6, 0, -8});
    a->setDestination({6, 0, -8});
    b->setDestination({-6, 0, -8});
    float closest = 1e9f;
    // The gap is taken every frame, since the closest moment falls somewhere mid-walk. The lane
    // leaves room to pass: centres can use z from about -9.5 to -6.5.
    for (int i = 0; i < 400; ++i) {
        frames(1);
        closest =
            std::min(closest, glm::distance(a->transform().position(), b->transform().position()));
    }
    EXPECT_GT(closest, 0.8f);  // two radii of 0.5 m, a little squeezed at most
    EXPECT_NEAR(a->transform().position().x, 6, 0.2);
    EXPECT_NEAR(b->transform().position().x, -6, 0.2);
}

TEST_F(Agents, DisabledAgentStandsAndWalksOnWhenEnabled) {
    NavMeshAgent* a = agent("Walker", {-6, 0, -8});
    a->setDestination({6, 0, -8});
    frames(30);
    a->setEnabled(false);
    const glm::vec3 at = a->transform().position();
    // Disabling takes the agent off the mesh at once, without a frame, and enabling puts it back
    // the same way. The destination outlives both.
    EXPECT_FALSE(a->isOnNavMesh());
    frames(60);
    EXPECT_EQ(a->transform().position(), at);
    a->setEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh());
    frames(300);
    EXPECT_NEAR(a->transform().position().x, 6, 0.1);
}

TEST_F(Agents, ParametersChangedWhileWalking) {
    NavMeshAgent* a = agent("Walker", {-6, 0, -8});
    a->setDestination({6, 0, -8});
    frames(60);
    a->speed = 1;
    frames(60);
    EXPECT_NEAR(glm::length(a->velocity()), 1, 0.05);
}

TEST_F(NavigationTest, AgentFarFromTheMeshSaysSo) {
    ground();
    nav.build();
    NavMeshAgent* a = agent("Lost", {0, 50, 0});
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(tr::log().count("NavMeshAgent on '/Lost' is not near the navigation mesh"), 1);
    // The target itself is on the mesh; the call fails because the agent is not. The warp below is
    // what brings it on.
    EXPECT_FALSE(a->setDestination({1, 0, 1}));
    EXPECT_EQ(tr::log().count("the agent is not on a navigation mesh"), 1);
    EXPECT_TRUE(a->warp({0, 0, 0}));
    EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(NavigationTest, AgentsMadeBeforeTheMeshJoinItWhenItIsBuilt) {
    ground();
    NavMeshAgent* a = agent("Early", {2, 0, 2});
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(tr::log().lines().size(), 0u);  // waiting for a mesh is no fault
    // The build itself picks up waiting agents, so the next check needs no frame.
    ASSERT_TRUE(nav.build());
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->setDestination({-2, 0, -2}));
    frames(180);
    EXPECT_NEAR(a->transform().position().x, -2, 0.1);
    // A rebuild keeps it where it is.
    nav.build();
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_NEAR(a->transform().position().x, -2, 0.1);
}

TEST_F(NavigationTest, ManyAgentsGrowTheCrowd) {
    ground(40);
    nav.build();
    std::vector<NavMeshAgent*> all;
    // Fifteen columns and ten rows, 2.5 m apart: agent 149 stands at x = -18 + 14 * 2.5 = 17 and z
    // = -18 + 9 * 2.5 = 4.5, still inside the 40 m ground.
    for (int i = 0; i < 150; ++i)
        all.push_back(agent("W" + std::to_string(i), {-18.f + static_cast<float>(i % 15) * 2.5f, 0,
                                                      -18.f + static_cast<float>(i / 15) * 2.5f}));
    for (auto* a : all) EXPECT_TRUE(a->isOnNavMesh()) << a->object().name();
    // The first agent made is the one sent off, so it must still work after 149 more have joined.
    all.front()->setDestination({18, 0, 18});
    frames(5);
    EXPECT_TRUE(all.front()->hasPath());
}

}  // namespace
}  // namespace tr::test
