// Hinges: holding a body to its pivot, the motor, free spin and limits.

#include "platform/physics/hinge_joint.h"

#include "physics_fixture.h"

namespace tr::test {
namespace {

// Sets a hinge's fields before the first step, runs 0.02 s steps, then compares the joint's angle
// or speed, or the body's position, with worked-out values. Joint angles and speeds are in
// degrees, while the rigid body's angular velocity is in radians. The helper returns a hinged
// plate for its callers to configure; the free-spin and missing-body tests build their own
// objects.
class Hinges : public PhysicsTest {
  protected:
    // A 1 m wheel-like plate at the origin hinged to the world about z.
    HingeJoint* wheel(bool gravity = false) {
        SceneObject* o = object("Wheel", {0, 2, 0});
        box(o, {1, 1, 0.1f});
        RigidBody* b = body(o, false, gravity);
        // Drag would slow the spin and shift the expected speeds.
        b->angularDrag = 0;
        auto* h = o->addComponent<HingeJoint>();
        h->axis = {0, 0, 1};
        return h;
    }
};

TEST_F(Hinges, MotorReachesItsTargetVelocity) {
    HingeJoint* h = wheel();
    h->useMotor = true;
    h->motorTargetVelocity = 90;
    h->motorForce = 50;
    step(50);
    EXPECT_TRUE(h->isWorking());
    EXPECT_NEAR(h->velocity(), 90, 1);
    // It turns about z only and stays on its pivot.
    RigidBody* b = h->getComponent<RigidBody>();
    EXPECT_NEAR(glm::degrees(b->angularVelocity().z), 90, 1);
    EXPECT_NEAR(glm::distance(h->transform().position(), glm::vec3(0, 2, 0)), 0, 1e-3);
}

TEST_F(Hinges, FreeSpinNeverBrakes) {
    struct Case {
        bool freeSpin;
        float expected;  // degrees per second after half a second
    };
    for (const Case& c : {Case{true, 300}, Case{false, 90}}) {
        World w;
        auto& p = w.getOrAddSystem<PhysicsWorld>();
        SceneObject* o = w.createObject("Wheel");
        o->addComponent<BoxCollider>()->size = {1, 1, 0.1f};
        auto* b = o->addComponent<RigidBody>();
        b->useGravity = false;
        b->angularDrag = 0;
        auto* h = o->addComponent<HingeJoint>();
        h->axis = {0, 0, 1};
        h->useMotor = true;
        h->motorTargetVelocity = 90;
        h->motorForce = 50;
        h->motorFreeSpin = c.freeSpin;
        // Starts above the motor's target of 90: with free spin the 300 stays, without it the
        // motor brakes to 90 within 25 steps.
        b->setAngularVelocity({0, 0, glm::radians(300.0f)});
        for (int i = 0; i < 25; ++i) p.physicsStep(0.02f);
        EXPECT_NEAR(h->velocity(), c.expected, 2) << "free spin " << c.freeSpin;
    }
}

TEST_F(Hinges, LimitsStopTheTurn) {
    HingeJoint* h = wheel();
    h->useMotor = true;
    h->motorTargetVelocity = 200;
    h->motorForce = 20;
    h->useLimits = true;
    h->minAngle = -30;
    h->maxAngle = 30;
    // Two seconds at 200 degrees per second would make 400 degrees, so the limit has to be what
    // holds the angle near 30.
    step(100);
    EXPECT_NEAR(h->angle(), 30, 3);
}

TEST_F(Hinges, PendulumSwingsAboutAnOffsetAnchor) {
    HingeJoint* h = wheel(true);
    h->anchor = {0, 1, 0};  // the top edge: hanging from (0, 3, 0)
    h->getComponent<RigidBody>()->setAngularVelocity({0, 0, 2});
    // Above any height the plate can reach: the pivot is at y = 3 and the arm is 1 m, so its
    // centre stays between 2 and 4.
    float lowest = 10;
    for (int i = 0; i < 100; ++i) {
        step();
        const glm::vec3 p = h->transform().position();
        EXPECT_NEAR(glm::distance(p, glm::vec3(0, 3, 0)), 1, 0.01) << "step " << i;
        EXPECT_NEAR(p.z, 0, 1e-3);
        lowest = std::min(lowest, p.y);
    }
    EXPECT_NEAR(lowest, 2, 0.01);
}

TEST_F(Hinges, HingedToAnotherBody) {
    SceneObject* cart = object("Cart", {0, 1, 0});
    box(cart, {2, 0.5f, 1});
    RigidBody* cartBody = body(cart, true);
    HingeJoint* h = wheel();
    h->transform().setPosition({1, 1, 0});
    h->connectedBody = cartBody;
    h->useMotor = true;
    h->motorTargetVelocity = -90;
    h->motorForce = 50;
    step(10);
    cart->transform().setPosition({0, 1, 10});  // the cart moves; the wheel comes along
    // The kinematic cart jumps 10 m at once; 0.8 s later the wheel must have caught up and still
    // turn at its motor's speed.
    step(40);
    EXPECT_NEAR(h->transform().position().z, 10, 0.05);
    EXPECT_NEAR(h->velocity(), -90, 2);
}

TEST_F(Hinges, NeedsABody) {
    SceneObject* o = object("Gate", {0, 0, 0});
    auto* h = o->addComponent<HingeJoint>();
    step(3);
    EXPECT_FALSE(h->isWorking());
    // Three steps without a body log this once, not once a step.
    EXPECT_EQ(tr::log().count("HingeJoint on '/Gate' needs a RigidBody"), 1);
    body(o, false, false);
    step();
    EXPECT_TRUE(h->isWorking());
}

}  // namespace
}  // namespace tr::test
