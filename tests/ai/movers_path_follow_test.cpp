// Path following: positions along closed and open paths, wrapping, speed easing, reversing,
// and paths too short to follow.

#include <glm/glm.hpp>

#include <vector>

#include "movers_fixture.h"
#include "platform/packages/path_follow.h"

namespace tr::game::test {
namespace {

// A 100 x 50 rectangle: legs of 100, 50, 100, 50 (closed length 300, open 250).
const std::vector<glm::vec3> kRect = {{0, 0, 0}, {100, 0, 0}, {100, 0, 50}, {0, 0, 50}};

class PathFollowTest : public MoversTest {
  protected:
    // Each call puts a mover on a new object. The fields are set after addComponent, so a test can
    // still change them before its first step.
    PathFollow* make(bool closed, float speed) {
        auto* p = world.createObject("Mover")->addComponent<PathFollow>();
        p->points = kRect;
        p->closed = closed;
        p->speed = speed;
        return p;
    }
};

struct PointCase {
    bool closed;
    float d;
    glm::vec3 expected;
};

// Asks pointAt directly, with no frame run. A closed path wraps the distance either way: -25
// becomes 275, which is 25 into the last leg (it starts at 250), so z is 50 - 25. An open path
// clamps instead, so 275 gives the end point and -10 the first.
TEST_F(PathFollowTest, PointsAlongClosedAndOpenPaths) {
    const PointCase cases[] = {
        {true, 0, {0, 0, 0}},      {true, 50, {50, 0, 0}},   {true, 125, {100, 0, 25}},
        {true, 275, {0, 0, 25}},   {true, 300, {0, 0, 0}},   {true, 350, {50, 0, 0}},
        {true, -25, {0, 0, 25}},   {true, 900, {0, 0, 0}},   {false, 0, {0, 0, 0}},
        {false, 250, {0, 0, 50}},  {false, 275, {0, 0, 50}}, {false, -10, {0, 0, 0}},
        {false, 200, {50, 0, 50}},
    };
    for (const auto& c : cases) {
        PathFollow* p = make(c.closed, 0);
        EXPECT_FLOAT_EQ(p->length(), c.closed ? 300.f : 250.f);
        const glm::vec3 at = p->pointAt(c.d);
        EXPECT_NEAR(glm::distance(at, c.expected), 0, 1e-3)
            << "closed " << c.closed << " d " << c.d;
    }
}

TEST_F(PathFollowTest, AClosedPathWrapsAndCountsLaps) {
    PathFollow* p = make(true, 30);
    run(1.0);
    EXPECT_NEAR(p->distance, 30, 1e-2);
    run(10.0);  // 330 m: once round and 30 on
    EXPECT_EQ(p->laps, 1);
    EXPECT_NEAR(p->distance, 30, 0.05);
    EXPECT_NEAR(glm::distance(p->transform().position(), glm::vec3(30, 0, 0)), 0, 0.05);
    EXPECT_FLOAT_EQ(p->currentSpeed, 30);
}

TEST_F(PathFollowTest, ReversingOnAClosedPathWrapsBelowZero) {
    PathFollow* p = make(true, -30);
    run(1.0);
    // One second at -30 runs back over the start: 0 - 30 wraps to 270, and the lap count goes down
    // rather than up. 270 is 20 into the last leg, hence z = 50 - 20 = 30.
    EXPECT_NEAR(p->distance, 270, 0.05);
    EXPECT_EQ(p->laps, -1);
    EXPECT_NEAR(glm::distance(p->transform().position(), glm::vec3(0, 0, 30)), 0, 0.05);
}

TEST_F(PathFollowTest, AnOpenPathStopsAtItsEndAndTheSpeedReadsZero) {
    PathFollow* p = make(false, 100);
    // Three seconds at 100 would reach 300, so the end at 250 has to hold the mover there exactly.
    run(3.0);
    EXPECT_FLOAT_EQ(p->distance, 250);
    EXPECT_FLOAT_EQ(p->currentSpeed, 0);
    EXPECT_EQ(p->laps, 0);
    EXPECT_NEAR(glm::distance(p->transform().position(), glm::vec3(0, 0, 50)), 0, 1e-3);
    p->SetSpeed(-50);  // back the way it came
    run(1.0);
    EXPECT_NEAR(p->distance, 200, 0.05);
    EXPECT_FLOAT_EQ(p->currentSpeed, -50);
}

TEST_F(PathFollowTest, SpeedEasesAtTheAccelerationAndFacesAlongThePath) {
    PathFollow* p = make(true, 10);
    p->acceleration = 5;
    run(1.0);
    EXPECT_NEAR(p->currentSpeed, 5, 0.1);
    // After 3 s at 5 a second the speed would be 15, so it must stop at the set 10. The mover has
    // gone about 20 m by then, still on the 100 m first leg.
    run(2.0);
    EXPECT_FLOAT_EQ(p->currentSpeed, 10);
    // On the first leg the mover faces +x.
    EXPECT_NEAR(glm::distance(p->transform().forward(), glm::vec3(1, 0, 0)), 0, 1e-3);
    // Stop takes effect at once: no easing and no frame in between.
    p->Stop();
    EXPECT_FLOAT_EQ(p->currentSpeed, 0);
}

TEST_F(PathFollowTest, AStartingDistancePlacesTheMoverBeforeItsFirstFrame) {
    // With speed 0 the move to (100, 0, 25) can only come from placing the mover at its distance.
    PathFollow* p = make(true, 0);
    p->distance = 425;  // wraps to 125
    world.step();
    EXPECT_NEAR(p->distance, 125, 1e-3);
    EXPECT_NEAR(glm::distance(p->transform().position(), glm::vec3(100, 0, 25)), 0, 1e-3);
}

TEST_F(PathFollowTest, RepeatedPointsAndTooShortPaths) {
    PathFollow* dup = make(true, 0);
    dup->points = {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}};  // a zero-length leg first
    EXPECT_FLOAT_EQ(dup->length(), 20);
    EXPECT_NEAR(glm::distance(dup->pointAt(5), glm::vec3(5, 0, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::distance(dup->directionAt(5), glm::vec3(1, 0, 0)), 0, 1e-4);

    for (const auto& pts : {std::vector<glm::vec3>{}, std::vector<glm::vec3>{{3, 0, 3}},
                            std::vector<glm::vec3>{{3, 0, 3}, {3, 0, 3}}}) {
        // Cleared for each path, so that the count below covers this mover alone.
        tr::log().clear();
        PathFollow* p = make(true, 10);
        p->points = pts;
        p->transform().setPosition({7, 0, 7});
        run(0.5);
        EXPECT_EQ(errors(), 1) << pts.size() << " points";  // one line, not one a frame
        EXPECT_FLOAT_EQ(p->currentSpeed, 0);
        EXPECT_FLOAT_EQ(p->length(), 0);
        world.destroy(&p->object());
    }
}

TEST_F(PathFollowTest, ChangingThePointsRebuildsTheLength) {
    PathFollow* p = make(true, 0);
    // Nothing steps between these checks, so length() itself must notice edits to the public
    // fields. The closed path grows from 300 to about 370.7; opening it drops the 70.7 closing
    // leg.
    EXPECT_FLOAT_EQ(p->length(), 300);
    p->points.push_back({-50, 0, 50});  // the last leg now goes round by (-50, 0, 50)
    EXPECT_FLOAT_EQ(p->length(), 100 + 50 + 100 + 50 + glm::length(glm::vec3(50, 0, 50)));
    p->closed = false;
    EXPECT_FLOAT_EQ(p->length(), 300);
}

}  // namespace
}  // namespace tr::game::test
