// Riding benchmark: one frame (one physics step) of a yard with 20 horses on a ground plane,
// ten ridden by the keys (cantering in circles, one sprinting, jumps now and then) and ten
// driven by their AI drivers between posts, the physics step included; and the same yard
// without rigid bodies, the controllers alone.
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
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace {

constexpr int kRidden = 10;
constexpr int kDriven = 10;
constexpr double kGoalMicros = 20;

// state.range(0): 1 = horses with rigid bodies on the physics ground (the game's horses),
// 0 = the same horses without bodies (the controllers move their transforms), to tell the
// controllers' own cost from the physics'.
void BM_RidingYard(benchmark::State& state) {
    const bool bodies = state.range(0) != 0;
    tr::log().setEchoToStderr(false);
    tr::World world;
    world.getOrAddSystem<tr::PhysicsWorld>();
    world.createObject("Ground")->addComponent<tr::PlaneCollider>()->size = {4000, 4000};

    std::vector<tr::HorseController*> ridden;
    for (int i = 0; i < kRidden; ++i) {
        auto* c = yard::addHorse(world, "Ridden" + std::to_string(i), {i * 60.0f, 0, 0}, bodies);
        c->playerInput = true;
        ridden.push_back(c);
    }
    std::vector<tr::SceneObject*> posts;
    std::vector<tr::HorseAiDriver*> drivers;
    for (int i = 0; i < kDriven; ++i) {
        auto* c = yard::addHorse(world, "Driven" + std::to_string(i), {i * 60.0f, 0, 300}, bodies);
        auto* driver = c->object().addComponent<tr::HorseAiDriver>();
        driver->speed = 6 + static_cast<float>(i % 3) * 3;
        tr::SceneObject* post = world.createObject("Post" + std::to_string(i));
        post->transform().setPosition({i * 60.0f + 20, 0, 340});
        driver->SetTarget(post);
        posts.push_back(post);
        drivers.push_back(driver);
    }
    // Every ridden horse canters on a right rein; the input is shared, as the keys are.
    yard::canterRightRein(world, 2);
    tr::Input& in = world.input();

    int64_t frames = 0;
    double micros = 0;
    for (auto _ : state) {
        // Now and then: a jump, a sprint begun or ended, a driven horse sent to a new post.
        if (frames % 50 == 0) in.press("Space");
        if (frames % 50 == 1) in.release("Space");
        if (frames % 200 == 10) in.press("Shift");
        if (frames % 200 == 110) in.release("Shift");
        for (size_t i = 0; i < drivers.size(); ++i)
            if (drivers[i]->arrived()) {
                glm::vec3 p = posts[i]->transform().position();
                posts[i]->transform().setPosition({p.x, 0, p.z > 320 ? 300.0f : 340.0f});
            }
        micros += yard::timedStep(world);
        ++frames;
    }
    yard::reportFrame(state, micros, frames, kGoalMicros);
    tr::log().setEchoToStderr(true);
}
BENCHMARK(BM_RidingYard)->ArgName("bodies")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
