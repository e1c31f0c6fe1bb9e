// Frame budget of the game headless, from the shipped content.
//
// BM_LevelFrame/MODE/LEVEL: one frame of every level of the gameplay scene (the rider standing
// at the start, the level's own people, horses, traffic and timers going), goal 50 µs. Besides
// the time, where it goes: physics (the physics system's steps, trigger and collision callbacks
// included), navigation (the crowd's frame step), the game's components (every component
// callback, delayed call and routine) and the engine's own work (destroys, scene swaps, the
// other systems).
// BM_SceneLoad/MODE/LEVEL: loading the gameplay scene with a level, goal 5 ms. Its parts come
// from the scene manager's own timing of each load (SceneManager::lastLoadTiming): `build_ms`
// the objects built from the scene's content, `teardown_ms` the old scene destroyed,
// `callbacks_ms` the new objects' creation and activation callbacks, `nav_ms` the navigation
// system's share of the load (reading the baked mesh, or building it when the bake is stale),
// `physics_ms` the physics system's. `first_ms` is the first of the loads, which also reads the
// scene's file and the templates it names for the first time (a world keeps them).
// BM_FrameVs*/N: a bare world's frame against how many things it holds (100, 1,000, 10,000):
// props (an object with a static collider and a render hint), walkers (a path follower each)
// and navigation agents walking a yard; goals per object below.
//
// Modes: 0 Training, 1 Simulation, 2 Shooting, 3 Free roam, 4 Racing, 5 Bounty.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "all_types.h"
#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "platform/content/content_library.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/packages/path_follow.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render_hint.h"
#include "platform/store/key_value_store.h"

namespace {

constexpr double kFrameGoalMicros = 50;
constexpr double kLoadGoalMillis = 5;
constexpr int kLevelFrames = 600;  // 10 s of game time per level, the same frames every run
constexpr int kProfiledFrames = 300;

double microsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// The game's statics, an in-memory progress store and a quiet log for one benchmark.
class GameScope {
  public:
    GameScope() {
        tr::registerAllTypes();
        tr::log().setEchoToStderr(false);
        store_ = tr::KeyValueStore::openInMemory();
        tr::game::PlayerPrefsManager::useStore(store_.get());
        tr::game::Constants::reset();
    }
    ~GameScope() {
        tr::log().clear();
        tr::game::PlayerPrefsManager::useStore(nullptr);
        tr::log().setEchoToStderr(true);
    }
    GameScope(const GameScope&) = delete;
    GameScope& operator=(const GameScope&) = delete;

  private:
    std::unique_ptr<tr::KeyValueStore> store_;
};

// Loads the gameplay scene with level `level` of mode `mode`; false if it did not come up.
bool loadLevel(tr::World& world, int mode, int level) {
    tr::game::Constants::reset();
    tr::game::Constants::ModeNumber = mode;
    tr::game::Constants::CurrentLevel = level;
    return world.scenes().loadNow("GamePlay") && world.find("GameController") &&
           !tr::log().contains("the level cannot start");
}

void shares(benchmark::State& state, const tr::World& world) {
    const tr::FrameProfile& p = *world.profile();
    const double total = p.total();
    if (total <= 0) return;
    double systems = 0;
    for (const auto& s : p.systems) systems += s.second;
    auto* physics = world.system<tr::PhysicsWorld>();
    auto* nav = world.system<tr::Navigation>();
    const double phys = p.system(physics), navigation = p.system(nav);
    const double engine = p[tr::ProfileSlot::EndOfFrame] + systems - phys - navigation;
    state.counters["share_physics"] = phys / total;
    state.counters["share_nav"] = navigation / total;
    state.counters["share_game"] = (total - systems - p[tr::ProfileSlot::EndOfFrame]) / total;
    state.counters["share_engine"] = engine / total;
}

void BM_LevelFrame(benchmark::State& state) {
    GameScope scope;
    tr::World world;
    tr::ContentLibrary content(world, tr::findContentRoot());
    const int mode = static_cast<int>(state.range(0)), level = static_cast<int>(state.range(1));
    if (!content.load() || !loadLevel(world, mode, level)) {
        state.SkipWithError("the level did not load");
        return;
    }
    world.runSeconds(2);  // past the level's opening: messages up, movers under way
    double micros = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.step();
        micros += microsSince(t0);
    }
    const double perFrame = micros / static_cast<double>(state.iterations());
    // The same frames again, timed part by part (the timing itself is left out of the figure
    // above).
    world.setProfiling(true);
    world.runFrames(kProfiledFrames);
    shares(state, world);
    state.counters["us_per_frame"] = perFrame;
    state.counters["goal_us"] = kFrameGoalMicros;
    state.counters["ratio"] = perFrame / kFrameGoalMicros;
    state.counters["objects"] = static_cast<double>(world.objects().size());
}

void levels(benchmark::internal::Benchmark* b) {
    const int perMode[] = {1, 12, 7, 1, 6, 5};
    for (int mode = 0; mode < 6; ++mode)
        for (int level = 0; level < perMode[mode]; ++level) b->Args({mode, level});
}
BENCHMARK(BM_LevelFrame)->Apply(levels)->Iterations(kLevelFrames)->Unit(benchmark::kMicrosecond);

void BM_SceneLoad(benchmark::State& state) {
    GameScope scope;
    tr::World world;
    tr::ContentLibrary content(world, tr::findContentRoot());
    if (!content.load()) {
        state.SkipWithError("the content did not load");
        return;
    }
    const int mode = static_cast<int>(state.range(0)), level = static_cast<int>(state.range(1));
    double micros = 0, firstMicros = -1;
    tr::SceneLoadTiming parts;  // summed over the loads
    const tr::WorldSystem* nav = nullptr;
    const tr::WorldSystem* physics = nullptr;
    double navSeconds = 0, physicsSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = loadLevel(world, mode, level);
        const double took = microsSince(t0);
        micros += took;
        if (firstMicros < 0) firstMicros = took;
        if (!ok) {
            state.SkipWithError("the level did not load");
            return;
        }
        const tr::SceneLoadTiming& t = world.scenes().lastLoadTiming();
        nav = world.system<tr::Navigation>();
        physics = world.system<tr::PhysicsWorld>();
        parts.build += t.build;
        parts.teardown += t.teardown;
        parts.callbacks += t.callbacks;
        navSeconds += t.system(nav);
        physicsSeconds += t.system(physics);
    }
    const double n = static_cast<double>(state.iterations());
    const double perLoad = micros / n / 1000;
    state.counters["ms_per_load"] = perLoad;
    state.counters["first_ms"] = firstMicros / 1000;
    state.counters["build_ms"] = parts.build / n * 1000;
    state.counters["teardown_ms"] = parts.teardown / n * 1000;
    state.counters["callbacks_ms"] = parts.callbacks / n * 1000;
    state.counters["nav_ms"] = navSeconds / n * 1000;
    state.counters["physics_ms"] = physicsSeconds / n * 1000;
    state.counters["share_nav"] = navSeconds * 1e6 / micros;
    state.counters["goal_ms"] = kLoadGoalMillis;
    state.counters["ratio"] = perLoad / kLoadGoalMillis;
}
// Free roam, the first Simulation level, and the busiest level by BM_LevelFrame (Shooting 7).
BENCHMARK(BM_SceneLoad)
    ->Args({3, 0})
    ->Args({1, 0})
    ->Args({2, 6})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- cost against count

// Goals per object per frame: props that do nothing fit 10,000 to the frame budget; a walker,
// the game's commonest mover, a small share of it.
constexpr double kPropGoalNs = 5;
constexpr double kWalkerGoalNs = 250;
constexpr double kAgentGoalNs = 5000;  // the crowd's steering, as bench_navigation holds it

void report(benchmark::State& state, double micros, double goalNsPerObject) {
    const double perFrame = micros / static_cast<double>(state.iterations());
    const double n = static_cast<double>(state.range(0));
    state.counters["us_per_frame"] = perFrame;
    state.counters["ns_per_object"] = perFrame * 1000 / n;
    state.counters["goal_ns"] = goalNsPerObject;
    state.counters["ratio"] = perFrame * 1000 / n / goalNsPerObject;
}

template <class Setup>
double timeFrames(benchmark::State& state, tr::World& world, Setup&& setup) {
    setup();
    world.runSeconds(1);
    double micros = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.step();
        micros += microsSince(t0);
    }
    world.setProfiling(true);
    world.runFrames(30);
    shares(state, world);
    return micros;
}

void BM_FrameVsProps(benchmark::State& state) {
    GameScope scope;
    tr::World world;
    const int n = static_cast<int>(state.range(0));
    const double micros = timeFrames(state, world, [&] {
        const int side = static_cast<int>(std::ceil(std::sqrt(n)));
        for (int i = 0; i < n; ++i) {
            tr::SceneObject* o = world.createObject("Prop");
            o->transform().setPosition(
                {static_cast<float>(i % side) * 4.0f, 1, static_cast<float>(i / side) * 4.0f});
            o->addComponent<tr::BoxCollider>()->size = {2, 2, 2};
            o->addComponent<tr::RenderHint>();
        }
    });
    report(state, micros, kPropGoalNs);
}
BENCHMARK(BM_FrameVsProps)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameVsWalkers(benchmark::State& state) {
    GameScope scope;
    tr::World world;
    const int n = static_cast<int>(state.range(0));
    const double micros = timeFrames(state, world, [&] {
        for (int i = 0; i < n; ++i) {
            tr::SceneObject* w = world.createObject("Walker");
            auto* p = w->addComponent<tr::PathFollow>();
            const float a = static_cast<float>(i) * 0.1257f;
            const float r = 20.0f + static_cast<float>(i % 97) * 3;
            const glm::vec3 c{r * std::cos(a), 0, r * std::sin(a)};
            p->points = {c, c + glm::vec3(12, 0, 0), c + glm::vec3(12, 0, 12),
                         c + glm::vec3(0, 0, 12)};
            p->speed = 1.2f + static_cast<float>(i % 5) * 0.1f;
        }
    });
    report(state, micros, kWalkerGoalNs);
}
BENCHMARK(BM_FrameVsWalkers)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameVsAgents(benchmark::State& state) {
    GameScope scope;
    tr::World world;
    const int n = static_cast<int>(state.range(0));
    const float yard = 40 + 2 * std::sqrt(static_cast<float>(n));  // about the same crowding
    const double micros = timeFrames(state, world, [&] {
        auto& nav = world.getOrAddSystem<tr::Navigation>();
        tr::SceneObject* ground = world.createObject("Ground");
        ground->addComponent<tr::PlaneCollider>()->size = {yard, yard};
        ground->addComponent<tr::NavMeshSurface>();
        nav.settings().cellSize = 0.5f;
        nav.build();
        tr::Random& rnd = world.random();
        auto somewhere = [&] {
            return glm::vec3{rnd.range(-yard / 2, yard / 2), 0, rnd.range(-yard / 2, yard / 2)};
        };
        for (int i = 0; i < n; ++i) {
            tr::SceneObject* o = world.createObject("Walker");
            o->transform().setPosition(somewhere());
            o->addComponent<tr::NavMeshAgent>()->setDestination(somewhere());
        }
    });
    report(state, micros, kAgentGoalNs);
}
BENCHMARK(BM_FrameVsAgents)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(120)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
