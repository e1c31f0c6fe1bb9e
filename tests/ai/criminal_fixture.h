#pragma once
// A small bounty world built in code: a flat walkable ground, the game controller's services
// (goals, the horse, the rider, the criminal's health bar and drag effect, the fail sound)
// on a controller that does not build a run, a horse with its "Neck" moved by setting its
// velocity, and criminals and walkers laid out the way the level templates lay them out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/ai_types.h"
#include "ai/civilian_melee_ai.h"
#include "ai/civilian_respawn.h"
#include "ai/criminal_catch.h"
#include "ai/walker_mover.h"
#include "ai_world.h"
#include "core/constants.h"
#include "level/game_controller.h"
#include "level/level_manager.h"
#include "level/level_types.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/navigation_types.h"
#include "platform/packages/damage_receiver.h"
#include "platform/packages/package_types.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigid_body.h"
#include "platform/platform_types.h"
#include "platform/ui.h"

namespace tr::game::test {

class BountyWorld {
  public:
    explicit BountyWorld(uint64_t seed = 12345,
                         std::vector<glm::vec3> goals = {{30, 0, 30}, {-30, 0, 30}},
                         float ground = 200)
        : world(WorldOptions{1.0 / 60.0, false, seed, nullptr}) {
        Constants::reset();
        LevelManager::resetInstance();
        walkableGround(world, ground);
        world.getOrAddSystem<Navigation>().build();

        horse = playerHorse(world, {0, 1.3f, 1.1f});
        horse->transform().setPosition({0, 0.5f, -40});
        horseBody = horse->addComponent<RigidBody>();
        horseBody->useGravity = false;
        horseBody->mass = 450;
        neck = horse->findChild("Neck");
        rider = world.createObject("Rider");
        rider->transform().setPosition({0, 0, -40});

        healthBar = world.createObject("CriminalHealth")->addComponent<Slider>();
        healthBar->object().setActive(false);
        dragEffect = world.createObject("CriminalCaught");
        dragEffect->setActive(false);
        panelSfx = world.createObject("PanelSfx")->addComponent<AudioSource>();

        // The controller stays out of the scene: it offers its services without building a run.
        gcObject = world.createDetached("GameController");
        gc = gcObject->addComponent<GameController>();
        for (size_t i = 0; i < goals.size(); ++i) {
            SceneObject* g = world.createObject("Goal" + std::to_string(i));
            g->transform().setPosition(goals[i]);
            gc->AiGoals.emplace_back(g);
        }
        gc->Horse = Ref<SceneObject>(horse);
        gc->rider = Ref<SceneObject>(rider);
        gc->sliderOfCriminalHealth = Ref<Slider>(healthBar);
        gc->CatchedCriminalHealthDecreaseEffect = Ref<SceneObject>(dragEffect);
        gc->audiosrcforPanels = Ref<AudioSource>(panelSfx);
        gc->LevelFailSfx = "level_fail";
        waypointArea = world.createObject("WaypointArea");
        gc->waypointArea = Ref<SceneObject>(waypointArea);
        GameController::instance = Ref<GameController>(gc);
    }
    ~BountyWorld() {
        GameController::resetInstance();
        Constants::reset();
        world.discardBuilt(*gcObject);
    }
    BountyWorld(const BountyWorld&) = delete;
    BountyWorld& operator=(const BountyWorld&) = delete;

    // A character laid out like the templates: agent, animator, a held body with its box, a
    // ragdoll under "Hips" (the hips' body and the two upper legs), and a hat on the head.
    SceneObject* character(const std::string& name, const glm::vec3& at) {
        SceneObject* c = world.createDetached(name);
        c->transform().setPosition(at);
        c->addComponent<NavMeshAgent>()->speed = 3;
        c->addComponent<Animator>()->states = {"Walk", "Die", "Die1"};
        auto* body = c->addComponent<RigidBody>();
        body->isKinematic = true;
        body->useGravity = false;
        c->addComponent<BoxCollider>()->size = {0.6f, 1.8f, 0.4f};
        SceneObject* hips = world.createDetached("Hips", c);
        hips->transform().setLocalPosition({0, 1, 0});
        hips->addComponent<RigidBody>()->mass = 70;
        hips->addComponent<BoxCollider>()->size = {0.4f, 0.3f, 0.3f};
        world.createDetached("LeftUpperLeg", hips)
            ->transform()
            .setLocalPosition({-0.15f, -0.1f, 0});
        world.createDetached("RightUpperLeg", hips)
            ->transform()
            .setLocalPosition({0.15f, -0.1f, 0});
        world.createDetached("RopePoint", hips);
        SceneObject* head = world.createDetached("Head", c);
        head->transform().setLocalPosition({0, 1.7f, 0});
        SceneObject* hat = world.createDetached("Hat Rigged", head);
        hat->addComponent<RigidBody>()->isKinematic = true;
        world.createDetached("Hat", head);
        return c;
    }

    // A criminal standing at `at`, not sent anywhere at the start (unless `wander`).
    EnemyCatchByPlayer* criminal(const glm::vec3& at = {0, 0, 0}, bool wander = false) {
        SceneObject* c = character("Criminal", at);
        auto* e = c->addComponent<EnemyCatchByPlayer>();
        e->assignDestAtStart = wander;
        e->Hips = Ref<SceneObject>(c->findChild("Hips"));
        e->ropePoint = Ref<SceneObject>(c->findChild("Hips/RopePoint"));
        // As the levels wire it: falling puts him into ragdoll mode.
        for (const char* type : {"Animator", "NavMeshAgent", "BoxCollider"})
            e->eventsToInvokeWhenDie.add(c, "SetEnabled", Value(false), type);
        e->eventsToInvokeWhenDie.add(counter("FallEvents"), "AddHealth", Value(1.0f), "Stats");
        e->eventsToInvokeWhenGameOver.add(counter("GameOverEvents"), "AddHealth", Value(1.0f),
                                          "Stats");
        world.activateBuilt(*c);
        return e;
    }

    // An object that counts the calls an event list makes to it (its "Health" goes up by one).
    SceneObject* counter(const std::string& name) {
        SceneObject* o = world.createObject(name);
        o->addComponent<Stats>()->stats = {{"Health", 0, 0, 1000}};
        return o;
    }
    int count(const std::string& name) const {
        SceneObject* o = world.find(name);
        return o ? static_cast<int>(o->getComponent<Stats>()->value("Health")) : -1;
    }

    navAgentMover* walker(const glm::vec3& at) {
        SceneObject* c = character("Walker", at);
        c->addComponent<Stats>();
        c->addComponent<MeleeAiController>();
        auto* w = c->addComponent<navAgentMover>();
        SceneObject* aimer = world.createDetached("Aimer", c);
        w->Aimer = Ref<SceneObject>(aimer);
        // The walker's ragdoll bodies are held by the walk; only the hat falls.
        c->findChild("Hips")->getComponent<RigidBody>()->isKinematic = true;
        world.activateBuilt(*c);
        return w;
    }

    // Puts the horse's neck `d` metres from `from` along x, at the same height.
    void neckAt(const glm::vec3& from, float d) {
        const glm::vec3 offset = neck->transform().localPosition();
        horse->transform().setPosition(from + glm::vec3(d, 0, 0) - offset);
    }
    void horseMoving(bool on) { horseBody->setVelocity(on ? glm::vec3(0, 0, 5) : glm::vec3(0)); }

    void frames(int n) { world.runFrames(n); }
    void seconds(double s) { world.runSeconds(s); }
    int heard(const std::string& clip) const {
        int n = 0;
        for (const auto& s : world.audio().heard) n += s.clip == clip;
        return n;
    }
    int errors(const std::string& containing) const { return errorLines(containing); }

    AiTestScope scope;  // ahead of the world: made before it, gone after it
    World world;
    SceneObject* horse = nullptr;
    RigidBody* horseBody = nullptr;
    SceneObject* neck = nullptr;
    SceneObject* rider = nullptr;
    Slider* healthBar = nullptr;
    SceneObject* dragEffect = nullptr;
    AudioSource* panelSfx = nullptr;
    SceneObject* gcObject = nullptr;
    GameController* gc = nullptr;
    SceneObject* waypointArea = nullptr;
};

}  // namespace tr::game::test
