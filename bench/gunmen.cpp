// Gunmen benchmark: one frame (one physics step) of the player riding a canter circle on the
// game's horse, the rider in the saddle, round a knot of 10 gunmen made from the shipped
// Gunman template, all within their shooting distance: each turns to the horse, casts his ray
// every frame and fires on his clip's rhythm, the shots landing on the horse. The same ride
// without the gunmen is stepped in the same run, frame for frame in turn, so the two share the
// machine's load.
//
// Goal: the gunmen add at most 10 µs to the frame. `ratio` = (with − without) / 10 µs.
// Times are the thread's CPU time, so that other work on the machine does not count.

#include <benchmark/benchmark.h>

#include "yard.h"

#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "ai/enemy_ai.h"
#include "ai/enemy_fire_clip.h"
#include "all_types.h"
#include "level/game_controller.h"
#include "platform/content/content_library.h"
#include "platform/input.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"
#include "platform/kernel/world.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/rider_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui.h"

namespace {

constexpr int kGunmen = 10;
constexpr double kGoalExtraMicros = 10;

struct Yard {
    tr::World world;
    std::unique_ptr<tr::ContentLibrary> content;
    std::vector<tr::game::EnemyAI*> gunmen;
    tr::SceneObject* horse = nullptr;
    tr::game::GameController* gc = nullptr;
};

// The game's yard: ground with its navigation mesh, the horse (the scene's body, box and
// neck) with a rider in the saddle, and a game controller that only lends the horse and the
// health bar (its object stays hidden, so it builds no run).
void build(Yard& y, int gunmen, bool inRange) {
    tr::World& world = y.world;
    world.getOrAddSystem<tr::PhysicsWorld>();
    tr::SceneObject* ground = world.createObject("Ground");
    ground->addComponent<tr::PlaneCollider>()->size = {4000, 4000};
    // The mesh from a surface of its own, 80 m square: the 4 km plane would be a long build.
    tr::SceneObject* field = world.createObject("Field");
    field->transform().setPosition({20, 0, 0});
    field->addComponent<tr::NavMeshSurface>()->size = {80, 0, 80};

    tr::SceneObject* h = world.createObject("Horse");
    h->setTag("Horse");
    h->transform().setPosition({11, 0, 0});
    auto* hb = h->addComponent<tr::RigidBody>();
    hb->mass = 450;
    hb->freezeRotationX = hb->freezeRotationZ = true;
    auto* box = h->addComponent<tr::BoxCollider>();
    box->size = {1.2f, 2, 2.4f};
    box->center = {0, 1, 0};
    world.createObject("Neck", h)->transform().setLocalPosition({0, 1.8f, 1.1f});
    world.createObject("Saddle", h)->transform().setLocalPosition({0, 1.4f, 0});
    auto* horse = h->addComponent<tr::HorseController>();
    y.horse = h;

    auto* rider = yard::addRider(world, "Rider", {13, 0, 0}, true);
    rider->object().setTag("Player");
    rider->mountHorse(*horse);

    tr::SceneObject* gcObj = world.createObject("GameController");
    gcObj->setActive(false);
    y.gc = gcObj->addComponent<tr::game::GameController>();
    y.gc->Horse = h;
    auto* bar = world.createObject("HealthBar")->addComponent<tr::Slider>();
    bar->setRange(0, 1e6f);
    bar->setValue(1e6f);
    y.gc->healthSlider = bar;

    if (gunmen > 0) {
        y.content = std::make_unique<tr::ContentLibrary>(world, tr::findContentRoot({}));
        y.content->load();
        const tr::Template* t = world.findTemplate("Gunman");
        if (!t) return;
        // Round the circle's centre (22, 0, 0), 3 m out: always within 15 m of the horse.
        for (int i = 0; i < gunmen; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(gunmen);
            tr::SceneObject* g =
                world.instantiate(*t, {22 + 3 * std::cos(a), 0, 3 * std::sin(a)}, {1, 0, 0, 0});
            auto* ai = g->getComponent<tr::game::EnemyAI>();
            ai->canRun = false;
            if (!inRange) ai->MaxDistToShoot = 0;  // they stand and wait: no turn, no ray
            y.gunmen.push_back(ai);
        }
    }
    world.getOrAddSystem<tr::Navigation>().build();
}

void settle(Yard& y) {
    tr::game::GameController::instance = y.gc;
    tr::World& world = y.world;
    world.step(0.02);
    yard::canterRightRein(world, 1);
}

double timedStep(Yard& y) {
    tr::game::GameController::instance = y.gc;
    return yard::cpuTimedStep(y.world);
}

void BM_GunmenAtTheRider(benchmark::State& state) {
    tr::log().setEchoToStderr(false);
    tr::registerAllTypes();
    Yard with, without;
    const bool inRange = state.range(0) != 0;
    build(with, kGunmen, inRange);
    build(without, 0, inRange);
    if (static_cast<int>(with.gunmen.size()) != kGunmen) {
        state.SkipWithError("the Gunman template could not be made");
        return;
    }
    settle(with);
    settle(without);
    double withMicros = 0, withoutMicros = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        withMicros += timedStep(with);
        withoutMicros += timedStep(without);
        ++frames;
    }
    int shots = 0, firing = 0;
    for (auto* g : with.gunmen) {
        shots += g->getComponent<tr::game::EnemyFireClip>()->shots;
        firing += g->dist <= g->MaxDistToShoot;
    }
    const double n = frames ? static_cast<double>(frames) : 1;
    const double extra = (withMicros - withoutMicros) / n;
    state.counters["us_with"] = withMicros / n;
    state.counters["us_without"] = withoutMicros / n;
    state.counters["us_extra"] = extra;
    state.counters["goal_us"] = kGoalExtraMicros;
    state.counters["ratio"] = extra / kGoalExtraMicros;
    state.counters["shots"] = shots;
    state.counters["shooting"] = firing;
    state.counters["horse_hits"] = 1e6 - with.gc->healthSlider->value();
    tr::game::GameController::resetInstance();
    tr::log().setEchoToStderr(true);
}
// in_range 1: the game's case, all ten shooting; 0: the same ten standing out of range
// (idle: no turn, no ray, no shot), which tells their rays and shots from their presence.
BENCHMARK(BM_GunmenAtTheRider)->ArgName("in_range")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
