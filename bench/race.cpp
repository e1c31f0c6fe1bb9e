// Race benchmark: one frame (one physics step) of a race of 8 computer riders round a circuit
// of five trigger posts on a ground plane: the riders' AI drivers and their RaceRiders, the
// physics step with the posts' triggers, lap counting, and every rider's half-second ranking
// tick (the ticks fall in the frames where they are due, as in the game).
//
// Goal: a frame costs at most 20 µs headless. Also reported: one ranking tick of all 8
// riders (`tick_us`).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "level/level_manager.h"
#include "level/level_types.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/platform_types.h"
#include "racing/car.h"
#include "racing/race_manager.h"
#include "racing/race_rider.h"
#include "racing/racing_types.h"

namespace {

constexpr int kRiders = 8;
constexpr double kGoalMicros = 20;

void BM_Race(benchmark::State& state) {
    using namespace tr;
    using namespace tr::game;
    log().setEchoToStderr(false);
    registerPlatformTypes(registry());
    registerLevelTypes(registry());
    registerRacingTypes(registry());
    World world;
    world.getOrAddSystem<PhysicsWorld>();
    world.createObject("Ground")->addComponent<PlaneCollider>()->size = {4000, 4000};

    SceneObject* levelObj = world.createObject("Level");
    levelObj->addComponent<LevelManager>()->racingLevelsLaps = 1000000;  // nobody finishes

    const glm::vec3 corners[] = {{0, 0, 0}, {0, 0, 100}, {60, 0, 100}, {60, 0, -40}, {0, 0, -40}};
    std::vector<Ref<SceneObject>> posts;
    for (int i = 0; i < 5; ++i) {
        SceneObject* post = world.createObject(std::to_string(i + 1));
        post->setTag("checkpoint");
        post->transform().setPosition(corners[i]);
        auto* box = post->addComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {24, 4, i == 0 ? 8.0f : 24.0f};
        posts.emplace_back(post);
    }
    SceneObject* start = world.createObject("Start");
    start->transform().setPosition({0, 0, -12});

    SceneObject* raceObj = world.createObject("Race");
    raceObj->setActive(false);
    auto* race = raceObj->addComponent<RaceManager>();
    race->totalWayPoints = 5;
    race->lastWaypoint = start;
    std::vector<RaceRider*> riders;
    std::vector<Car*> cars;
    for (int k = 0; k < kRiders; ++k) {
        SceneObject* horse = world.createObject("Rider" + std::to_string(k));
        horse->transform().setPosition(
            {static_cast<float>(k % 4) * 4 - 6, 0, -12.0f - static_cast<float>(k / 4) * 6});
        auto* body = horse->addComponent<RigidBody>();
        body->mass = 450;
        body->freezeRotationX = body->freezeRotationZ = true;
        auto* box = horse->addComponent<BoxCollider>();
        box->size = {1.2f, 2, 2.4f};
        box->center = {0, 1, 0};
        auto* hc = horse->addComponent<HorseController>();
        hc->speedSets = {
            {"Ground", {{"Walk", 1, 1.8f}, {"Trot", 1, 4}, {"Canter", 1, 6}, {"Gallop", 1, 11}}}};
        hc->turnRadiusTop = 22;
        horse->addComponent<HorseAiDriver>()->setEnabled(false);
        Car* car = horse->addComponent<Car>();
        SceneObject* ai = world.createObject("Ai", horse);
        auto* rider = ai->addComponent<RaceRider>();
        rider->checkpoints = posts;
        rider->topSpeedMin = 10;
        rider->topSpeedMax = 11;
        rider->lane = static_cast<float>(k % 4) * 3 - 4.5f;
        riders.push_back(rider);
        cars.push_back(car);
        race->allCars.emplace_back(car);
    }
    raceObj->setActive(true);
    world.step(0.02);
    race->startShowingPositions();
    for (auto* r : riders) r->startRiding();
    world.runSeconds(5);  // off the line and strung out

    int64_t frames = 0;
    double micros = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.step(0.02);
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                      .count();
        ++frames;
    }
    // One tick of every rider, alone.
    const int ticks = 2000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i)
        for (Car* c : cars) c->ManualUpdate();
    const double tickMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
        ticks;
    int laps = 0;
    for (Car* c : cars) laps += c->currentLap;
    const double perFrame = frames ? micros / static_cast<double>(frames) : 0;
    state.counters["us_per_frame"] = perFrame;
    state.counters["tick_us"] = tickMicros;
    state.counters["laps_run"] = laps;
    state.counters["goal_us"] = kGoalMicros;
    state.counters["ratio"] = perFrame / kGoalMicros;
    log().setEchoToStderr(true);
}
BENCHMARK(BM_Race)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
