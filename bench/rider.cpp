// Rider benchmark: one frame (one physics step) of a yard with 20 riders on 20 horses, all
// cantering in circles on the keys and firing their revolvers at posts round the yard (a shot
// every 0.25 s each: a ray cast per shot, hits dealt to the posts' riders), the physics step
// included; and the same yard without a physics world, the controllers alone.
//
// Goal: a frame costs at most 20 µs headless.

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

namespace {

constexpr int kRiders = 20;
constexpr double kGoalMicros = 20;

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

}  // namespace

BENCHMARK_MAIN();
