// The rider: walking on foot, mounting and dismounting a horse, health and the one death, the
// sword and the gun's ray, lock-on, weapon slots and dropping what he carries.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/package_types.h"
#include "platform/packages/ragdoll.h"
#include "platform/packages/ranged_weapon.h"
#include "platform/packages/rider_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace tr::test {
namespace {

class RiderControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        SceneObject* g = world.createObject("Ground");
        g->addComponent<PlaneCollider>()->size = {4000, 4000};
    }
    void TearDown() override { tr::log().setEchoToStderr(true); }

    // A kinematic capsule rider as the content makes him, standing at `at` facing +z.
    RiderController* rider(const std::string& name = "Rider", glm::vec3 at = {0, 0, 0}) {
        SceneObject* o = world.createObject(name);
        o->transform().setPosition(at);
        auto* body = o->addComponent<RigidBody>();
        body->mass = 80;
        body->useGravity = false;
        body->isKinematic = true;
        auto* capsule = o->addComponent<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        auto* r = o->addComponent<RiderController>();
        r->playerInput = true;
        return r;
    }
    HorseController* horse(const std::string& name = "Horse", glm::vec3 at = {0, 0, 0}) {
        SceneObject* o = world.createObject(name);
        o->transform().setPosition(at);
        auto* body = o->addComponent<RigidBody>();
        body->mass = 450;
        body->freezeRotationX = body->freezeRotationZ = true;
        auto* box = o->addComponent<BoxCollider>();
        box->size = {1.2f, 2, 2.4f};
        box->center = {0, 1, 0};
        world.createObject("Saddle", o)->transform().setLocalPosition({0, 1.4f, 0});
        return o->addComponent<HorseController>();
    }
    void run(double seconds) {
        const int steps = static_cast<int>(std::lround(seconds / 0.02));
        for (int i = 0; i < steps; ++i) world.step(0.02);
    }
    void tap(const std::string& key) {
        world.input().press(key);
        world.step(0.02);
        world.input().release(key);
        world.step(0.02);
    }
    static glm::vec3 pos(Component* c) { return c->transform().position(); }

    World world;
    PhysicsWorld& physics = world.getOrAddSystem<PhysicsWorld>();
};

TEST_F(RiderControllerTest, StandsOnTheGround) {
    RiderController* r = rider("Rider", {2, 0, 0});
    run(0.5);
    EXPECT_EQ(pos(r), glm::vec3(2, 0, 0));
}

}  // namespace
}  // namespace tr::test
