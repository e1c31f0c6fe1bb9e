// Rigid bodies: frozen axes, contacts and collision enter, transforms moving bodies, forces,
// drag, and a time scale of 0.

#include <glm/gtc/quaternion.hpp>

#include "physics_fixture.h"
#include "platform/kernel/scene_object.h"
#include "platform/physics/hinge_joint.h"

namespace tr::test {
namespace {

// Drops, pushes and spins bodies in a small physics world, steps it a fixed number of times and
// compares poses, speeds and contact counts with values worked out by hand. The expected numbers
// rest on a step of 0.02 s, so 50 steps make one second. Objects given a listener write their
// collisions to a shared journal, which the tests read back by object name; it has to be cleared
// when earlier hits should not count. Each row of this table freezes some axes and says what may
// still change; a member left as {} means all false.
struct FreezeCase {
    const char* name;
    bool position[3];
    bool rotation[3];
    glm::vec3 velocity;         // m/s, given at the start
    glm::vec3 angularVelocity;  // rad/s, given at the start
    bool moves[3];              // which position axes change over a second (gravity is on)
    bool turns[3];              // which angular velocity axes are still non-zero
};

class FrozenAxes : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FrozenAxes, OnlyFreeAxesMove) {
    const FreezeCase& fc = GetParam();
    SceneObject* o = object("Crate", {0, 10, 0});
    box(o, {1, 1, 1});
    RigidBody* b = body(o);
    // Without angular drag, the freeze flags alone decide which part of the starting spin is left.
    b->angularDrag = 0;
    b->setFreezePosition(fc.position[0], fc.position[1], fc.position[2]);
    b->setFreezeRotation(fc.rotation[0], fc.rotation[1], fc.rotation[2]);
    b->setVelocity(fc.velocity);
    b->setAngularVelocity(fc.angularVelocity);
    const glm::vec3 start = o->transform().position();
    const glm::quat startRot = o->transform().rotation();
    step(50);
    const glm::vec3 end = o->transform().position();
    for (int i = 0; i < 3; ++i) {
        if (fc.moves[i]) {
            EXPECT_NE(end[i], start[i]) << "axis " << i << " should move";
        } else {
            // The comparison is exact on purpose: a frozen axis may not drift even by a rounding
            // error.
            EXPECT_EQ(end[i], start[i]) << "axis " << i << " is frozen or still";
        }
        EXPECT_EQ(b->angularVelocity()[i] != 0, fc.turns[i]) << "spin about axis " << i;
    }
    // The orientation is only sure to be unchanged when all three axes are frozen; one free axis
    // may turn it.
    if (fc.rotation[0] && fc.rotation[1] && fc.rotation[2]) {
        EXPECT_EQ(o->transform().rotation(), startRot);
    }
}

// The last argument names each test after its row, so the names must be unique and hold only
// letters, digits and underscores. In FreeYawWithFrozenTilt the spin {2, 3, 4} must lose x and z
// and keep y.
INSTANTIATE_TEST_SUITE_P(
    Physics, FrozenAxes,
    ::testing::Values(
        FreezeCase{"NothingFrozenFalls", {}, {}, {0, 0, 0}, {0, 0, 0}, {false, true, false}, {}},
        FreezeCase{"FrozenHeightIgnoresGravity",
                   {false, true, false},
                   {},
                   {2, 0, 0},
                   {0, 0, 0},
                   {true, false, false},
                   {}},
        FreezeCase{"FrozenXIgnoresAPushAlongX",
                   {true, false, false},
                   {},
                   {5, 0, 3},
                   {0, 0, 0},
                   {false, true, true},
                   {}},
        FreezeCase{"AllPositionFrozen", {true, true, true}, {}, {5, 5, 5}, {0, 0, 0}, {}, {}},
        FreezeCase{"FrozenRotationIgnoresASpin",
                   {},
                   {true, true, true},
                   {0, 0, 0},
                   {2, 3, 4},
                   {false, true, false},
                   {}},
        FreezeCase{"FrozenYawOnly",
                   {},
                   {false, true, false},
                   {0, 0, 0},
                   {0, 3, 0},
                   {false, true, false},
                   {false, false, false}},
        FreezeCase{"FreeYawWithFrozenTilt",
                   {},
                   {true, false, true},
                   {0, 0, 0},
                   {2, 3, 4},
                   {false, true, false},
                   {false, true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// The ball's centre drops 4.5 m, which takes just under one second, and the remaining two seconds
// show that lying on the ground is not reported as further hits. Both sides hear the same
// collision, each with the normal pointing towards itself and with the other side's body, which is
// null for the ground.
TEST_F(PhysicsTest, FallingBallHitsTheGroundOnceAndRests) {
    ground();
    listen(world.find("Ground"));
    SceneObject* ball = object("Ball", {0, 5, 0});
    sphere(ball, 0.5f);
    body(ball);
    ContactLog* log = listen(ball);
    step(150);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
    ASSERT_EQ(linesOf("Ball").size(), 1u);
    EXPECT_TRUE(linesOf("Ball")[0].ends_with(":hit(Ground)"));
    EXPECT_EQ(linesOf("Ground").size(), 1u);
    const Collision& c = log->collisions.at(0);
    EXPECT_EQ(c.rigidBody, nullptr);
    EXPECT_NEAR(c.normal.y, 1, 1e-3);    // from the ground towards the ball
    // Falling 4.5 m at about 9.8 m/s² gives sqrt(2 * 9.8 * 4.5), or 9.4 m/s. The sign is positive
    // because the velocity is that of the other side relative to the ball.
    EXPECT_GT(c.relativeVelocity.y, 8);  // the ground comes up at the ball at ~9.4 m/s
    EXPECT_NEAR(c.point.y, 0, 0.1);      // within one step of travel of the surface
    const Collision& other = world.find("Ground")->getComponent<ContactLog>()->collisions.at(0);
    EXPECT_NEAR(other.normal.y, -1, 1e-3);
    EXPECT_EQ(other.rigidBody, ball->getComponent<RigidBody>());
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicOnesButNotStaticOnes) {
    ground();
    SceneObject* crate = object("Crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    body(crate);
    // At z = 5 the wall stands clear of the plough's lane along x, so nothing touches it during
    // the push.
    SceneObject* wall = object("Wall", {0, 0.5f, 5});
    box(wall, {1, 1, 1});
    listen(wall);
    SceneObject* plough = object("Plough", {-3, 0.5f, 0});
    box(plough, {1, 1, 1});
    body(plough, true);
    listen(plough);
    step(10);
    // The plough goes 5 m in all, from x = -3 to x = 2. It meets the crate when its centre reaches
    // x = -1, since both are 1 m wide, and drives it ahead from there.
    for (int i = 0; i < 100; ++i) {
        plough->transform().translate({0.05f, 0, 0}, true);
        step();
    }
    EXPECT_GT(crate->transform().position().x, 1.0f);
    EXPECT_EQ(linesOf("Plough").size(), 1u);  // the crate, once
    // Moving the plough through the wall: kinematic against static makes no contact.
    plough->transform().setPosition({0, 0.5f, 5});
    step(5);
    // The plough now sits exactly inside the wall, yet the wall's journal stays empty and its
    // position is unchanged.
    EXPECT_EQ(linesOf("Wall"), std::vector<std::string>{});
    EXPECT_EQ(wall->transform().position(), glm::vec3(0, 0.5f, 5));
}

TEST_F(PhysicsTest, MovingTheTransformMovesTheBodyWhichKeepsItsVelocity) {
    SceneObject* o = object("Ball", {0, 0, 0});
    sphere(o, 0.5f);
    // Gravity is off, so the velocity stays at 1 m/s along x and the speed can be compared
    // directly.
    RigidBody* b = body(o, false, false);
    b->setVelocity({1, 0, 0});
    step();
    o->transform().setPosition({10, 0, 0});
    step();
    // One step at 1 m/s adds 0.02 m to the new place. A body that lost its velocity in the move
    // would stay at 10, and one that ignored the move would be near 0.04.
    EXPECT_NEAR(o->transform().position().x, 10.02f, 1e-4);
    EXPECT_NEAR(b->speed(), 1, 1e-4);
}

TEST_F(PhysicsTest, ForceModes) {
    struct Case {
        ForceMode mode;
        glm::vec3 push;
        float expectedSpeed;  // after one step, mass 2 kg
    };
    // Force and Acceleration act over the 0.02 s step, the other two at once; Force and Impulse
    // are divided by the mass. So 100 / 2 * 0.02 = 1, 100 * 0.02 = 2, 4 / 2 = 2, and
    // VelocityChange gives 4 as it stands.
    for (const Case& c : {Case{ForceMode::Force, {100, 0, 0}, 1.0f},
                          Case{ForceMode::Acceleration, {100, 0, 0}, 2.0f},
                          Case{ForceMode::Impulse, {4, 0, 0}, 2.0f},
                          Case{ForceMode::VelocityChange, {4, 0, 0}, 4.0f}}) {
        // A world of its own for each mode keeps one push from adding to the next. The physics is
        // stepped directly, without the world's frame loop.
        World w;
        auto& p = w.getOrAddSystem<PhysicsWorld>();
        SceneObject* o = w.createObject("Ball");
        o->addComponent<SphereCollider>();
        auto* b = o->addComponent<RigidBody>();
        b->mass = 2;
        b->useGravity = false;
        b->addForce(c.push, c.mode);
        p.physicsStep(0.02f);
        EXPECT_NEAR(b->speed(), c.expectedSpeed, 1e-3) << "mode " << static_cast<int>(c.mode);
        // A force that was not cleared after the first step would raise the speed again here, to 2
        // in the Force case.
        p.physicsStep(0.02f);
        EXPECT_NEAR(b->speed(), c.expectedSpeed, 1e-3) << "a push lasts one step";
    }
}

TEST_F(PhysicsTest, DragSlowsABody) {
    SceneObject* o = object("Ball", {0, 0, 0});
    sphere(o, 0.5f);
    RigidBody* b = body(o, false, false);
    b->drag = 1;
    b->setVelocity({10, 0, 0});
    // Each step divides the speed by 1 + drag * 0.02, which leaves about 3.72 m/s. The exact
    // exponential would give 3.68, outside the tolerance, so this pins the formula used per step.
    step(50);  // one second: 10 / 1.02^50
    EXPECT_NEAR(b->speed(), 10 / std::pow(1.02f, 50.0f), 1e-3);
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesBodies) {
    SceneObject* o = object("Ball", {0, 10, 0});
    sphere(o, 0.5f);
    body(o);
    step(10);
    const glm::vec3 at = o->transform().position();
    const uint64_t steps = physics.stepCount();
    world.time().setTimeScale(0);
    // These frames add up to about 1.7 s of unscaled time, enough for many physics steps if the
    // scale were ignored.
    for (int i = 0; i < 100; ++i) world.step(1.0 / 60.0);
    EXPECT_EQ(physics.stepCount(), steps);
    EXPECT_EQ(o->transform().position(), at);
    world.time().setTimeScale(1);
    step();
    EXPECT_LT(o->transform().position().y, at.y);
}

TEST_F(PhysicsTest, BodyMadeOfChildCollidersRestsOnThem) {
    // A cart: a body with two wheels on child objects and no collider of its own.
    ground();
    SceneObject* cart = object("Cart", {0, 3, 0});
    RigidBody* b = body(cart);
    // Both wheels lie on one line along x, so a cart free to rotate could tip over about that
    // line.
    b->setFreezeRotation(true);
    sphere(object("LeftWheel", {-1, -0.5f, 0}, cart), 0.5f);
    sphere(object("RightWheel", {1, -0.5f, 0}, cart), 0.5f);
    step(150);
    // The wheels reach 0.5 + 0.5 = 1 m below the cart's origin, so that is its resting height. The
    // three colliders are the ground and the two wheels.
    EXPECT_NEAR(cart->transform().position().y, 1.0f, 0.02f);
    EXPECT_EQ(physics.colliderCount(), 3);
}

// A horse's shape: a box over a sphere at its feet. Set down exactly on the ground, it stays
// there, step after step: the sphere's contact is never dropped for a rounding error.
TEST_F(PhysicsTest, BodyOnASpherePartRestsWhereItWasSetDown) {
    ground();
    SceneObject* horse = object("Horse", {0, 0, 0});
    RigidBody* b = body(horse);
    b->setFreezeRotation(true);
    // The box spans y from 0.5 to 2 and the sphere from 0 to 1, so only the sphere touches the
    // ground.
    BoxCollider* barrel = box(horse, {1.2f, 1.5f, 2.4f});
    barrel->center = {0, 1.25f, 0};
    sphere(horse, 0.5f)->center = {0, 0.5f, 0};
    for (int i = 0; i < 50; ++i) {
        step();
        // Checking after every step catches a brief sink or hop that a single check at the end
        // would miss.
        ASSERT_NEAR(horse->transform().position().y, 0, 1e-4) << "step " << i;
    }
}

TEST_F(PhysicsTest, StaticMeshGround) {
    SceneObject* g = object("Ground", {0, 0, 0});
    auto* mesh = g->addComponent<MeshCollider>();
    // A 20 m square, its two triangles facing up.
    mesh->setMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    // The ball comes down over the origin, which lies on the diagonal shared by the two triangles,
    // so the seam has to hold it too.
    SceneObject* ball = object("Ball", {0, 3, 0});
    sphere(ball, 0.5f);
    body(ball);
    step(120);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
}

// Each case builds one collider that must be refused. Three steps with a single log line show that
// the refusal is not repeated every step, and a ray straight down through the object's place shows
// that no shape was added.
TEST_F(PhysicsTest, BadShapesAreLeftOutWithOneLine) {
    struct Case {
        const char* what;
        std::function<void(SceneObject*)> make;
        const char* line;
    };
    std::vector<Case> cases = {
        {"flat box",
         [](SceneObject* o) {
             o->addComponent<BoxCollider>()->size = {1, 0, 1};
         },
         "box size must be positive"},
        {"no radius", [](SceneObject* o) { o->addComponent<SphereCollider>()->radius = 0; },
         "sphere radius must be positive"},
        {"bad axis", [](SceneObject* o) { o->addComponent<CapsuleCollider>()->direction = 3; },
         "capsule direction must be"},
        {"bad index",
         [](SceneObject* o) {
             o->addComponent<MeshCollider>()->setMesh({{0, 0, 0}}, {0, 1, 2});
         },
         "names a vertex that does not exist"},
        {"mesh on a body",
         [](SceneObject* o) {
             // The triangle itself is valid here; it is refused because the object has a body and
             // the mesh is not a trigger.
             o->addComponent<RigidBody>();
             o->addComponent<MeshCollider>()->setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
         },
         "a mesh collider can only be static or a trigger"},
    };
    for (const Case& c : cases) {
        tr::log().clear();
        SceneObject* o = object(c.what, {0, 0, 0});
        c.make(o);
        step(3);
        EXPECT_EQ(tr::log().count(c.line), 1) << c.what;
        EXPECT_FALSE(physics.raycast({0, 5, 0}, {0, -1, 0})) << c.what << " is not there";
        // The object has to be gone before the next case, which builds at the same place.
        world.destroy(o);
        step();
    }
}

TEST_F(PhysicsTest, RefusedMassIsLoggedAndReplaced) {
    SceneObject* o = object("Ghost", {0, 0, 0});
    sphere(o, 0.5f);
    body(o)->mass = 0;
    step(2);
    EXPECT_EQ(tr::log().count("mass must be above 0 kg"), 1);
    EXPECT_LT(o->transform().position().y, 0);  // it still falls
}

// A child of a body follows the pose the step writes back, though its own world values were
// read (and kept) before the body moved.
TEST_F(PhysicsTest, ChildOfAFallingBodyFollowsTheWrittenBackPose) {
    SceneObject* crate = object("Crate", {0, 5, 0});
    box(crate, {1, 1, 1});
    body(crate);
    SceneObject* lamp = object("Lamp", {0, 1, 0}, crate);
    // This read is part of the setup: it makes the lamp work out its world position before the
    // crate moves, so a value kept from then would show up below as 6.
    EXPECT_NEAR(lamp->transform().position().y, 6, 1e-5);
    step(10);
    const float y = crate->transform().position().y;
    EXPECT_LT(y, 4.9f);
    // The crate falls without turning, so the lamp stays exactly 1 m above it.
    EXPECT_NEAR(lamp->transform().position().y, y + 1, 1e-5);
    EXPECT_NEAR(crate->transform().localPosition().y, y, 1e-5);
}

// Destroying some of many resting bodies, a hinge's other body and then the ground: each
// leaves its own contacts and joints and nobody else's. A contact dropped by mistake would be found
// again as new and heard as a second collision.
TEST_F(PhysicsTest, DestroyingObjectsForgetsOnlyTheirOwnContactsAndJoints) {
    ground();
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 6; ++i) {
        // The balls are 2 m apart and 1 m wide, so they touch the ground but not each other, and
        // they start at their resting height.
        SceneObject* b = object("Ball" + std::to_string(i), {i * 2.0f, 0.5f, 0});
        sphere(b, 0.5f);
        body(b);
        listen(b);
        balls.push_back(b);
    }
    auto* hinge = balls[4]->addComponent<HingeJoint>();
    hinge->connectedBody = balls[5]->getComponent<RigidBody>();
    // The anchor is 1 m along x from ball 4, halfway to ball 5.
    hinge->anchor = {1, 0, 0};
    step(20);
    // The joint must really exist before ball 5 goes, or the test would prove nothing about
    // joints.
    ASSERT_TRUE(hinge->isWorking());
    // Drops the first landings, so any later line is a contact that was found anew.
    journal.clear();
    world.destroy(balls[0]);
    world.destroy(balls[2]);
    world.destroy(balls[5]);
    step(20);
    // Balls 1, 3 and 4 are left, and the ground is the fourth collider.
    EXPECT_EQ(physics.bodyCount(), 3);
    EXPECT_EQ(physics.colliderCount(), 4);
    for (int i : {1, 3, 4}) EXPECT_TRUE(linesOf("Ball" + std::to_string(i)).empty()) << i;
    // With the ground gone the three balls lose their last contacts and have nothing left to hit,
    // so the journal must stay empty.
    world.destroy(world.find("Ground"));
    step(20);
    EXPECT_EQ(physics.colliderCount(), 3);
    for (int i : {1, 3, 4}) EXPECT_TRUE(linesOf("Ball" + std::to_string(i)).empty()) << i;
}

}  // namespace
}  // namespace tr::test
