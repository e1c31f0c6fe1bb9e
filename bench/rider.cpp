// Rider benchmark: one frame (one physics step) of a yard with 20 riders on 20 horses, all
// cantering in circles on the keys and firing their revolvers at posts round the yard (a shot
// every 0.25 s each: a ray cast per shot, hits dealt to the posts' riders), the physics step
// included; and the same yard without a physics world, the controllers alone.
//
// Goal: a frame costs at most 20 µs headless.
//
// BM_MountLookout/N: a rider told to mount at the start, his horse out of reach, waits in a world
// of N props (100, 1,000, 10,000), looking for a horse in reach once a frame; timed is that look
// alone (the frame's own walk over the world's components grows with N whoever waits). Goal: a
// look costs at most 1 µs whatever N: it must not grow with what else the world holds.

#include <benchmark/benchmark.h>

#include "yard.h"

#include <chrono>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/ranged_weapon.h"
#include "platform/packages/rider_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render_hint.h"

namespace {

constexpr int kRiders = 20;
constexpr double kGoalMicros = 20;
constexpr double kLookoutGoalMicros = 1;

struct Pair {
    tr::RiderController* rider;
    tr::RangedWeapon* gun;
};

// Bodies and colliders only with `physics`: they would make the physics world themselves.
Pair addPair(tr::World& world, int i, glm::vec3 at, bool physics) {
    const std::string n = std::to_string(i);
    auto* horse = yard::addHorse(world, "Horse" + n, at, physics);
    auto* rider = yard::addRider(world, "Rider" + n, at + glm::vec3(2, 0, 0), physics);
    tr::SceneObject& r = rider->object();
    tr::SceneObject* g = world.createObject("Revolver", &r);
    auto* gun = g->addComponent<tr::RangedWeapon>();
    gun->reserveAmmo = 1000000;
    rider->weapons.emplace_back(g);
    rider->SelectSlot(1);
    rider->mountHorse(*horse);

    // A post to shoot at, 15 m ahead, with a rider's health to take the hits.
    tr::SceneObject* post = world.createObject("Post" + n);
    post->transform().setPosition(at + glm::vec3(0, 0, 15));
    if (physics) {
        auto* pb = post->addComponent<tr::BoxCollider>();
        pb->size = {1, 3, 1};
        pb->center = {0, 1.5f, 0};
    }
    post->addComponent<tr::RiderController>()->health = 1e9f;
    return {rider, gun};
}

// state.range(0): 1 = the game's yard on the physics ground; 0 = no physics world (no bodies:
// the horses move their transforms, no rays are cast), to tell the controllers' own cost from
// Bullet's.
void BM_RiderYard(benchmark::State& state) {
    const bool physics = state.range(0) != 0;
    tr::log().setEchoToStderr(false);
    tr::World world;
    if (physics) {
        world.getOrAddSystem<tr::PhysicsWorld>();
        world.createObject("Ground")->addComponent<tr::PlaneCollider>()->size = {4000, 4000};
    }
    std::vector<Pair> pairs;
    for (int i = 0; i < kRiders; ++i)
        pairs.push_back(addPair(world, i, {i * 40.0f, 0, 0}, physics));
    world.step(0.02);
    // Every horse canters on a right rein; the input is shared, as the keys are.
    yard::canterRightRein(world, 1);
    tr::Input& in = world.input();

    int64_t frames = 0;
    double micros = 0;
    for (auto _ : state) {
        // A shot every 0.25 s (the revolver's interval): J down for one frame.
        if (frames % 12 == 0) in.press("J");
        if (frames % 12 == 1) in.release("J");
        for (const Pair& p : pairs)
            if (p.gun->bulletsInChamber == 0) p.gun->Reload();
        micros += yard::timedStep(world);
        ++frames;
    }
    int shots = 0, hits = 0;
    for (const Pair& p : pairs) {
        shots += p.rider->shots;
        hits += p.rider->hits;
    }
    yard::reportFrame(state, micros, frames, kGoalMicros);
    state.counters["shots"] = shots;
    state.counters["hits"] = hits;
    tr::log().setEchoToStderr(true);
}
BENCHMARK(BM_RiderYard)->ArgName("physics")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_MountLookout(benchmark::State& state) {
    tr::log().setEchoToStderr(false);
    tr::World world;
    for (int64_t i = 0; i < state.range(0); ++i) {
        tr::SceneObject* prop = world.createObject("Prop");
        prop->transform().setPosition(
            {static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        prop->addComponent<tr::RenderHint>();
    }
    yard::addHorse(world, "Horse", {0, 0, 200}, false);
    tr::RiderController* rider = yard::addRider(world, "Rider", {0, 0, 190}, false);
    rider->playerInput = false;
    rider->mountOnStart = true;
    world.step(0.02);

    int64_t looks = 0;
    bool reached = false;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        reached |= rider->Mount();
        ++looks;
    }
    const double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    if (reached) state.SkipWithError("the rider reached a horse out of reach");
    const double perLook = looks ? micros / static_cast<double>(looks) : 0;
    state.counters["us_per_look"] = perLook;
    state.counters["goal_us"] = kLookoutGoalMicros;
    state.counters["ratio"] = perLook / kLookoutGoalMicros;
    tr::log().setEchoToStderr(true);
}
BENCHMARK(BM_MountLookout)
    ->ArgName("objects")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
