// Navigation benchmark: one frame of a crowd.
//
// Goal: 100 agents walking to destinations across a yard with obstacles, steering round each
// other, cost under 1 ms a frame (the crowd update and moving their objects).

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/kernel/log.h"
#include "platform/kernel/world.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/platform_types.h"

namespace {

constexpr int kAgents = 100;
constexpr double kGoalMicros = 1000;
constexpr float kYard = 60;  // metres across

// Draws a ground-level point, x and z each within 30 m of the origin. The braces fix the order of
// the two draws, x before z, so a given generator state yields the same point.
glm::vec3 somewhere(tr::Random& rnd) {
    return {rnd.range(-kYard / 2, kYard / 2), 0, rnd.range(-kYard / 2, kYard / 2)};
}

void BM_AgentsFrame(benchmark::State& state) {
    tr::registerPlatformTypes(tr::registry());
    tr::registerPhysicsTypes(tr::registry());
    tr::registerNavigationTypes(tr::registry());
    tr::log().setEchoToStderr(false);
    tr::World world;
    auto& nav = world.getOrAddSystem<tr::Navigation>();
    tr::SceneObject* ground = world.createObject("Ground");
    ground->addComponent<tr::PlaneCollider>()->size = {kYard, kYard};
    ground->addComponent<tr::NavMeshSurface>();
    // One generator, held by reference, feeds the obstacles, the starting points and the
    // destinations; an extra draw anywhere shifts every later position.
    tr::Random& rnd = world.random();
    for (int i = 0; i < 20; ++i) {
        tr::SceneObject* o = world.createObject("Barn");
        o->transform().setPosition(somewhere(rnd) + glm::vec3(0, 1, 0));
        o->transform().setEulerAngles({0, rnd.range(0.f, 90.f), 0});
        o->addComponent<tr::NavMeshObstacle>()->size = {rnd.range(2.f, 6.f), 2,
                                                        rnd.range(2.f, 6.f)};
    }
    // Built once the ground and all the obstacles exist, and before any agent is given a
    // destination on it.
    nav.build();
    std::vector<tr::NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        tr::SceneObject* o = world.createObject("Walker");
        o->transform().setPosition(somewhere(rnd));
        auto* a = o->addComponent<tr::NavMeshAgent>();
        a->setDestination(somewhere(rnd));
        agents.push_back(a);
    }
    const float frame = 1.0f / 60.0f;
    // Half a simulated second untimed, so the first frames after the destinations are set stay out
    // of the figures.
    for (int i = 0; i < 30; ++i) nav.frameStep(frame);
    int64_t frames = 0;
    double micros = 0;
    for (auto _ : state) {
        // Once per simulated second, frame 0 included, agents with under 1 m left get a new
        // target, which keeps the crowd walking. The pause keeps this out of the library's time;
        // `micros` misses it anyway, as t0 is taken afterwards.
        if (frames % 60 == 0) {
            state.PauseTiming();
            for (auto* a : agents)
                if (a->remainingDistance() < 1.0f) a->setDestination(somewhere(rnd));
            state.ResumeTiming();
        }
        auto t0 = std::chrono::steady_clock::now();
        nav.frameStep(frame);
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                      .count();
        ++frames;
    }
    const double perFrame = micros / static_cast<double>(frames);
    state.counters["us_per_frame"] = perFrame;
    state.counters["goal_us"] = kGoalMicros;
    // At most 1 meets the goal: 250 µs a frame gives 0.25.
    state.counters["ratio"] = perFrame / kGoalMicros;
}

}  // namespace

BENCHMARK(BM_AgentsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
