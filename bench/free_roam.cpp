// Free-roam benchmark: one frame of the gameplay scene in Free roam, loaded from the shipped
// content: the player's horse and rider, the HUD, the town's road traffic, the train (an
// engine and three wagons) and 50 walkers pacing their own loops round the town (plain path
// followers standing in for the civilians), everything the frame runs included (physics step,
// delayed calls, GUI pass). A second run times the same movers in a bare world, to tell their
// own cost from the scene's.
//
// Goal: a frame costs at most 50 µs headless.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ai/traffic_ai.h"
#include "ai/train_controller.h"
#include "all_types.h"
#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "platform/content/content_library.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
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
        } else {
            addWalkers(world);
            measure(state, world);
        }
        tr::log().clear();
    }
    tr::game::PlayerPrefsManager::useStore(nullptr);
    tr::log().setEchoToStderr(true);
}
BENCHMARK(BM_FreeRoamFrame)->Unit(benchmark::kMicrosecond);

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
