// Engine benchmarks: per-frame dispatch, delayed calls and routine resumes.
//
// Goals: a frame over 10,000 enabled components with empty callbacks costs at most 1.5 times
// a plain loop making the same virtual calls; scheduling and firing a delayed call stays under
// 100 ns; resuming a routine that waits for the next frame stays under 50 ns.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/kernel/log.h"
#include "platform/kernel/world.h"
#include "platform/platform_types.h"

namespace {

constexpr int kCount = 10000;

class Empty : public tr::Component {
  public:
    int pings = 0;
    void Ping() { ++pings; }
};

void registerTypes() {
    tr::registerPlatformTypes(tr::registry());
    tr::registry().type<Empty>("BenchEmpty").base<tr::Component>().op("Ping", &Empty::Ping);
    tr::log().setEchoToStderr(false);
}

// The same three per-frame callbacks (per frame, after all updates, GUI) made on the same
// components by a plain loop: the floor the engine's dispatch is measured against.
double plainFrameNs(const std::vector<tr::Component*>& comps) {
    auto run = [&] {
        for (auto* c : comps) c->onUpdate();
        for (auto* c : comps) c->onLateUpdate();
        for (auto* c : comps) c->onGui();
        benchmark::ClobberMemory();
    };
    for (int i = 0; i < 50; ++i) run();
    auto t0 = std::chrono::steady_clock::now();
    constexpr int reps = 500;
    for (int i = 0; i < reps; ++i) run();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
           reps;
}

// A frame over 10,000 components, as a ratio to the plain loop (goal: at most 1.5).
void BM_FrameDispatchRatio(benchmark::State& state) {
    registerTypes();
    tr::World world;
    world.time().fixedDeltaTime = 1e9f;
    std::vector<tr::Component*> comps;
    for (int i = 0; i < kCount; ++i)
        comps.push_back(world.createObject("o")->addComponent<Empty>());
    benchmark::DoNotOptimize(comps.data());
    world.step();
    double plain = plainFrameNs(comps);
    auto t0 = std::chrono::steady_clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        world.step();
        ++frames;
    }
    double engineNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
        static_cast<double>(frames);
    plain = std::min(plain, plainFrameNs(comps));
    state.counters["engine_ns"] = engineNs;
    state.counters["plain_ns"] = plain;
    state.counters["ratio"] = engineNs / plain;
    state.counters["goal_ratio"] = 1.5;
}

void BM_DelayedCalls(benchmark::State& state) {
    registerTypes();
    tr::World world;
    auto* c = world.createObject("o")->addComponent<Empty>();
    world.step();
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) c->invoke("Ping", 0.0f);
        world.step();  // all of them fire here
    }
    benchmark::DoNotOptimize(c->pings);
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_ns"] = 100;
}

class Looper : public tr::Component {
  public:
    int64_t resumes = 0;
    tr::Routine loop() {
        for (;;) {
            ++resumes;
            co_await tr::NextFrame{};
        }
    }
};

void BM_RoutineResume(benchmark::State& state) {
    registerTypes();
    tr::World world;
    auto* c = world.createObject("o")->addComponent<Looper>();
    for (int i = 0; i < kCount; ++i) c->startRoutine(c->loop());
    world.step();
    for (auto _ : state) world.step();
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_ns"] = 50;
}

}  // namespace

BENCHMARK(BM_FrameDispatchRatio)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DelayedCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
