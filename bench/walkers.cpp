// Walkers benchmark: one whole frame of a town's walkers (navAgentMover) on the navigation
// mesh: their per-frame checks, their repeating pace changes, the crowd steering them and
// moving their objects, and their animators fed the walking speed.
//
// Goal: 1,000 walkers cost at most 2 ms a frame; the same 2 µs a walker at 100 and 10,000
// (the ground grows with the count, 25 m² a walker, so the crowd is as dense at each size). `ratio`
// is the measured frame over that goal.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "ai/ai_types.h"
#include "ai/walker_mover.h"
#include "core/constants.h"
#include "level/game_controller.h"
#include "level/level_types.h"
#include "platform/animator.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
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

namespace {

constexpr double kGoalMicrosPerWalker = 2.0;  // 2 ms for 1,000
constexpr float kMetresApart = 5;

void BM_WalkersFrame(benchmark::State& state) {
    using namespace tr;
    using game::GameController;
    registerPlatformTypes(registry());
    registerPhysicsTypes(registry());
    registerNavigationTypes(registry());
    registerPackageTypes(registry());
    game::registerLevelTypes(registry());
    game::registerAiTypes(registry());
    log().setEchoToStderr(false);
    const int n = static_cast<int>(state.range(0));
    // 25 m² a walker, as busy as a town's main street.
    const float side = std::max(60.0f, kMetresApart * std::sqrt(static_cast<float>(n)));

    World world;
    auto& nav = world.getOrAddSystem<Navigation>();
    SceneObject* ground = world.createObject("Ground");
    ground->addComponent<PlaneCollider>()->size = {side, side};
    ground->addComponent<NavMeshSurface>();
    nav.build();

    SceneObject* horse = world.createObject("Horse");
    horse->addComponent<RigidBody>()->useGravity = false;
    SceneObject* rider = world.createObject("Rider");
    SceneObject* gcObject = world.createDetached("GameController");
    auto* gc = gcObject->addComponent<GameController>();
    gc->Horse = Ref<SceneObject>(horse);
    gc->rider = Ref<SceneObject>(rider);
    Random& rnd = world.random();
    const float half = side / 2 - 2;
    for (int i = 0; i < 16; ++i) {
        SceneObject* g = world.createObject("Goal");
        g->transform().setPosition({rnd.range(-half, half), 0, rnd.range(-half, half)});
        gc->AiGoals.emplace_back(g);
    }
    GameController::instance = Ref<GameController>(gc);

    std::vector<game::navAgentMover*> walkers;
    walkers.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        SceneObject* o = world.createObject("Walker");
        o->transform().setPosition({rnd.range(-half, half), 0, rnd.range(-half, half)});
        o->addComponent<NavMeshAgent>()->radius = 0.4f;
        o->addComponent<Animator>()->states = {"Walk", "Die", "Die1"};
        walkers.push_back(o->addComponent<game::navAgentMover>());
    }
    world.runFrames(30);  // everyone started and on his way

    int64_t frames = 0;
    double micros = 0;
    for (auto _ : state) {
        if (frames % 120 == 0) {
            state.PauseTiming();
            for (auto* w : walkers)
                if (w->nAgent->remainingDistance() < 2.0f) w->assignDesToAi();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        world.step();
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                      .count();
        ++frames;
    }
    const double perFrame = micros / static_cast<double>(frames);
    const double goal = kGoalMicrosPerWalker * n;
    state.counters["us_per_frame"] = perFrame;
    state.counters["goal_us"] = goal;
    state.counters["ratio"] = perFrame / goal;
    GameController::resetInstance();
    world.discardBuilt(*gcObject);
}

}  // namespace

BENCHMARK(BM_WalkersFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
