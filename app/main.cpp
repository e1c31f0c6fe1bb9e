// tallowreach: the game, the QA console and the scenario runner.
//
//   tallowreach                  the game: the window, or the autoplay where there is no display
//     [--window-script FILE]     ... after running console commands from FILE on the first scene
//     [--window-play FILE]       ... running console commands from FILE between its frames
//   tallowreach autoplay [--save PATH]   a headless playthrough on a fresh store
//     [--level MODE:N | --all]   ... of one level (e.g. Shooting:3), or of the whole game
//     [--trace FILE]             ... writing the soak's kind of trace of the run to FILE
//   tallowreach console [FILE]   console commands from FILE or the terminal
//   tallowreach run FILE...      scenario files; exit status 1 at the first failure
//   tallowreach --version        the version of this build
//   tallowreach soak --seconds S [--trace FILE] [--twice] [--mode M --level L]
//                                Free roam (or a level) headless: steady or not
//   tallowreach check            checks the content; exit status 2 when a file is broken
//   tallowreach bake [--check]   bakes the scenes' navigation meshes into content/navmesh/
//                                (--check: exit status 1 when a bake is out of date)
//   --qa-keys / --no-qa-keys     the testers' keys (L, D); on by default only in console and run
//   --device-memory MB           the device's memory, for trying the device tiers

#include <CLI/CLI.hpp>
#include <algorithm>
#include <csignal>

#include <iostream>
#include <string>
#include <vector>

#include "all_types.h"
#include "autoplay.h"
#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "game_session.h"
#include "platform/content/content_library.h"
#include "platform/kernel/world.h"
#include "platform/navigation/navigation.h"
#include "platform/sdk/device_info.h"
#include "platform/store/key_value_store.h"
#include "soak.h"
#include "window/window_front_end.h"

namespace {

// Levels per mode (Training, Simulation, Shooting, Free roam, Racing, Bounty): the gameplay
// scene builds each level's own ground, so it is baked once per level.
constexpr int kLevelsPerMode[] = {1, 12, 7, 1, 6, 5};

// Bakes (or with `check`, checks) the navigation mesh of every scene of the build order that
// has one; 0 when all went well.
int runBake(const std::string& contentDir, bool check) {
    tr::registerAllTypes();
    auto store = tr::KeyValueStore::openInMemory();
    tr::game::PlayerPrefsManager::useStore(store.get());
    tr::World world;
    const auto root = tr::findContentRoot(contentDir);
    tr::ContentLibrary content(world, root);
    if (!content.load()) {
        std::cerr << "tallowreach bake: the content in " << root.string() << " did not load\n";
        return 2;
    }
    int status = 0;
    for (const std::string& scene : world.scenes().buildOrder()) {
        std::vector<std::pair<int, int>> variants{{0, 0}};
        if (scene == "GamePlay") {
            variants.clear();
            for (int mode = 0; mode < 6; ++mode)
                for (int level = 0; level < kLevelsPerMode[mode]; ++level)
                    variants.push_back({mode, level});
        }
        std::vector<std::vector<unsigned char>> meshes;
        bool fresh = true;
        for (auto [mode, level] : variants) {
            tr::game::Constants::reset();
            tr::game::Constants::ModeNumber = mode;
            tr::game::Constants::CurrentLevel = level;
            if (!world.scenes().loadNow(scene)) {
                std::cerr << "tallowreach bake: the scene " << scene << " did not load\n";
                return 1;
            }
            auto* nav = world.system<tr::Navigation>();
            if (!nav || !nav->isBuilt()) continue;
            fresh = fresh && nav->loadedFromBake();
            std::vector<unsigned char> mesh = nav->bakedMesh();
            // Levels that share their ground share one mesh (a mesh starts with its hash).
            const bool known = std::any_of(meshes.begin(), meshes.end(), [&](const auto& m) {
                return std::equal(m.begin(), m.begin() + 8, mesh.begin());
            });
            if (!known) meshes.push_back(std::move(mesh));
        }
        if (meshes.empty()) continue;
        const auto file = tr::Navigation::bakeFile(scene);
        if (check) {
            if (!fresh) {
                std::cerr << file.string() << " is out of date with the scene " << scene
                          << ": run `tallowreach bake` and commit it\n";
                status = 1;
            }
            continue;
        }
        std::string problem;
        if (!tr::Navigation::writeBake(file, meshes, problem)) {
            std::cerr << file.string() << ": " << problem << "\n";
            status = 1;
            continue;
        }
        std::cout << file.string() << ": " << meshes.size() << " mesh"
                  << (meshes.size() == 1 ? "" : "es") << "\n";
    }
    tr::game::PlayerPrefsManager::useStore(nullptr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Past a file size limit a write then fails like any other (and the store says it could
    // not save) instead of the kernel killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App cli{"Tallowreach, a western riding game"};
    cli.set_version_flag("--version", std::string("tallowreach ") + TR_VERSION);
    tr::app::AppOptions options;
    cli.add_option("--store", options.storePath, "the progress store file");
    cli.add_option("--content", options.contentDir, "the content folder");
    cli.add_option("--seed", options.seed, "seed of the random source");
    cli.add_flag("--window", options.window, "open the window even where no display is named");
    cli.add_flag("--fullscreen", options.fullscreen, "the window fills the desktop (F11 switches)");
    cli.add_option("--window-frames", options.windowFrames, "close the window after N frames");
    cli.add_option("--screenshot", options.screenshot,
                   "save the window's last frame to this BMP file");
    cli.add_option("--window-click", options.clickAt,
                   "a left click at X,Y (window pixels) on the third frame, for tests")
        ->expected(2)
        ->delimiter(',');
    cli.add_option("--window-script", options.windowScript,
                   "console commands to run on the first scene before the window opens");
    cli.add_option("--window-play", options.windowPlay,
                   "console commands to run between the window's frames; it closes at their end");
    bool qaKeys = false;
    CLI::Option* qaKeysFlag =
        cli.add_flag("--qa-keys,!--no-qa-keys", qaKeys,
                     "the testers' keys: L clears the level, D hits the horse (default: on for "
                     "console and run, off for the game and autoplay)");
    int deviceMemory = 0;
    CLI::Option* deviceMemoryOption =
        cli.add_option("--device-memory", deviceMemory,
                       "the device's total memory in MB, over the machine's and the settings'")
            ->check(CLI::Range(1, 1 << 20));
    cli.fallthrough();  // the options above may also follow a subcommand

    std::string consoleFile;
    CLI::App* console = cli.add_subcommand("console", "run console commands");
    console->add_option("FILE", consoleFile, "a file of commands (default: the terminal)");

    std::vector<std::string> scenarios;
    CLI::App* run = cli.add_subcommand("run", "run scenario files");
    run->add_option("FILE", scenarios, "scenario files")->required();

    std::string savePath;
    CLI::App* autoplay = cli.add_subcommand("autoplay", "a headless playthrough, splash to level");
    autoplay->add_option("--save", savePath, "keep the playthrough's store in this new file");
    std::string level;
    CLI::Option* levelOption = autoplay->add_option(
        "--level", level, "play one level, MODE:N (e.g. Shooting:3, Bounty:1)");
    bool all = false;
    autoplay->add_flag("--all", all, "play the whole game, every level as it opens")
        ->excludes(levelOption);
    std::string autoplayTrace;
    autoplay->add_option("--trace", autoplayTrace, "write the run's trace to this file");

    tr::app::SoakOptions soakOptions;
    CLI::App* soak =
        cli.add_subcommand("soak", "Free roam headless for a while: memory, errors, frame cost");
    soak->add_option("--seconds", soakOptions.seconds, "game seconds to play")
        ->check(CLI::Range(1.0, 1e6));
    soak->add_option("--trace", soakOptions.tracePath, "write the run's trace to this file");
    soak->add_flag("--twice", soakOptions.twice, "play a second world and compare the traces");
    soak->add_option("--mode", soakOptions.mode, "the mode (default 3, Free roam)");
    soak->add_option("--level", soakOptions.level, "the level within the mode (from 0)");
    soak->add_option("--after", soakOptions.after,
                     "MODE LEVEL: play that level first, in a world of its own")
        ->expected(2);
    // For the test of the soak's memory check only: a leak it must catch.
    soak->add_option("--leak-kb-per-second", soakOptions.leakKbPerSecond,
                     "(tests only) keep this many KB more every game second")
        ->check(CLI::Range(0L, 1L << 20));

    CLI::App* check = cli.add_subcommand("check", "check every scene and template of the content");

    bool bakeCheck = false;
    CLI::App* bake =
        cli.add_subcommand("bake", "bake the navigation mesh of every scene into content/navmesh");
    bake->add_flag("--check", bakeCheck, "only check the bakes are up to date (exit status 1)");

    cli.require_subcommand(0, 1);
    CLI11_PARSE(cli, argc, argv);
    if (qaKeysFlag->count() > 0) options.qaKeys = qaKeys;
    if (deviceMemoryOption->count() > 0) tr::DeviceInfo::commandLineMemoryMb() = deviceMemory;

    if (check->parsed()) return tr::app::runCheck(options);
    if (bake->parsed()) return runBake(options.contentDir, bakeCheck);
    if (console->parsed()) return tr::app::runConsole(options, consoleFile);
    if (run->parsed()) return tr::app::runScenarios(options, scenarios);
    if (autoplay->parsed())
        return tr::app::runAutoplay(options, savePath, level, all, autoplayTrace);
    if (soak->parsed()) return tr::app::runSoak(options, soakOptions);
    // No command: the window where there is a display, the headless autoplay where there is none.
    if (options.window || tr::app::displayAvailable()) {
        int status = tr::app::runGame(options);
        if (status != tr::app::kNoRealDisplay) return status;
    }
    return tr::app::runDefault(options);
}
