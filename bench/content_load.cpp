// Content loading: a scene of 2,000 objects with 4 components each (a label, an image, a sound
// source and a button whose click list calls another object), from its JSON text to an active
// scene whose creation and activation callbacks have run.
//
// Goal: under 5 ms from text to active scene for 2,000 objects, that is 2.5 us an object; the
// sizes 100 to 10,000 are held to that per object. "ratio" is the time over the goal (goal: below
// 1). Another benchmark loads a scene whose file was read and checked before, as a reload does.
//
// The hostile shapes are files of about 10 MB meant to make the loader slow: each must be
// accepted or refused (parsed, checked, built detached and freed, as the check at start does) in
// under a second; "ratio" is the seconds it took.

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

constexpr int kChildren = 19;  // roots of 20 objects
constexpr double kGoalMsPerObject = 5.0 / 2000;

// The scene's text: `roots` roots of 20 objects; every object has a transform and 4 components
// with a few fields each.
std::string sceneText(int roots = 100) {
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
    for (int r = 0; r < roots; ++r) {
        const std::string root = "Root" + std::to_string(r);
        // Each root's button shows the next root: a reference further down the file.
        std::string rootObject = object(root, n++, "/Root" + std::to_string((r + 1) % roots));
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
void measure(benchmark::State& state, int roots, Load&& load) {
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
        if (!ok || world->objects().size() != static_cast<size_t>(roots * (kChildren + 1)))
            state.SkipWithError("the scene did not load");
        world.reset();
        state.ResumeTiming();
    }
    const double objects = roots * (kChildren + 1);
    state.counters["objects"] = objects;
    state.counters["ms"] = totalMs / static_cast<double>(runs);
    state.counters["ratio"] = totalMs / static_cast<double>(runs) / (kGoalMsPerObject * objects);
}

// Text to active scene: parse, check, build detached, activate (goal: ratio below 1).
void BM_SceneFromText(benchmark::State& state) {
    const int roots = static_cast<int>(state.range(0)) / (kChildren + 1);
    const std::string text = sceneText(roots);
    state.counters["bytes"] = static_cast<double>(text.size());
    measure(state, roots, [&](tr::World& world) {
        world.scenes().addScene("Bench", tr::JsonScene::fromText(text, "Bench.json", "Bench"));
        return world.scenes().loadNow("Bench");
    });
}
BENCHMARK(BM_SceneFromText)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// Only the parse and the check of the text (no object made): the part of the load that is new
// for every file read.
void BM_SceneTextChecked(benchmark::State& state) {
    tr::registerAllTypes();
    const std::string text = sceneText();
    tr::World world;
    double seconds = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::string error;
        auto tree = tr::ContentTree::compileText(text, tr::ContentKind::Scene, "Bench.json",
                                                 "Bench", world.types(), error);
        if (!tree) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(tree);
        tree.reset();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
    }
    // Held to the whole load's goal: this part alone must fit in it.
    const double objects = 100 * (kChildren + 1);
    state.counters["ratio"] =
        seconds * 1000 / static_cast<double>(runs) / (kGoalMsPerObject * objects);
}
BENCHMARK(BM_SceneTextChecked)->Unit(benchmark::kMillisecond);

// A scene loaded before (its file read and checked once): build detached and activate.
void BM_SceneLoadedBefore(benchmark::State& state) {
    auto scene =
        std::make_shared<tr::JsonScene>(nlohmann::json::parse(sceneText()), "Bench.json", "Bench");
    measure(state, 100, [&](tr::World& world) {
        world.scenes().addScene("Bench", scene);
        return world.scenes().loadNow("Bench");
    });
}
BENCHMARK(BM_SceneLoadedBefore)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- hostile shapes

constexpr size_t kHostileBytes = 10'000'000;

// `item` (with a comma after all but the last) as often as fits in about 10 MB, between `open`
// and `close`.
std::string repeated(const std::string& open, const std::string& item, const std::string& close) {
    std::string s = open;
    s.reserve(kHostileBytes + item.size() + close.size());
    while (s.size() + item.size() < kHostileBytes) s += item + ",";
    s.pop_back();
    return s + close;
}

std::string numberedKeys(const std::string& open, const std::string& close) {
    std::string s = open;
    for (int i = 0; s.size() < kHostileBytes; ++i) s += "\"key" + std::to_string(i) + "\": 0, ";
    return s + "\"key0\": 1" + close;  // the first key again, at the very end
}

std::string hostileText(int shape) {
    switch (shape) {
        case 0:  // one object with hundreds of thousands of keys, the first again at the end
            return numberedKeys(R"({"name": "S", "objects": [], )", "}");
        case 1:  // a component whose value holds as many keys
            return numberedKeys(
                R"({"name": "S", "objects": [{"name": "A", "components": [{"type": "Animator", "states": {)",
                "}}]}]}");
        case 2:  // hundreds of thousands of objects in one list
            return repeated(R"({"name": "S", "objects": [)", R"({"name": "o", "tag": "t"})", "]}");
        case 3: {  // lists nested almost to the limit, over and over
            std::string deep(500, '[');
            deep += "\"s\"" + std::string(500, ']');
            return repeated(
                R"({"name": "S", "objects": [{"name": "A", "components": [{"type": "Animator", "states": [)",
                deep, "]}]}]}");
        }
        case 4:  // lists nested ten million deep
            return std::string(kHostileBytes, '[');
        case 5:  // one long list of texts
            return repeated(
                R"({"name": "S", "objects": [{"name": "A", "components": [{"type": "Animator", "states": [)",
                R"("Gallop")", "]}]}]}");
        case 6:  // one long text
            return R"({"name": "S", "objects": [{"name": "A", "components": [{"type": "Text", "text": ")" +
                   std::string(kHostileBytes, 'x') + R"("}]}]})";
        case 7: {  // many objects, then text that is not JSON at the very end
            std::string s =
                repeated(R"({"name": "S", "objects": [)", R"({"name": "o", "tag": "t"})", "]}");
            s.back() = ']';
            return s;
        }
    }
    return {};
}

const char* const kHostileNames[] = {"ManyKeys",        "ManyKeysInAValue", "ManyObjects",
                                     "NestedNearLimit", "NestedTooDeep",    "LongList",
                                     "LongText",        "BrokenAtTheEnd"};

void BM_HostileContent(benchmark::State& state) {
    tr::registerAllTypes();
    tr::log().setEchoToStderr(false);
    const int shape = static_cast<int>(state.range(0));
    const std::string text = hostileText(shape);
    state.SetLabel(kHostileNames[shape]);
    double seconds = 0;
    int64_t runs = 0;
    bool accepted = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<tr::World>();
        tr::log().clear();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        accepted = tr::JsonScene::fromText(text, "hostile.json", "S")->check(*world);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["accepted"] = accepted ? 1 : 0;
    state.counters["ratio"] = seconds / static_cast<double>(runs) / 1.0;
}
BENCHMARK(BM_HostileContent)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
