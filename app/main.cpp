// tallowreach: the game, the QA console and the scenario runner.
//
//   tallowreach                  the game (no window yet: the autoplay, with a line saying so)
//   tallowreach autoplay [--save PATH]   a headless playthrough on a fresh store
//   tallowreach console [FILE]   console commands from FILE or the terminal
//   tallowreach run FILE...      scenario files; exit status 1 at the first failure

#include <CLI/CLI.hpp>

#include "autoplay.h"
#include "game_session.h"

int main(int argc, char** argv) {
    CLI::App cli{"Tallowreach, a western riding game"};
    tr::app::AppOptions options;
    cli.add_option("--store", options.storePath, "the progress store file");
    cli.add_option("--content", options.contentDir, "the content folder");
    cli.add_option("--seed", options.seed, "seed of the random source");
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

    cli.require_subcommand(0, 1);
    CLI11_PARSE(cli, argc, argv);

    if (console->parsed()) return tr::app::runConsole(options, consoleFile);
    if (run->parsed()) return tr::app::runScenarios(options, scenarios);
    if (autoplay->parsed()) return tr::app::runAutoplay(options, savePath);
    return tr::app::runDefault(options);
}
