// tallowreach: the game, the QA console and the scenario runner.
//
//   tallowreach                  the game: the window, or the autoplay where there is no display
//     [--window-script FILE]     ... after running console commands from FILE on the first scene
//     [--window-play FILE]       ... running console commands from FILE between its frames
//   tallowreach autoplay [--save PATH]   a headless playthrough on a fresh store
//     [--level MODE:N | --all]   ... of one level (e.g. Shooting:3), or of the whole game
//   tallowreach console [FILE]   console commands from FILE or the terminal
//   tallowreach run FILE...      scenario files; exit status 1 at the first failure
//   tallowreach --version        the version of this build
//   tallowreach soak --seconds S [--trace FILE] [--twice] [--mode M --level L]
//                                Free roam (or a level) headless: steady or not
//   tallowreach check            checks the content; exit status 2 when a file is broken
//   --qa-keys / --no-qa-keys     the testers' keys (L, D); on by default only in console and run
//   --device-memory MB           the device's memory, for trying the device tiers

#include <CLI/CLI.hpp>
#include <csignal>

#include <string>

#include "autoplay.h"
#include "game_session.h"
#include "platform/sdk/device_info.h"
#include "soak.h"
#include "window/window_front_end.h"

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

    CLI::App* check = cli.add_subcommand("check", "check every scene and template of the content");

    cli.require_subcommand(0, 1);
    CLI11_PARSE(cli, argc, argv);
    if (qaKeysFlag->count() > 0) options.qaKeys = qaKeys;
    if (deviceMemoryOption->count() > 0) tr::DeviceInfo::commandLineMemoryMb() = deviceMemory;

    if (check->parsed()) return tr::app::runCheck(options);
    if (console->parsed()) return tr::app::runConsole(options, consoleFile);
    if (run->parsed()) return tr::app::runScenarios(options, scenarios);
    if (autoplay->parsed()) return tr::app::runAutoplay(options, savePath, level, all);
    if (soak->parsed()) return tr::app::runSoak(options, soakOptions);
    // No command: the window where there is a display, the headless autoplay where there is none.
    if (options.window || tr::app::displayAvailable()) {
        int status = tr::app::runGame(options);
        if (status != tr::app::kNoRealDisplay) return status;
    }
    return tr::app::runDefault(options);
}
