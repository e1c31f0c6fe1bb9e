// Free-roam benchmark: one frame of the gameplay scene in Free roam, loaded from the shipped
// content: the player's horse and rider, the HUD, the town's road traffic, the train (an
// engine and three wagons) and the town's walkers, everything the frame runs included (physics
// step, navigation crowd, delayed calls, GUI pass). The steps of BM_FreeRoamFrame:
//   0  the scene as shipped (its 18 civilians),
//   1  with the civilians made up to 50 (shipped templates, on the town's streets),
//   2  the same and 10 gunmen (the shipped template) in a knot out on the plain,
//   3  the same with the player's horse in the town square, among the walkers.
// The differences tell the walkers' and the gunmen's share from the scene's. A second run
// times the movers alone in a bare world (path followers standing in for walkers).
//
// Goal: a frame (step 2) costs at most 50 µs headless.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ai/enemy_ai.h"
#include "ai/traffic_ai.h"
#include "ai/train_controller.h"
#include "ai/walker_mover.h"
#include "all_types.h"
#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "platform/content/content_library.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"
#include "platform/kernel/world.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/packages/path_follow.h"
#include "platform/store/key_value_store.h"

namespace {

constexpr int kWalkers = 50;
constexpr double kGoalMicros = 50;

// Walker `i`: a 12 m square beat of its own round the town square, at walking pace.
void addWalkers(tr::World& world) {
    for (int i = 0; i < kWalkers; ++i) {
        tr::SceneObject* w = world.createObject("Walker" + std::to_string(i));
        auto* p = w->addComponent<tr::PathFollow>();
        const float a = static_cast<float>(i) * 0.1257f, r = 20.0f + static_cast<float>(i % 7) * 8;
        const glm::vec3 c{r * std::cos(a), 0, r * std::sin(a)};
        p->points = {c, c + glm::vec3(12, 0, 0), c + glm::vec3(12, 0, 12), c + glm::vec3(0, 0, 12)};
        p->speed = 1.2f + static_cast<float>(i % 5) * 0.1f;
    }
}

// The free-roam movers alone: four road users on an eight-node loop, the train, the walkers.
void addMovers(tr::World& world) {
    tr::SceneObject* road = world.createObject("Road");
    std::vector<tr::Ref<tr::SceneObject>> route;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.785398f;
        tr::SceneObject* n = world.createObject("Node" + std::to_string(i), road);
        n->transform().setPosition({150 * std::cos(a), 0, 150 * std::sin(a)});
        route.emplace_back(n);
    }
    for (int i = 0; i < 4; ++i) {
        tr::SceneObject* car = world.createObject("Car" + std::to_string(i));
        car->transform().setPosition(route[static_cast<size_t>(i) * 2]->transform().position());
        car->addComponent<tr::NavMeshAgent>()->speed = 7.0f + static_cast<float>(i);
        auto* t = car->addComponent<tr::game::TrafficAI>();
        t->currentNode = route;
        t->car = world.createObject("Body", car);
    }
    tr::SceneObject* engine = world.createObject("Engine");
    auto* line = engine->addComponent<tr::PathFollow>();
    line->points = {{-500, 0, -450}, {500, 0, -450}, {560, 0, 450}, {-560, 0, 450}};
    line->speed = 15;
    auto* train = engine->addComponent<tr::game::TrainController>();
    for (int i = 0; i < 4; ++i)
        train->wheelsToRotateList.emplace_back(world.createObject("W", engine));
    tr::SceneObject* ahead = engine;
    for (int i = 0; i < 3; ++i) {
        tr::SceneObject* w = world.createObject("Wagon" + std::to_string(i));
        w->setActive(false);
        auto* f = w->addComponent<tr::game::trainFollower>();
        f->player = ahead;
        f->followDistance = 50;
        w->setActive(true);
        ahead = w;
    }
    addWalkers(world);
}

// Civilians up to `total`, the six templates in turn, along Main Street's two boardwalks.
bool addCivilians(tr::World& world, int total) {
    const int shipped = static_cast<int>(world.findObjectsOfType<tr::game::navAgentMover>().size());
    for (int i = shipped; i < total; ++i) {
        const tr::Template* t = world.findTemplate("Civilian" + std::to_string(i % 6));
        if (!t) return false;
        const float x = i % 2 ? 11.0f : -11.0f, z = 200.0f + 6.0f * static_cast<float>(i);
        tr::SceneObject* c = world.instantiate(*t, {x, 0, z}, {1, 0, 0, 0});
        if (!c) return false;
        c->getComponent<tr::game::navAgentMover>()->useRandomStream(static_cast<uint64_t>(i));
    }
    return true;
}

// Ten gunmen in a knot on the plain east of town, 200 m from the rider: they wait and watch.
bool addGunmen(tr::World& world) {
    const tr::Template* t = world.findTemplate("Gunman");
    if (!t) return false;
    for (int i = 0; i < 10; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 10;
        if (!world.instantiate(*t, {200 + 4 * std::cos(a), 0, 60 + 4 * std::sin(a)}, {1, 0, 0, 0}))
            return false;
    }
    return true;
}

void measure(benchmark::State& state, tr::World& world) {
    world.runSeconds(20);  // the train at speed, every wagon following, traffic under way
    int64_t frames = 0;
    double micros = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.step();
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                      .count();
        ++frames;
    }
    const double perFrame = frames ? micros / static_cast<double>(frames) : 0;
    state.counters["us_per_frame"] = perFrame;
    state.counters["goal_us"] = kGoalMicros;
    state.counters["ratio"] = perFrame / kGoalMicros;
}

void BM_FreeRoamFrame(benchmark::State& state) {
    tr::registerAllTypes();
    tr::log().setEchoToStderr(false);
    auto store = tr::KeyValueStore::openInMemory();
    tr::game::PlayerPrefsManager::useStore(store.get());
    tr::game::Constants::reset();
    tr::game::Constants::ModeNumber = 3;
    {
        tr::World world;
        tr::ContentLibrary content(world, tr::findContentRoot());
        if (!content.load() || !world.scenes().loadNow("GamePlay") ||
            !world.find("FreeRoamLevel")) {
            state.SkipWithError("the free-roam scene did not load");
        } else if (state.range(0) >= 1 && !addCivilians(world, kWalkers)) {
            state.SkipWithError("the civilian templates are missing");
        } else if (state.range(0) >= 2 && !addGunmen(world)) {
            state.SkipWithError("the gunman template is missing");
        } else {
            // Step 3: the player's horse (the rider in the saddle) stands in the town square,
            // among the walkers, who then steer round each other.
            if (state.range(0) >= 3)
                if (tr::SceneObject* horse = world.find("/Horse"))
                    horse->transform().setPosition({0, 0, 296});
            state.counters["walkers"] =
                static_cast<double>(world.findObjectsOfType<tr::game::navAgentMover>().size());
            state.counters["gunmen"] =
                static_cast<double>(world.findObjectsOfType<tr::game::EnemyAI>().size());
            measure(state, world);
        }
        tr::log().clear();
    }
    tr::game::PlayerPrefsManager::useStore(nullptr);
    tr::log().setEchoToStderr(true);
}
// A set number of frames after the same 20 s: the world moves on, so every run times the same
// stretch of it.
BENCHMARK(BM_FreeRoamFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(3000)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_FreeRoamMoversOnly(benchmark::State& state) {
    tr::registerAllTypes();
    tr::log().setEchoToStderr(false);
    {
        tr::World world;
        addMovers(world);
        measure(state, world);
    }
    tr::log().clear();
    tr::log().setEchoToStderr(true);
}
BENCHMARK(BM_FreeRoamMoversOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
