// Content loading: a scene of 2,000 objects with 4 components each (a label, an image, a sound
// source and a button whose click list calls another object), from its JSON text to an active
// scene whose creation and activation callbacks have run.
//
// Goal: under 5 ms from text to active scene; "ratio" is the time over 5 ms (goal: below 1).
// The second benchmark loads a scene whose file was read and checked before, as a reload does.
// Most of the text path is the JSON parse itself (nlohmann/json, about 1 MB of text here); the
// check and the build detached come next, the activation is small.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "all_types.h"
#include "platform/content/content_loader.h"
#include "platform/content/json_scene.h"
#include "platform/kernel/log.h"
#include "platform/kernel/world.h"

namespace {

constexpr int kRoots = 100;
constexpr int kChildren = 19;  // 100 roots of 20 objects: 2,000 objects
constexpr double kGoalMs = 5.0;

// The scene's text: every object has a transform and 4 components with a few fields each.
std::string sceneText() {
    auto object = [](const std::string& name, int i, const std::string& clickTarget) {
        return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(i % 50) +
               R"(, 0, )" + std::to_string(i / 50) + R"(], "rotation": [0, )" +
               std::to_string(i % 360) + R"(, 0], "components": [
            {"type": "Text", "text": "Label )" +
               std::to_string(i) + R"(", "color": [1, 0.8, 0.2], "fontSize": 18},
            {"type": "Image", "color": [1, 1, 1, 0.5], "sprite": "ui/panel"},
            {"type": "AudioSource", "clip": "click", "volume": 0.7, "loop": false},
            {"type": "Button", "interactable": true,
             "onClick": [{"target": ")" +
               clickTarget + R"(", "call": "SetActive", "arg": true}]}]})";
    };
    std::string text = R"({"name": "Bench", "objects": [)";
    int n = 0;
    for (int r = 0; r < kRoots; ++r) {
        const std::string root = "Root" + std::to_string(r);
        // Each root's button shows the next root: a reference further down the file.
        std::string rootObject = object(root, n++, "/Root" + std::to_string((r + 1) % kRoots));
        rootObject.pop_back();  // the closing brace: the children follow
        rootObject += R"(, "children": [)";
        for (int c = 0; c < kChildren; ++c) {
            if (c) rootObject += ",";
            rootObject += object("Item" + std::to_string(c), n++, "/" + root);
        }
        text += (r ? "," : "") + rootObject + "]}";
    }
    return text + "]}";
}

template <class Load>
void measure(benchmark::State& state, Load&& load) {
    tr::registerAllTypes();
    tr::log().setEchoToStderr(false);
    double totalMs = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<tr::World>();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        bool ok = load(*world);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                       .count();
        ++runs;
        state.PauseTiming();
        if (!ok || world->objects().size() != kRoots * (kChildren + 1))
            state.SkipWithError("the scene did not load");
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = kRoots * (kChildren + 1);
    state.counters["ms"] = totalMs / static_cast<double>(runs);
    state.counters["ratio"] = totalMs / static_cast<double>(runs) / kGoalMs;
}

// Text to active scene: parse, check, build detached, activate (goal: ratio below 1).
void BM_SceneFromText(benchmark::State& state) {
    const std::string text = sceneText();
    state.counters["bytes"] = static_cast<double>(text.size());
    measure(state, [&](tr::World& world) {
        world.scenes().addScene("Bench", tr::JsonScene::fromText(text, "Bench.json", "Bench"));
        return world.scenes().loadNow("Bench");
    });
}
BENCHMARK(BM_SceneFromText)->Unit(benchmark::kMillisecond);

// Only the parse and the check of the text (no object made): the part of the load that is new
// for every file read.
void BM_SceneTextChecked(benchmark::State& state) {
    tr::registerAllTypes();
    const std::string text = sceneText();
    tr::World world;
    for (auto _ : state) {
        std::string error;
        auto tree = tr::ContentTree::compileText(text, tr::ContentKind::Scene, "Bench.json",
                                                 "Bench", world.types(), error);
        if (!tree) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(tree);
    }
}
BENCHMARK(BM_SceneTextChecked)->Unit(benchmark::kMillisecond);

// A scene loaded before (its file read and checked once): build detached and activate.
void BM_SceneLoadedBefore(benchmark::State& state) {
    auto scene =
        std::make_shared<tr::JsonScene>(nlohmann::json::parse(sceneText()), "Bench.json", "Bench");
    measure(state, [&](tr::World& world) {
        world.scenes().addScene("Bench", scene);
        return world.scenes().loadNow("Bench");
    });
}
BENCHMARK(BM_SceneLoadedBefore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
