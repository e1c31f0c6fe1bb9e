#pragma once
// A small world with a physics world, helpers that make bodies and colliders, and a component
// that writes trigger and collision callbacks into a journal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/world.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/platform_types.h"

namespace tr::test {

// Writes "<object> <step>:<callback>(<other>)" into a journal for every trigger and collision
// callback its object gets, and keeps the collisions.
class ContactLog : public Component {
  public:
    std::vector<std::string>* journal = nullptr;
    std::vector<Collision> collisions;

    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    void onCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        note("hit", *c.collider);
    }

  private:
    void note(const char* what, Collider& other) {
        if (!journal) return;
        auto* p = world().system<PhysicsWorld>();
        journal->push_back(object().name() + " " + std::to_string(p ? p->stepCount() : 0) + ":" +
                           what + "(" + other.name() + ")");
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerPlatformTypes(registry());
        registerPhysicsTypes(registry());
        registerNavigationTypes(registry());  // content of these tests walks on what it stands on
        tr::log().setEchoToStderr(false);
        tr::log().clear();
    }
    void TearDown() override { tr::log().setEchoToStderr(true); }

    // One frame of exactly one physics step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(0.02);
    }

    // An object at `pos` (local to its parent, if any).
    SceneObject* object(const std::string& name, const glm::vec3& pos,
                        SceneObject* parent = nullptr) {
        SceneObject* o = world.createObject(name, parent);
        o->transform().setLocalPosition(pos);
        return o;
    }
    BoxCollider* box(SceneObject* o, const glm::vec3& size, bool trigger = false) {
        auto* c = o->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    SphereCollider* sphere(SceneObject* o, float radius, bool trigger = false) {
        auto* c = o->addComponent<SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    RigidBody* body(SceneObject* o, bool kinematic = false, bool gravity = true) {
        auto* b = o->addComponent<RigidBody>();
        b->isKinematic = kinematic;
        b->useGravity = gravity;
        return b;
    }
    PlaneCollider* ground(float size = 100) {
        SceneObject* g = object("Ground", {0, 0, 0});
        auto* p = g->addComponent<PlaneCollider>();
        p->size = {size, size};
        return p;
    }

    ContactLog* listen(SceneObject* o) {
        auto* l = o->addComponent<ContactLog>();
        l->journal = &journal;
        return l;
    }
    // The journal lines of one object without its name, runs of stays folded into one line
    // ("3-5:stay(Ball)").
    std::vector<std::string> linesOf(const std::string& name) const {
        std::vector<std::string> out;
        int runFrom = -1, runTo = -1;
        std::string runWhat;
        auto flush = [&] {
            if (runFrom < 0) return;
            out.push_back((runFrom == runTo
                               ? std::to_string(runFrom)
                               : std::to_string(runFrom) + "-" + std::to_string(runTo)) +
                          ":" + runWhat);
            runFrom = -1;
        };
        for (const auto& line : journal) {
            if (!line.starts_with(name + " ")) continue;
            std::string rest = line.substr(name.size() + 1);
            int step = std::stoi(rest.substr(0, rest.find(':')));
            std::string what = rest.substr(rest.find(':') + 1);
            if (what.starts_with("stay") && runFrom >= 0 && what == runWhat && step == runTo + 1) {
                runTo = step;
                continue;
            }
            flush();
            if (what.starts_with("stay")) {
                runFrom = runTo = step;
                runWhat = what;
            } else {
                out.push_back(std::to_string(step) + ":" + what);
            }
        }
        flush();
        return out;
    }

    std::vector<std::string> journal;  // outlives the world, whose teardown may still write
    World world;
    PhysicsWorld& physics = world.getOrAddSystem<PhysicsWorld>();
};

}  // namespace tr::test
