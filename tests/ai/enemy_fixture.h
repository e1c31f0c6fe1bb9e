#pragma once
// A small yard for the gunmen: flat ground with a navigation mesh, the player's horse (a
// kinematic body with its "Neck"), a game controller that is never started (it only lends
// the horse, the health bar and the AI goals), and one gunman built the way
// content/templates/Gunman.json builds him: a kinematic body with a solid capsule and a
// trigger capsule, an agent, an animator, a gun point, two ragdoll limbs and a hat (their
// bodies and colliders off until he dies). Effects
// are code templates whose made objects the tests count by name.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ai/ai_types.h"
#include "ai/enemy_ai.h"
#include "ai/enemy_fire_clip.h"
#include "ai_world.h"
#include "level/game_controller.h"
#include "level/level_types.h"
#include "platform/animator.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"
#include "platform/kernel/world.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/navigation_types.h"
#include "platform/packages/package_types.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigid_body.h"
#include "platform/platform_types.h"
#include "platform/ui.h"

namespace tr::game::test {

class EnemyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameController::resetInstance();
        playshakeanimation::once = false;

        walkableGround(world, 100);

        horse = playerHorse(world, {0, 1.8f, 1.1f});
        neck = horse->findChild("Neck");
        auto* body = horse->addComponent<RigidBody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* box = horse->addComponent<BoxCollider>();
        box->size = {1.2f, 2, 2.4f};
        box->center = {0, 1, 0};

        // The controller's object stays hidden, so it never builds a run; it only lends.
        SceneObject* gcObj = world.createObject("GameController");
        gcObj->setActive(false);
        gc = gcObj->addComponent<GameController>();
        gc->Horse = horse;
        bar = world.createObject("HealthBar")->addComponent<Slider>();
        bar->setRange(0, 100);
        bar->setValue(100);
        gc->healthSlider = bar;
        goal = world.createObject("Goal0");
        goal->transform().setPosition({-30, 0, 30});
        gc->AiGoals.emplace_back(goal);
        GameController::instance = gc;

        blood = effectTemplate("Blood");
        feathers = effectTemplate("Feathers");
        muzzle = effectTemplate("Muzzle");
        gunman = makeGunman({0, 0, 0});
        world.getOrAddSystem<Navigation>().build();
    }
    void TearDown() override {
        GameController::resetInstance();
        playshakeanimation::once = false;
    }

    std::shared_ptr<CodeTemplate> effectTemplate(const std::string& name) {
        return std::make_shared<CodeTemplate>(name, [](SceneObject&) {});
    }

    EnemyAI* makeGunman(const glm::vec3& at) {
        SceneObject* g = world.createObject("Gunman");
        g->transform().setPosition(at);
        auto* body = g->addComponent<RigidBody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* solid = g->addComponent<CapsuleCollider>();
        solid->radius = 0.35f;
        solid->height = 1.8f;
        solid->center = {0, 0.9f, 0};
        auto* trigger = g->addComponent<CapsuleCollider>();
        trigger->isTrigger = true;
        trigger->radius = 0.6f;
        trigger->height = 1.6f;
        trigger->center = {0, 1.0f, 0};
        agent = g->addComponent<NavMeshAgent>();
        agent->speed = 4;
        animator = g->addComponent<Animator>();
        auto* ai = g->addComponent<EnemyAI>();
        SceneObject* gunPoint = world.createObject("GunPoint", g);
        gunPoint->transform().setLocalPosition({0.25f, 1.4f, 0.65f});
        SceneObject* hips = world.createObject("Hips", g);
        hips->transform().setLocalPosition({0, 1, 0});
        limb(hips, 0.3f);
        SceneObject* head = world.createObject("Head", hips);
        head->transform().setLocalPosition({0, 0.7f, 0});
        limb(head, 0.12f);
        SceneObject* pivot = world.createObject("HatPivot", head);
        SceneObject* hat = world.createObject("Hat Rigged", pivot);
        auto* hatBody = hat->addComponent<RigidBody>();
        hatBody->isKinematic = true;
        hatBody->setEnabled(false);
        hatBand = world.createObject("HatBand", pivot);
        auto* img = world.createObject("Fill", g)->addComponent<Image>();

        ai->Featherps = feathers.get();
        ai->bloodEffect = blood.get();
        ai->gunMuzzle = muzzle.get();
        ai->startraypoint = gunPoint;
        ai->healthImg = img;
        ai->navMesh = agent;
        ai->Hips = hips;
        ai->eventsToInvokeWhenDie.add(g, "SetEnabled", false, "EnemyAI");
        return ai;
    }
    void limb(SceneObject* o, float size) {
        auto* b = o->addComponent<RigidBody>();
        b->mass = 5;
        b->setEnabled(false);  // as in the template: the limbs wait for his death
        auto* c = o->addComponent<BoxCollider>();
        c->size = {size, size, size};
        c->setEnabled(false);
    }

    // Puts the horse so that its neck is `d` metres straight ahead of the gunman (+z).
    void horseAt(float d) {
        const glm::vec3 g = gunman->transform().position();
        // The neck sits 1.8 m up and 1.1 m forward; the horse faces away from him.
        const float flat = std::sqrt(std::max(d * d - 1.8f * 1.8f, 0.0f));
        horse->transform().setPosition(g + glm::vec3(0, 0, flat - 1.1f));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step();
    }
    int made(const std::string& name) const {
        int n = 0;
        for (SceneObject* o : world.objects())
            if (o && !o->destroyed() && o->name() == name) ++n;
        return n;
    }
    bool anim(const char* p) const { return animator->getBool(p); }

    AiTestScope scope;  // ahead of the world: made before it, gone after it
    World world;
    SceneObject* horse = nullptr;
    SceneObject* neck = nullptr;
    SceneObject* goal = nullptr;
    SceneObject* hatBand = nullptr;
    GameController* gc = nullptr;
    Slider* bar = nullptr;
    NavMeshAgent* agent = nullptr;
    Animator* animator = nullptr;
    std::shared_ptr<CodeTemplate> blood, feathers, muzzle;
    EnemyAI* gunman = nullptr;
};

}  // namespace tr::game::test
