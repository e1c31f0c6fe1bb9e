// The whole game played by the autoplay (`tallowreach autoplay --all`), once, headless: its wall
// time, the game time it covers, and how many times faster than real time the game runs.
//
// Goal: the whole run within 60 s of wall time, so that it stays cheap enough to run on every
// change (`ratio` = wall seconds / 60). `game_per_wall` is game seconds per wall second; `steps`
// the playthrough's steps, `frames` the frames it ran.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>

#include "all_types.h"
#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "menus/autoplay/playthrough.h"
#include "platform/content/content_library.h"
#include "platform/content/settings.h"
#include "platform/kernel/log.h"
#include "platform/kernel/world.h"
#include "platform/store/key_value_store.h"

namespace {

constexpr double kWallGoalSeconds = 60;

void BM_AutoplayAll(benchmark::State& state) {
    tr::registerAllTypes();
    tr::log().setEchoToStderr(false);
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh store and world each time: the run starts the game from its first tap.
        auto store = tr::KeyValueStore::openInMemory();
        tr::game::PlayerPrefsManager::useStore(store.get());
        tr::game::Constants::reset();
        tr::World world;
        tr::ContentLibrary content(world, tr::findContentRoot());
        if (!content.load()) {
            state.SkipWithError("the content did not load");
            break;
        }
        // The shipped settings, as the game reads them at start (the ad stand-ins' fill).
        tr::useSettings(content.settings());
        std::ostringstream lines;
        tr::game::Playthrough play(world, lines);
        state.ResumeTiming();

        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = play.runAll();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

        state.PauseTiming();
        if (!ok) {
            state.SkipWithError(("the run stopped at step: " + play.failedStep()).c_str());
            break;
        }
        const double game = world.time().unscaledTime;
        state.counters["wall_s"] = wall;
        state.counters["game_s"] = game;
        state.counters["game_per_wall"] = game / wall;
        state.counters["steps"] = play.stepsDone();
        state.counters["frames"] = static_cast<double>(world.time().frameCount);
        state.counters["goal_s"] = kWallGoalSeconds;
        state.counters["ratio"] = wall / kWallGoalSeconds;
        tr::game::PlayerPrefsManager::useStore(nullptr);
        tr::log().clear();
        state.ResumeTiming();
    }
    tr::log().setEchoToStderr(true);
}
BENCHMARK(BM_AutoplayAll)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
