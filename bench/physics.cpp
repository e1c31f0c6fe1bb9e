// Physics benchmark: one physics step of a busy yard.
//
// Goal: one step with 200 moving bodies (boxes, spheres and capsules sliding and bumping on
// the ground inside four walls) and 50 trigger zones they cross stays under 1 ms.

#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/kernel/log.h"
#include "platform/kernel/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace {

constexpr int kBodies = 200;
constexpr int kTriggers = 50;
constexpr double kGoalMicros = 1000;
constexpr float kYard = 40;  // metres across

// Counts trigger callbacks so that they are really delivered.
class Counter : public tr::Component {
  public:
    int64_t calls = 0;
    void onTriggerEnter(tr::Collider&) override { ++calls; }
    void onTriggerStay(tr::Collider&) override { ++calls; }
    void onTriggerExit(tr::Collider&) override { ++calls; }
    void onCollisionEnter(const tr::Collision&) override { ++calls; }
};

void buildYard(tr::World& world) {
    tr::SceneObject* ground = world.createObject("Ground");
    ground->addComponent<tr::PlaneCollider>()->size = {kYard + 10, kYard + 10};
    for (int i = 0; i < 4; ++i) {
        tr::SceneObject* w = world.createObject("Wall");
        const float h = kYard / 2 + 0.5f;
        w->transform().setPosition(i == 0   ? glm::vec3(h, 1, 0)
                                   : i == 1 ? glm::vec3(-h, 1, 0)
                                   : i == 2 ? glm::vec3(0, 1, h)
                                            : glm::vec3(0, 1, -h));
        w->addComponent<tr::BoxCollider>()->size =
            i < 2 ? glm::vec3(1, 2, kYard + 2) : glm::vec3(kYard + 2, 2, 1);
    }
    tr::Random& rnd = world.random();
    for (int i = 0; i < kTriggers; ++i) {
        tr::SceneObject* z = world.createObject("Zone");
        z->transform().setPosition(
            {rnd.range(-kYard / 2, kYard / 2), 1, rnd.range(-kYard / 2, kYard / 2)});
        auto* c = z->addComponent<tr::BoxCollider>();
        c->size = {4, 2, 4};
        c->isTrigger = true;
        z->addComponent<Counter>();
    }
    for (int i = 0; i < kBodies; ++i) {
        tr::SceneObject* b = world.createObject("Body");
        b->transform().setPosition({-kYard / 2 + 1 + static_cast<float>(i % 14) * 2.7f, 0.6f,
                                    -kYard / 2 + 1 + static_cast<float>(i / 14) * 2.7f});
        switch (i % 3) {
            case 0:
                b->addComponent<tr::BoxCollider>()->size = {1, 1, 1};
                break;
            case 1:
                b->addComponent<tr::SphereCollider>()->radius = 0.5f;
                break;
            default:
                b->addComponent<tr::CapsuleCollider>()->height = 1.2f;
                break;
        }
        auto* rb = b->addComponent<tr::RigidBody>();
        rb->freezeRotationX = rb->freezeRotationZ = true;  // upright, like riders and crates
        rb->drag = 0.1f;
        rb->setVelocity({rnd.range(-6.f, 6.f), 0, rnd.range(-6.f, 6.f)});
        b->addComponent<Counter>();
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    tr::registerPhysicsTypes(tr::registry());
    tr::log().setEchoToStderr(false);
    tr::World world;
    auto& physics = world.getOrAddSystem<tr::PhysicsWorld>();
    buildYard(world);
    for (int i = 0; i < 50; ++i) physics.physicsStep(0.02f);  // settle onto the ground
    // Keep them moving: every second of simulated time each body gets a fresh push.
    auto bodies = world.findObjectsOfType<tr::RigidBody>();
    tr::Random& rnd = world.random();
    int64_t steps = 0;
    double micros = 0;
    for (auto _ : state) {
        if (steps % 50 == 0) {
            state.PauseTiming();
            for (auto* b : bodies) b->setVelocity({rnd.range(-6.f, 6.f), 0, rnd.range(-6.f, 6.f)});
            state.ResumeTiming();
        }
        auto t0 = std::chrono::steady_clock::now();
        physics.physicsStep(0.02f);
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                      .count();
        ++steps;
    }
    const double perStep = micros / static_cast<double>(steps);
    state.counters["us_per_step"] = perStep;
    state.counters["goal_us"] = kGoalMicros;
    state.counters["ratio"] = perStep / kGoalMicros;
}

}  // namespace

BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
