#pragma once
// A small world with walkable ground, helpers for obstacles and agents.

#include <gtest/gtest.h>

#include "platform/kernel/world.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/platform_types.h"

namespace tr::test {

class NavigationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerPlatformTypes(registry());
        registerPhysicsTypes(registry());
        registerNavigationTypes(registry());
        tr::log().setEchoToStderr(false);
        tr::log().clear();
    }
    void TearDown() override { tr::log().setEchoToStderr(true); }

    // Flat ground of `size` metres square, centred on the origin, marked walkable.
    SceneObject* ground(float size = 20) {
        SceneObject* g = world.createObject("Ground");
        g->addComponent<PlaneCollider>()->size = {size, size};
        g->addComponent<NavMeshSurface>();
        return g;
    }
    // A wall: a box obstacle of `size` at `pos`.
    SceneObject* wall(const glm::vec3& pos, const glm::vec3& size) {
        SceneObject* w = world.createObject("Wall");
        w->transform().setPosition(pos);
        w->addComponent<NavMeshObstacle>()->size = size;
        return w;
    }
    NavMeshAgent* agent(const std::string& name, const glm::vec3& pos) {
        SceneObject* o = world.createObject(name);
        o->transform().setPosition(pos);
        return o->addComponent<NavMeshAgent>();
    }
    // Frames of 1/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
    }

    World world;
    Navigation& nav = world.getOrAddSystem<Navigation>();
};

}  // namespace tr::test
