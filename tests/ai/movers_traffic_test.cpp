// Road traffic: the first node is the nearest one, nodes are passed in order and wrap to node 0
// with a round counted, and a car with no route or no agent says so once.

#include <glm/glm.hpp>

#include <vector>

#include "ai/traffic_ai.h"
#include "movers_fixture.h"
#include "platform/kernel/transform.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/collider.h"

namespace tr::game::test {
namespace {

class TrafficTest : public MoversTest {
  protected:
    // A 300 x 300 square road: nodes at its corners, counter-clockwise from the origin.
    void SetUp() override {
        MoversTest::SetUp();
        SceneObject* road = world.createObject("Road");
        const glm::vec3 corners[] = {{0, 0, 0}, {300, 0, 0}, {300, 0, 300}, {0, 0, 300}};
        for (int i = 0; i < 4; ++i) {
            SceneObject* n = world.createObject("Node" + std::to_string(i), road);
            n->transform().setPosition(corners[i]);
            nodes.emplace_back(n);
        }
    }
    // A car at `at` with an agent of `speed` m/s (there is no mesh: it drives straight).
    TrafficAI* car(const glm::vec3& at, float speed = 25) {
        SceneObject* c = world.createObject("Wagon");
        c->setActive(false);
        c->transform().setPosition(at);
        c->addComponent<NavMeshAgent>()->speed = speed;
        auto* t = c->addComponent<TrafficAI>();
        t->currentNode = nodes;
        SceneObject* body = world.createObject("Body", c);
        t->car = body;
        c->setActive(true);
        return t;
    }
    std::vector<Ref<SceneObject>> nodes;
};

struct NearestCase {
    glm::vec3 at;
    int32_t first;
};

TEST_F(TrafficTest, ACarStartsForTheNearestNodeNotNodeZero) {
    const NearestCase cases[] = {
        {{250, 0, 250}, 2},  // between nodes, nearest the far corner
        {{340, 0, 60}, 1},   //
        {{-5, 0, 250}, 3},   //
        {{150, 0, 0}, 0},    // a tie between 0 and 1: the earlier node stays
        {{150, 0, 150}, 0},  // all four tie
    };
    for (const auto& c : cases) {
        TrafficAI* t = car(c.at);
        world.step();
        EXPECT_EQ(t->closeIndex, c.first) << c.at.x << "," << c.at.z;
        EXPECT_EQ(t->currentWaypoint, c.first) << c.at.x << "," << c.at.z;
        world.destroy(&t->object());
    }
}

TEST_F(TrafficTest, TheCarDrivesItsLoopInOrderAndCountsRounds) {
    TrafficAI* t = car({250, 0, 250});
    std::vector<int32_t> visited;
    std::vector<double> roundsAt;  // game time of each counted round
    while (t->lap < 3 && world.time().time < 300) {
        world.step();
        if (visited.empty() || visited.back() != t->currentWaypoint)
            visited.push_back(t->currentWaypoint);
        if (static_cast<int32_t>(roundsAt.size()) < t->lap) roundsAt.push_back(world.time().time);
    }
    ASSERT_EQ(t->lap, 3);
    const std::vector<int32_t> order = {2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0};
    EXPECT_EQ(visited, order);
    EXPECT_EQ(t->totalWaypointPassed, 10);
    // A round is 1,200 m at 25 m/s less the corners cut inside the pass radius.
    const double round = roundsAt[2] - roundsAt[1];
    EXPECT_GT(round, 40);
    EXPECT_LT(round, 48);
    EXPECT_EQ(errors(), 0);
}

TEST_F(TrafficTest, TheBodyTakesTheCarsHeadingTurnedAFrameStepTowardsTheNode) {
    nodes[2]->transform().setEulerAngles({0, 90, 0});
    TrafficAI* t = car({250, 0, 250}, 0);  // stands still facing +z
    run(2);
    // Each frame starts again from the car's own heading: at most 5 degrees a second of it.
    // (Angles this small read coarsely in float.)
    EXPECT_NEAR(math::angle(t->car->transform().rotation(), t->transform().rotation()), 5 * kFrame,
                0.03);
}

TEST_F(TrafficTest, ANewRouteReplacesTheOldOne) {
    TrafficAI* t = car({250, 0, 250});
    world.step();
    SceneObject* other = world.createObject("Other");
    world.createObject("A", other)->transform().setPosition({1000, 0, 0});
    t->assignNodeChildren(other);
    ASSERT_EQ(t->currentNode.size(), 1u);
    EXPECT_EQ(t->currentWaypoint, 0);  // the old index is past the new route's end
    run(1);
    EXPECT_GT(t->transform().position().x, 260);  // heading for the new node
}

TEST_F(TrafficTest, ACarSteersRoundOthersOnlyNearTheRider) {
    SceneObject* gcObj = world.createObject("GameController");
    gcObj->setActive(false);  // it only lends the rider
    auto* gc = gcObj->addComponent<GameController>();
    SceneObject* rider = world.createObject("Rider");
    gc->rider = Ref<SceneObject>(rider);
    GameController::instance = Ref<GameController>(gc);
    TrafficAI* t = car({0, 0, 0}, 10);
    struct Case {
        float riderOff;
        bool steers;
    };
    for (const Case& c : {Case{5, true}, Case{59, true}, Case{61, false}, Case{30, true}}) {
        SCOPED_TRACE(c.riderOff);
        rider->transform().setPosition(t->transform().position() + glm::vec3(c.riderOff, 0, 0));
        world.step();
        EXPECT_EQ(t->nav->avoidOthers, c.steers);
    }
}

TEST_F(TrafficTest, NoRouteOrNoAgentIsOneLine) {
    TrafficAI* t = car({0, 0, 0});
    t->assignNode({});
    run(1);
    EXPECT_TRUE(logged("traffic 'Wagon': the route has no node to drive to"));
    EXPECT_EQ(errors(), 1);
    tr::log().clear();
    SceneObject* bare = world.createObject("Bare");
    bare->addComponent<TrafficAI>()->currentNode = nodes;
    run(1);
    EXPECT_TRUE(logged("traffic 'Bare': no navigation agent to drive with"));
    EXPECT_EQ(errors(), 1);
}

TEST_F(TrafficTest, OnANavigationMeshTheAgentDrivesTheLoop) {
    Navigation& nav = world.getOrAddSystem<Navigation>();
    walkableGround(world, 120);
    ASSERT_TRUE(nav.build());
    const glm::vec3 corners[] = {{-40, 0, -40}, {40, 0, -40}, {40, 0, 40}, {-40, 0, 40}};
    for (int i = 0; i < 4; ++i) nodes[static_cast<size_t>(i)]->transform().setPosition(corners[i]);
    TrafficAI* t = car({-30, 0, 35}, 10);
    t->nextWaypointPassRadius = 5;
    world.step();
    ASSERT_TRUE(t->nav->isOnNavMesh());
    EXPECT_EQ(t->closeIndex, 3);
    std::vector<int32_t> visited;
    double firstRound = 0;
    while (t->lap < 2 && world.time().time < 90) {
        world.step();
        if (visited.empty() || visited.back() != t->currentWaypoint)
            visited.push_back(t->currentWaypoint);
        if (t->lap == 1 && firstRound == 0) firstRound = world.time().time;
    }
    EXPECT_EQ(t->lap, 2);
    EXPECT_EQ(visited, (std::vector<int32_t>{3, 0, 1, 2, 3, 0}));
    // The agent drove the car round itself: 320 m, less the corners it rounds, at 10 m/s.
    const double round = world.time().time - firstRound;
    EXPECT_GT(round, 25);
    EXPECT_LT(round, 40);
    EXPECT_EQ(errors(), 0);
}

}  // namespace
}  // namespace tr::game::test
