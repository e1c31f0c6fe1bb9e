#pragma once
// Pieces the yard benchmarks share: a horse with the game's body, a rider with the game's
// capsule, the canter on a right rein that the keys ride, and the time of one step.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

#include "platform/input.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/rider_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace yard {

// A horse as the game builds one: 450 kg, upright, a body box and a sphere for its feet, a
// saddle to sit in. Without `bodies` only the controller, which then moves the transform.
inline tr::HorseController* addHorse(tr::World& world, const std::string& name, glm::vec3 at,
                                     bool bodies) {
    tr::SceneObject* o = world.createObject(name);
    o->transform().setPosition(at);
    if (bodies) {
        auto* body = o->addComponent<tr::RigidBody>();
        body->mass = 450;
        body->freezeRotationX = body->freezeRotationZ = true;
        auto* box = o->addComponent<tr::BoxCollider>();
        box->size = {1.2f, 1.5f, 2.4f};
        box->center = {0, 1.25f, 0};
        auto* feet = o->addComponent<tr::SphereCollider>();
        feet->radius = 0.5f;
        feet->center = {0, 0.5f, 0};
    }
    world.createObject("Saddle", o)->transform().setLocalPosition({0, 1.4f, 0});
    return o->addComponent<tr::HorseController>();
}

// A rider on the keys: a kinematic capsule (without `bodies`, none).
inline tr::RiderController* addRider(tr::World& world, const std::string& name, glm::vec3 at,
                                     bool bodies) {
    tr::SceneObject* r = world.createObject(name);
    r->transform().setPosition(at);
    if (bodies) {
        auto* rb = r->addComponent<tr::RigidBody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* capsule = r->addComponent<tr::CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
    }
    auto* rider = r->addComponent<tr::RiderController>();
    rider->playerInput = true;
    return rider;
}

// Every horse on the keys up to a canter (three taps of W), then on a right rein (D held),
// ridden for `seconds` so the yard is in its steady state before timing starts.
inline void canterRightRein(tr::World& world, double seconds) {
    tr::Input& in = world.input();
    for (int i = 0; i < 3; ++i) {
        in.press("W");
        world.step(0.02);
        in.release("W");
        world.step(0.02);
    }
    in.press("D");
    world.runSeconds(seconds);
}

// One 20 ms step, in µs of wall time.
inline double timedStep(tr::World& world) {
    const auto t0 = std::chrono::steady_clock::now();
    world.step(0.02);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// One 20 ms step, in µs of this thread's CPU time: other work on the machine does not count.
inline double cpuTimedStep(tr::World& world) {
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    };
    const double t0 = now();
    world.step(0.02);
    return now() - t0;
}

// The per-frame counters every yard reports against its goal.
inline void reportFrame(benchmark::State& state, double micros, int64_t frames, double goal) {
    const double perFrame = frames ? micros / static_cast<double>(frames) : 0;
    state.counters["us_per_frame"] = perFrame;
    state.counters["goal_us"] = goal;
    state.counters["ratio"] = perFrame / goal;
}

}  // namespace yard
