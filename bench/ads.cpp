// The ad orchestration's per-frame poll: every frame it checks the tier, the gate and twelve
// flags in the progress store. With nothing pending (almost every frame) it must stay far below
// the frame: goal 20 us, 0.12 % of a 60 fps frame. Counter `ratio`: measured / goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "core/player_prefs_manager.h"
#include "platform/kernel/log.h"
#include "platform/kernel/world.h"
#include "platform/platform_types.h"
#include "platform/sdk/ad_sdk.h"
#include "platform/sdk/device_info.h"
#include "platform/store/key_value_store.h"
#include "services/ads_caller_manager.h"
#include "services/services_types.h"

namespace {

constexpr double kGoalNs = 20000;

void BM_AdsPollNothingPending(benchmark::State& state) {
    tr::log().setEchoToStderr(false);
    tr::registerPlatformTypes(tr::registry());
    tr::game::registerServicesTypes(tr::registry());
    auto store = tr::KeyValueStore::openInMemory();
    tr::game::PlayerPrefsManager::useStore(store.get());
    tr::DeviceInfo::settings().memoryMb = 4096;
    tr::game::GameEvent hide("HideBanners");
    {
        tr::World world;
        tr::SceneObject* o = world.createDetached("Ads");
        auto* m = o->addComponent<tr::game::AdsCallerManager>();
        m->listener.Event = &hide;
        world.activateBuilt(*o);
        world.runFrames(60);  // the SDK up, the ads loaded
        tr::log().clear();
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) m->onUpdate();
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count() /
            static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
        state.counters["poll_ns"] = ns;
        state.counters["ratio"] = ns / kGoalNs;
    }
    tr::game::PlayerPrefsManager::useStore(nullptr);
    tr::game::AdsCallerManager::_instance.reset();
}

}  // namespace

BENCHMARK(BM_AdsPollNothingPending);
BENCHMARK_MAIN();
