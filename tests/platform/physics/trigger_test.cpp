// Trigger enter, stay and exit: which pairs report, and how an overlap ends when a collider is
// disabled, its object deactivated or destroyed, or its body changes.

#include <optional>
#include <sstream>

#include "physics_fixture.h"

namespace tr::test {
namespace {

// Who has what in the scene: a zone 2 m across at the origin and a ball of 0.5 m radius that
// starts 5 m away.
enum class Setup {
    KinematicBall,  // static trigger zone, ball on a kinematic body
    DynamicBall,    // static trigger zone, ball on a dynamic body (no gravity)
    KinematicZone,  // trigger zone on a kinematic body, static ball
    TriggerBall,    // solid static zone, the ball is the trigger (kinematic body)
    NothingMoves,   // static trigger zone, static ball: no body, no events
};

struct TriggerCase {
    const char* name;
    Setup setup;
    // Before step N: "in@N" / "out@N" move the ball, "off@N" / "on@N" disable and enable its
    // collider, "hide@N" / "show@N" deactivate and activate its object, "destroy@N" destroys
    // it, "mute@N" / "unmute@N" disable and enable the zone's listener, "kinematic@N" makes the
    // ball's body kinematic, "solid@N" turns the zone's trigger flag off.
    const char* script;
    int steps;
    std::vector<std::string> zone;  // what the zone hears
    // What the ball hears, when it is not the mirror image of the zone's lines.
    std::optional<std::vector<std::string>> ball = std::nullopt;
};

class TriggerSequences : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerSequences, Sequence) {
    const TriggerCase& tc = GetParam();
    SceneObject* zone = object("Zone", {0, 0, 0});
    auto* zoneBox = box(zone, {2, 2, 2}, tc.setup != Setup::TriggerBall);
    if (tc.setup == Setup::KinematicZone) body(zone, true);
    auto* zoneLog = listen(zone);
    SceneObject* ball = object("Ball", {5, 0, 0});
    auto* ballShape = sphere(ball, 0.5f, tc.setup == Setup::TriggerBall);
    RigidBody* ballBody = nullptr;
    if (tc.setup == Setup::KinematicBall || tc.setup == Setup::TriggerBall)
        ballBody = body(ball, true);
    if (tc.setup == Setup::DynamicBall) ballBody = body(ball, false, false);
    listen(ball);

    std::istringstream in(tc.script);
    std::vector<std::pair<std::string, int>> actions;
    for (std::string tok; in >> tok;)
        actions.push_back({tok.substr(0, tok.find('@')), std::stoi(tok.substr(tok.find('@') + 1))});
    bool destroyed = false;
    for (int s = 1; s <= tc.steps; ++s) {
        for (auto& [what, at] : actions) {
            if (at != s) continue;
            if (what == "in") ball->transform().setPosition({0, 0, 0});
            if (what == "out") ball->transform().setPosition({5, 0, 0});
            if (what == "off") ballShape->setEnabled(false);
            if (what == "on") ballShape->setEnabled(true);
            if (what == "hide") ball->setActive(false);
            if (what == "show") ball->setActive(true);
            if (what == "mute") zoneLog->setEnabled(false);
            if (what == "unmute") zoneLog->setEnabled(true);
            if (what == "kinematic") ballBody->setKinematic(true);
            if (what == "solid") zoneBox->setTrigger(false);
            if (what == "destroy") {
                world.destroy(ball);
                destroyed = true;
            }
        }
        step();
    }
    EXPECT_EQ(linesOf("Zone"), tc.zone);
    if (destroyed) return;  // the ball's own lines went with it
    std::vector<std::string> mirror;
    for (std::string l : tc.zone) mirror.push_back(l.replace(l.find("(Ball)"), 6, "(Zone)"));
    EXPECT_EQ(linesOf("Ball"), tc.ball.value_or(mirror));
}

const std::vector<std::string> kPassThrough = {"2:enter(Ball)", "3-4:stay(Ball)", "5:exit(Ball)"};

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerSequences,
    ::testing::Values(
        TriggerCase{"KinematicBallPassesThrough", Setup::KinematicBall, "in@2 out@5", 6,
                    kPassThrough},
        TriggerCase{"DynamicBallPassesThrough", Setup::DynamicBall, "in@2 out@5", 6, kPassThrough},
        TriggerCase{"KinematicTriggerMeetsStaticCollider", Setup::KinematicZone, "in@2 out@5", 6,
                    kPassThrough},
        TriggerCase{"TheMovingColliderIsTheTrigger", Setup::TriggerBall, "in@2 out@5", 6,
                    kPassThrough},
        TriggerCase{"TwoStaticCollidersReportNothing", Setup::NothingMoves, "in@2 out@5", 6, {}},
        TriggerCase{
            "ReEntry",
            Setup::KinematicBall,
            "in@2 out@4 in@6",
            7,
            {"2:enter(Ball)", "3:stay(Ball)", "4:exit(Ball)", "6:enter(Ball)", "7:stay(Ball)"}},
        TriggerCase{"ColliderDisabledInsideThenEnabledInside",
                    Setup::KinematicBall,
                    "in@2 off@4 on@6",
                    7,
                    {"2:enter(Ball)", "3:stay(Ball)", "6:enter(Ball)", "7:stay(Ball)"}},
        TriggerCase{"ColliderDisabledInsideThenEnabledOutside",
                    Setup::KinematicBall,
                    "in@2 off@4 out@5 on@6",
                    8,
                    {"2:enter(Ball)", "3:stay(Ball)"}},
        TriggerCase{"ObjectDeactivatedInsideThenShownInside",
                    Setup::DynamicBall,
                    "in@2 hide@4 show@6",
                    7,
                    {"2:enter(Ball)", "3:stay(Ball)", "6:enter(Ball)", "7:stay(Ball)"}},
        TriggerCase{"ObjectDeactivatedInsideThenShownOutside",
                    Setup::DynamicBall,
                    "in@2 hide@4 out@5 show@6",
                    8,
                    {"2:enter(Ball)", "3:stay(Ball)"}},
        TriggerCase{"DestroyedInside",
                    Setup::KinematicBall,
                    "in@2 destroy@4",
                    6,
                    {"2:enter(Ball)", "3:stay(Ball)"}},
        TriggerCase{"ListenerDisabledMissesStaysButTheOverlapGoesOn",
                    Setup::KinematicBall,
                    "in@2 mute@3 unmute@5 out@7",
                    7,
                    {"2:enter(Ball)", "5-6:stay(Ball)", "7:exit(Ball)"},
                    std::vector<std::string>{"2:enter(Zone)", "3-6:stay(Zone)", "7:exit(Zone)"}},
        TriggerCase{"BodyTurnedKinematicInsideStaysInside",
                    Setup::DynamicBall,
                    "in@2 kinematic@4",
                    5,
                    {"2:enter(Ball)", "3-5:stay(Ball)"}},
        TriggerCase{"ZoneTurnedSolidEndsTheOverlapQuietly",
                    Setup::KinematicBall,
                    "in@2 solid@4",
                    5,
                    {"2:enter(Ball)", "3:stay(Ball)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ColliderUnderABodyReportsToItsObjectAndTheBodysObject) {
    SceneObject* zone = object("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    listen(zone);
    SceneObject* rider = object("Rider", {5, 0, 0});
    body(rider, true);
    listen(rider);
    SceneObject* boot = object("Boot", {0, -0.5f, 0}, rider);
    sphere(boot, 0.2f);
    listen(boot);
    step();
    rider->transform().setPosition({0, 0, 0});
    step();
    EXPECT_EQ(linesOf("Zone"), (std::vector<std::string>{"2:enter(Boot)"}));
    EXPECT_EQ(linesOf("Boot"), (std::vector<std::string>{"2:enter(Zone)"}));
    EXPECT_EQ(linesOf("Rider"), (std::vector<std::string>{"2:enter(Zone)"}));
    EXPECT_EQ(boot->getComponent<SphereCollider>()->attachedRigidBody(),
              rider->getComponent<RigidBody>());
}

TEST_F(PhysicsTest, CallbacksMayDisableTheOtherColliderMidStep) {
    // The zone switches the ball's collider off on entering: the ball hears nothing of it.
    SceneObject* zone = object("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    struct Switch : Component {
        void onTriggerEnter(Collider& other) override { other.setEnabled(false); }
    };
    zone->addComponent<Switch>();
    SceneObject* ball = object("Ball", {0, 0, 0});
    sphere(ball, 0.5f);
    body(ball, true);
    listen(ball);
    step(3);
    EXPECT_EQ(linesOf("Ball"), std::vector<std::string>{});
}

TEST_F(PhysicsTest, DestroyingFromAnEnterCallbackIsSafe) {
    // A pickup destroys itself when touched; nothing more reaches it and the ball gets no exit.
    SceneObject* pickup = object("Pickup", {0, 0, 0});
    sphere(pickup, 0.5f, true);
    struct Vanish : Component {
        void onTriggerEnter(Collider&) override { world().destroy(&object()); }
    };
    pickup->addComponent<Vanish>();
    SceneObject* ball = object("Ball", {0, 0, 0});
    sphere(ball, 0.5f);
    body(ball, true);
    listen(ball);
    step(4);
    EXPECT_EQ(linesOf("Ball"), (std::vector<std::string>{"1:enter(Pickup)"}));
    EXPECT_EQ(world.find("Pickup"), nullptr);
}

// A collider told to ignore a body makes no pair with it nor with what moves with it (a rider's
// capsule in his horse), while rays still find it; told otherwise, the overlap starts afresh.
// The ignoring is forgotten when the body leaves the physics world.
TEST_F(PhysicsTest, IgnoredBodyMakesNoPairWithTheCollider) {
    SceneObject* horse = object("Horse", {0, 0, 0});
    body(horse, false, false);
    box(horse, {1.2f, 2, 2.4f});
    SceneObject* girth = object("Girth", {0, 0.9f, 0}, horse);
    box(girth, {1.4f, 0.2f, 0.4f}, true);             // a trigger the horse carries
    SceneObject* rider = object("Rider", {0, 1, 0});  // half out of the horse's top
    body(rider, true, false);
    SphereCollider* seat = sphere(rider, 0.4f, true);
    listen(rider);
    RigidBody* horseBody = horse->getComponent<RigidBody>();
    physics.ignoreCollision(*seat, *horseBody);
    EXPECT_TRUE(physics.ignoresCollision(*seat, *horseBody));
    step(3);
    EXPECT_EQ(linesOf("Rider"), std::vector<std::string>{});
    auto hit = physics.raycast({0, 0.5f, -5}, {0, 0, 1}, 10, TriggerHits::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->object(), horse) << "the horse's box comes first along the ray";
    hit = physics.raycast({0, 3, 0}, {0, -1, 0}, 5, TriggerHits::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->object(), rider) << "the rider's sphere is still there for rays";

    physics.ignoreCollision(*seat, *horseBody, false);
    step(2);
    EXPECT_EQ(linesOf("Rider"), (std::vector<std::string>{"4:enter(Horse)", "4:enter(Girth)",
                                                          "5:stay(Horse)", "5:stay(Girth)"}));

    physics.ignoreCollision(*seat, *horseBody);
    horseBody->setEnabled(false);
    horseBody->setEnabled(true);
    EXPECT_FALSE(physics.ignoresCollision(*seat, *horseBody)) << "forgotten as the body left";
}

// A kinematic body with only triggers is moved by its transform alone; its velocity is still
// the one its moves make.
TEST_F(PhysicsTest, KinematicBodyOfTriggersOnlyKeepsItsVelocity) {
    SceneObject* rider = object("Rider", {0, 0, 0});
    RigidBody* b = body(rider, true, false);
    sphere(rider, 0.4f, true);
    for (int i = 1; i <= 5; ++i) {
        rider->transform().setPosition({0.1f * static_cast<float>(i), 0, 0});
        step();
    }
    EXPECT_NEAR(b->velocity().x, 5, 1e-3);
    step();
    EXPECT_NEAR(b->velocity().x, 0, 1e-3) << "standing, it stands";
}

}  // namespace
}  // namespace tr::test
