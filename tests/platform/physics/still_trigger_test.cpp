// A trigger pair whose two shapes stand still keeps its last overlap outcome without a new
// test: whatever changes either shape or its place in the world must still start or end the
// overlap, on the step it happens.

#include "physics_fixture.h"

namespace tr::test {
namespace {

// A zone 2 m across at the origin, a ball of 0.5 m radius on a kinematic body, standing 1.6 m
// off (apart) or 1.4 m off (inside), unmoved for four steps before the change. A shape made
// again (new size or scale) starts its overlaps afresh, so one that shrinks out leaves without
// a word, as one switched off does.
struct StillCase {
    const char* name;
    float startX;
    const char* change;  // what happens before step 5
    std::vector<std::string> zone;
};

class StillTriggers : public PhysicsTest, public ::testing::WithParamInterface<StillCase> {};

TEST_P(StillTriggers, ChangeIsSeen) {
    const StillCase& tc = GetParam();
    // The zone stands under a yard object, so that a change further up reaches it too.
    SceneObject* yard = object("Yard", {0, 0, 0});
    SceneObject* zone = object("Zone", {0, 0, 0}, yard);
    BoxCollider* zoneBox = box(zone, {2, 2, 2}, true);
    listen(zone);
    SceneObject* ball = object("Ball", {tc.startX, 0, 0});
    body(ball, true);
    // The ball's shape hangs on a child, so that it can move without its body moving.
    SceneObject* shape = object("Shape", {0, 0, 0}, ball);
    SphereCollider* ballShape = sphere(shape, 0.5f);
    const std::string change = tc.change;
    for (int s = 1; s <= 7; ++s) {
        if (s == 5) {
            if (change == "grow") ballShape->radius = 0.8f;
            if (change == "shrink") ballShape->radius = 0.3f;
            if (change == "scale") shape->transform().setLocalScale({0.5f, 0.5f, 0.5f});
            if (change == "zone grows") zoneBox->size = {2.5f, 2, 2};
            if (change == "zone's centre moves") zoneBox->center = {0.3f, 0, 0};
            if (change == "zone scaled") zone->transform().setLocalScale({1.3f, 1, 1});
            if (change == "yard scaled") yard->transform().setLocalScale({1.3f, 1, 1});
            if (change == "yard moves") yard->transform().setLocalPosition({0.3f, 0, 0});
            if (change == "part moves in") shape->transform().setLocalPosition({-0.5f, 0, 0});
            if (change == "part moves out") shape->transform().setLocalPosition({0.5f, 0, 0});
            if (change == "body moves out") ball->transform().setPosition({3, 0, 0});
            if (change == "collider again") {
                ballShape->setEnabled(false);
                ballShape->setEnabled(true);
            }
        }
        step();
    }
    EXPECT_EQ(linesOf("Zone"), tc.zone);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, StillTriggers,
    ::testing::Values(
        StillCase{"NothingChangesApart", 1.6f, "", {}},
        StillCase{"NothingChangesInside", 1.4f, "", {"1:enter(Shape)", "2-7:stay(Shape)"}},
        StillCase{"BallGrowsIn", 1.6f, "grow", {"5:enter(Shape)", "6-7:stay(Shape)"}},
        StillCase{"BallShrinksOut", 1.4f, "shrink", {"1:enter(Shape)", "2-4:stay(Shape)"}},
        StillCase{"BallScaledOut", 1.4f, "scale", {"1:enter(Shape)", "2-4:stay(Shape)"}},
        StillCase{"ZoneGrowsRoundBall", 1.6f, "zone grows", {"5:enter(Shape)", "6-7:stay(Shape)"}},
        StillCase{"ZoneCentreMovesToBall",
                  1.6f,
                  "zone's centre moves",
                  {"5:enter(Shape)", "6-7:stay(Shape)"}},
        StillCase{
            "ZoneScaledRoundBall", 1.6f, "zone scaled", {"5:enter(Shape)", "6-7:stay(Shape)"}},
        StillCase{
            "YardScaledRoundBall", 1.6f, "yard scaled", {"5:enter(Shape)", "6-7:stay(Shape)"}},
        StillCase{"YardMovesToBall", 1.6f, "yard moves", {"5:enter(Shape)", "6-7:stay(Shape)"}},
        StillCase{
            "PartMovesInOnItsBody", 1.6f, "part moves in", {"5:enter(Shape)", "6-7:stay(Shape)"}},
        StillCase{"PartMovesOutOnItsBody",
                  1.4f,
                  "part moves out",
                  {"1:enter(Shape)", "2-4:stay(Shape)", "5:exit(Shape)"}},
        StillCase{"BodyMovesOut",
                  1.4f,
                  "body moves out",
                  {"1:enter(Shape)", "2-4:stay(Shape)", "5:exit(Shape)"}},
        // Switched off and on between two steps: the overlap ends silently and begins afresh.
        StillCase{"ColliderAgain",
                  1.4f,
                  "collider again",
                  {"1:enter(Shape)", "2-4:stay(Shape)", "5:enter(Shape)", "6-7:stay(Shape)"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tr::test
