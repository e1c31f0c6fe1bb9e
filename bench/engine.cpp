// Engine benchmarks: per-frame dispatch, delayed calls and routine resumes, at 100, 1,000 and
// 10,000 components or pending calls.
//
// Goals: a frame over enabled components whose callbacks do a little work costs at most 1.5
// times a plain loop making the same virtual calls on the same components; scheduling and
// firing a delayed call stays under 100 ns however many others are pending; resuming a routine
// that waits for the next frame stays under 50 ns; destroying children of one parent costs at
// most 1 µs a child however many the parent has.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/kernel/log.h"
#include "platform/kernel/world.h"
#include "platform/platform_types.h"

namespace {

// Callbacks that change the component's state, so neither the engine's walk nor the plain
// loop can be reduced to nothing by the compiler.
class Worker : public tr::Component {
  public:
    uint64_t acc = 1;
    int pings = 0;
    void onUpdate() override { acc = acc * 3 + 1; }
    void onLateUpdate() override { acc ^= acc >> 7; }
    void onGui() override { acc += 5; }
    void Ping() { ++pings; }
};

void registerTypes() {
    tr::registerPlatformTypes(tr::registry());
    tr::registry().type<Worker>("BenchWorker").base<tr::Component>().op("Ping", &Worker::Ping);
    tr::log().setEchoToStderr(false);
}

using Clock = std::chrono::steady_clock;

double nsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

// The three per-frame callbacks (per frame, after all updates, GUI) made on the same components
// by a plain loop: the floor the engine's dispatch is measured against.
double plainFrameNs(const std::vector<tr::Component*>& comps) {
    auto run = [&] {
        for (auto* c : comps) c->onUpdate();
        for (auto* c : comps) c->onLateUpdate();
        for (auto* c : comps) c->onGui();
        benchmark::ClobberMemory();
    };
    for (int i = 0; i < 20; ++i) run();
    const int reps = std::max(50, 2000000 / static_cast<int>(comps.size() + 1));
    auto t0 = Clock::now();
    for (int i = 0; i < reps; ++i) run();
    return nsSince(t0) / reps;
}

uint64_t checksum(const std::vector<tr::Component*>& comps) {
    uint64_t sum = 0;
    for (auto* c : comps) sum += static_cast<Worker*>(c)->acc;
    return sum;
}

// A frame over N working components, as a ratio to the plain loop (goal: at most 1.5).
void BM_FrameDispatch(benchmark::State& state) {
    registerTypes();
    const int n = static_cast<int>(state.range(0));
    tr::World world;
    world.time().fixedDeltaTime = 1e9f;  // no physics steps: only the three per-frame calls
    std::vector<tr::Component*> comps;
    for (int i = 0; i < n; ++i) comps.push_back(world.createObject("o")->addComponent<Worker>());
    world.step();
    double plain = plainFrameNs(comps);
    auto t0 = Clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        world.step();
        ++frames;
    }
    double engineNs = nsSince(t0) / static_cast<double>(frames);
    plain = std::min(plain, plainFrameNs(comps));
    benchmark::DoNotOptimize(checksum(comps));
    state.counters["engine_ns"] = engineNs;
    state.counters["plain_ns"] = plain;
    state.counters["ratio"] = engineNs / plain;
    state.counters["goal_ratio"] = 1.5;
}

// A frame with nothing to do but the frame itself, on the same world: subtracted from the
// delayed-call frames so that the counter is the calls' own cost.
double emptyFrameNs(tr::World& world) {
    for (int i = 0; i < 200; ++i) world.step();
    constexpr int reps = 20000;
    auto t0 = Clock::now();
    for (int i = 0; i < reps; ++i) world.step();
    return nsSince(t0) / reps;
}

void reportCallCost(benchmark::State& state, double frameNs, double emptyNs, int callsPerFrame) {
    double perCall = std::max(0.0, frameNs - emptyNs) / callsPerFrame;
    state.counters["frame_ns"] = frameNs;
    state.counters["empty_frame_ns"] = emptyNs;
    state.counters["ns_per_call"] = perCall;
    state.counters["ratio"] = perCall / 100.0;
}

// N calls pending far ahead; each frame schedules one more with no delay, which fires in that
// frame's delayed-call phase: the game's usual load (a few calls due among many waiting).
void BM_DelayedCallOneDueAmongMany(benchmark::State& state) {
    registerTypes();
    const int n = static_cast<int>(state.range(0));
    tr::World world;
    auto* c = world.createObject("o")->addComponent<Worker>();
    for (int i = 0; i < n; ++i) c->invoke("Ping", 1e6f + static_cast<float>(i));
    double empty = emptyFrameNs(world);
    auto t0 = Clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        c->invoke("Ping", 0.0f);
        world.step();
        ++frames;
    }
    double frame = nsSince(t0) / static_cast<double>(frames);
    empty = std::min(empty, emptyFrameNs(world));
    benchmark::DoNotOptimize(c->pings);
    reportCallCost(state, frame, empty, 1);
}

// N calls scheduled with no delay, all firing in the next frame.
void BM_DelayedCallsAllDue(benchmark::State& state) {
    registerTypes();
    const int n = static_cast<int>(state.range(0));
    tr::World world;
    auto* c = world.createObject("o")->addComponent<Worker>();
    double empty = emptyFrameNs(world);
    auto t0 = Clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) c->invoke("Ping", 0.0f);
        world.step();
        ++frames;
    }
    double frame = nsSince(t0) / static_cast<double>(frames);
    empty = std::min(empty, emptyFrameNs(world));
    benchmark::DoNotOptimize(c->pings);
    reportCallCost(state, frame, empty, n);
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
    const int n = static_cast<int>(state.range(0));
    tr::World world;
    auto* c = world.createObject("o")->addComponent<Looper>();
    for (int i = 0; i < n; ++i) c->startRoutine(c->loop());
    world.step();
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) world.step();
    std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - t0;
    double perResume = static_cast<double>(state.iterations()) * n;
    // A frame with nothing else in it: its whole cost is charged to the resumes.
    state.counters["ratio"] = took.count() / perResume / 50;
    state.counters["ns_per_resume"] =
        benchmark::Counter(perResume, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_ns"] = 50;
}

}  // namespace

// Destroying N children of one parent that holds 2N (every other one, so the survivors close
// up around the gaps), each with a component: at most 1 µs a destroy, from the destroys asked
// for to the end of the frame that frees them.
void BM_DestroyChildrenOfOneParent(benchmark::State& state) {
    registerTypes();
    constexpr double kGoalNsPerDestroy = 1000;
    const int n = static_cast<int>(state.range(0));
    double ns = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<tr::World>();
        tr::SceneObject* herd = world->createObject("Herd");
        std::vector<tr::SceneObject*> doomed;
        for (int i = 0; i < 2 * n; ++i) {
            tr::SceneObject* o = world->createObject("Steer", herd);
            o->addComponent<Worker>();
            if (i % 2 == 1) doomed.push_back(o);
        }
        world->step(0.02);
        state.ResumeTiming();
        auto t0 = Clock::now();
        for (auto* o : doomed) world->destroy(o);
        world->step(0.0);
        ns += nsSince(t0);
        state.PauseTiming();
        if (herd->childCount() != n) state.SkipWithError("wrong children left");
        world.reset();
        state.ResumeTiming();
        ++rounds;
    }
    const double perDestroy = ns / static_cast<double>(rounds) / n;
    state.counters["ns_per_destroy"] = perDestroy;
    state.counters["ratio"] = perDestroy / kGoalNsPerDestroy;
}

BENCHMARK(BM_FrameDispatch)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DelayedCallOneDueAmongMany)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DelayedCallsAllDue)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutineResume)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DestroyChildrenOfOneParent)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
