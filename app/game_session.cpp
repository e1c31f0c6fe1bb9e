#include "game_session.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "all_types.h"
#include "core/player_prefs_manager.h"
#include "menus/main_menu_manager.h"
#include "platform/console/console.h"
#include "platform/console/script_runner.h"
#include "platform/content/content_library.h"
#include "platform/input.h"
#include "platform/kernel/world.h"
#include "platform/store/key_value_store.h"
#include "window/window_front_end.h"
#include "window/window_play.h"

namespace tr::app {

namespace fs = std::filesystem;

namespace {

// A world with the game's content bound to it, checked as a whole and its settings applied.
struct GameWorld {
    std::unique_ptr<World> world;
    std::unique_ptr<ContentLibrary> content;
    ContentCheck check;
};

// `checkAll`: every scene and template is checked before anything runs (a further world of the
// same run may skip it: the files were checked moments before).
// `qaKeys`: whether the testers' shortcut keys act in this world.
GameWorld makeWorld(const AppOptions& options, bool qaKeys, bool realClock = false,
                    bool checkAll = true) {
    registerAllTypes(registry());
    GameWorld g;
    WorldOptions wo;
    wo.seed = options.seed;
    wo.realClock = realClock;
    g.world = std::make_unique<World>(wo);
    g.world->input().setQaKeys(qaKeys);
    g.content = std::make_unique<ContentLibrary>(*g.world, findContentRoot(options.contentDir));
    if (checkAll)
        g.check = g.content->loadAndCheck();
    else if (!g.content->load())
        g.check.broken = 1;
    if (g.check.ok()) applySettings(g.content->settings());
    return g;
}

int refuse(const GameWorld& g) {
    return refuseBrokenContent("tallowreach", g.check.broken, g.content->root().string());
}

// The progress store of one run, installed for the game's code; reopened on request the way a
// restart of the game would open it again.
class StoreHolder {
  public:
    ~StoreHolder() {
        game::PlayerPrefsManager::useStore(nullptr);
        store_.reset();
        if (!tempDir_.empty()) {
            std::error_code ec;
            fs::remove_all(tempDir_, ec);
        }
    }

    // Opens the file at `path`; false, with the reason on stderr, when it cannot be opened.
    bool open(const fs::path& path) {
        path_ = path;
        std::string error;
        if (!reopen(error)) {
            if (lastError_ == StoreOpenError::NotAStore) return false;  // the store said why
            std::cerr << "tallowreach: the progress store " << path.string()
                      << " cannot be opened: " << error << "\n";
            return false;
        }
        return true;
    }

    // A fresh store file in a temporary folder of its own, removed when this holder goes.
    bool openTemporary() {
        std::string pattern = (fs::temp_directory_path() / "tallowreach-run-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::cerr << "tallowreach: cannot make a temporary folder for the store\n";
            return false;
        }
        tempDir_ = pattern;
        return open(tempDir_ / "progress.db");
    }

    void openInMemory() {
        game::PlayerPrefsManager::useStore(nullptr);
        store_ = KeyValueStore::openInMemory();
        game::PlayerPrefsManager::useStore(store_.get());
    }

    KeyValueStore* reopen(std::string& error) {
        game::PlayerPrefsManager::useStore(nullptr);
        store_.reset();
        KeyValueStoreOptions o;
        o.path = path_;
        StoreOpenResult r = KeyValueStore::open(o);
        lastError_ = r.error;
        if (!r) {
            error = r.message;
            return nullptr;
        }
        store_ = std::move(r.store);
        game::PlayerPrefsManager::useStore(store_.get());
        return store_.get();
    }

    KeyValueStore* get() const { return store_.get(); }
    bool persistent() const { return store_ && store_->persistent(); }
    // The file is something other than a store and was left alone: the program exits 2.
    bool refused() const { return lastError_ == StoreOpenError::NotAStore; }

    // The exit status of a run that would end with `status`: 1 when changes are left unsaved
    // (the store's own log line says how many), so a script sees that progress was lost.
    int exitStatus(int status) {
        if (status == 0 && persistent() && store_->saveUnsaved() > 0) return 1;
        return status;
    }

  private:
    std::unique_ptr<KeyValueStore> store_;
    StoreOpenError lastError_ = StoreOpenError::None;
    fs::path path_;
    fs::path tempDir_;
};

// --store, else the content's setting, else the user's data folder.
fs::path storePathFor(const AppOptions& options, const GameWorld& g) {
    if (!options.storePath.empty()) return options.storePath;
    if (!g.content->settings().storeFile.empty()) return g.content->settings().storeFile;
    return defaultStorePath();
}

void bindConsole(Console& console, StoreHolder& store) {
    if (!store.persistent()) return;
    console.setStoreReopener([&store](std::string& error) { return store.reopen(error); });
}

// The game in a desktop window, on the real clock, from the first scene of the build.
int runGameInWindow(const AppOptions& options) {
    GameWorld g = makeWorld(options, qaKeysOn(options, false), true);
    if (!g.check.ok()) return refuse(g);
    // Said aloud, so nobody plays a build whose D key hurts the horse without knowing.
    if (g.world->input().qaKeys())
        std::cout << "tallowreach: QA keys on: L clears the level, D hits the horse\n";
    StoreHolder store;
    fs::path path = storePathFor(options, g);
    if (path.empty() || !store.open(path)) {
        if (store.refused()) return kNotAStore;
        std::cout << "tallowreach: progress will not be kept this run\n";
        store.openInMemory();
    }
    const auto& order = g.world->scenes().buildOrder();
    if (order.empty() || !g.world->scenes().loadNow(order.front())) {
        std::cerr << "tallowreach: the first scene of the build did not load\n";
        return 1;
    }
    Console console(*g.world, store.get());
    registerQualityStatics(*g.world);
    if (!options.windowScript.empty()) {
        std::ifstream in(options.windowScript);
        if (!in) {
            std::cerr << options.windowScript << ": cannot be read\n";
            return 1;
        }
        ScriptOptions so;
        so.source = options.windowScript;
        if (!runScript(console, in, std::cout, std::cerr, so).ok()) return 1;
    }
    // --window-play: read whole before the window opens, so a missing file opens no window.
    std::optional<WindowPlay> play;
    if (!options.windowPlay.empty()) {
        std::ifstream in(options.windowPlay);
        if (!in) {
            std::cerr << options.windowPlay << ": cannot be read\n";
            return 1;
        }
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        play.emplace(console, std::move(lines), options.windowPlay);
    }
    WindowOptions wo;
    wo.maxFrames = options.windowFrames;
    wo.screenshotPath = options.screenshot;
    wo.clipDir = (findContentRoot(options.contentDir) / "audio").string();
    wo.requireRealDisplay = !options.window;
    wo.fullscreen = options.fullscreen;
    if (options.clickAt.size() == 2) wo.clickAt = std::pair{options.clickAt[0], options.clickAt[1]};
    // The window's last place lives beside the progress it belongs with.
    if (!path.empty()) wo.placeFile = (path.parent_path() / "window.txt").string();
    if (play) wo.betweenFrames = [&](World& w) { return play->advance(w, std::cout, std::cerr); };
    int status = runWindow(*g.world, wo);
    if (play && status == 0 && !play->failed() && !play->finished()) {
        std::cerr << play->where() << ": the window closed before the script got here\n";
        status = 1;
    }
    if (play && play->failed() && status == 0) status = 1;
    return status == kNoRealDisplay ? status : store.exitStatus(status);
}

}  // namespace

int runGame(const AppOptions& options) {
    return runGameInWindow(options);
}

int refuseBrokenContent(const std::string& who, size_t broken, const std::string& root) {
    std::cerr << fmt::format("{}: {} broken content file{} in {}; nothing was started\n", who,
                             broken, broken == 1 ? "" : "s", root);
    return kBrokenContent;
}

void applySettings(const Settings& settings) {
    useSettings(settings);
    game::MainMenuManager::setLinks(settings.storeListingLink, settings.developerPageLink);
}

int runCheck(const AppOptions& options) {
    GameWorld g = makeWorld(options, false);
    if (!g.check.ok()) return refuse(g);
    std::cout << fmt::format("ok ({} scenes, {} templates)\n", g.check.scenes, g.check.templates);
    return 0;
}

int runConsole(const AppOptions& options, const std::string& file) {
    GameWorld g = makeWorld(options, qaKeysOn(options, true));
    if (!g.check.ok()) return refuse(g);
    StoreHolder store;
    fs::path path = storePathFor(options, g);
    if (path.empty()) {
        std::cerr << "tallowreach: no place for the progress store; give --store PATH\n";
        return 1;
    }
    if (!store.open(path)) return store.refused() ? kNotAStore : 1;
    Console console(*g.world, store.get());
    bindConsole(console, store);
    ScriptOptions so;
    so.stopAtFirstProblem = false;
    ScriptReport report;
    if (file.empty()) {
        so.prompt = isatty(STDIN_FILENO) != 0;
        report = runScript(console, std::cin, std::cout, std::cerr, so);
    } else {
        std::ifstream in(file);
        if (!in) {
            std::cerr << file << ": cannot be read\n";
            return 1;
        }
        so.source = file;
        report = runScript(console, in, std::cout, std::cerr, so);
    }
    return store.exitStatus(report.ok() ? 0 : 1);
}

int runScenarios(const AppOptions& options, const std::vector<std::string>& files) {
    {
        // The content, checked once for all scenarios.
        GameWorld checked = makeWorld(options, false);
        if (!checked.check.ok()) return refuse(checked);
    }
    StoreHolder store;
    bool opened = options.storePath.empty() ? store.openTemporary() : store.open(options.storePath);
    if (!opened) return store.refused() ? kNotAStore : 1;
    for (const std::string& file : files) {
        // Each scenario starts from an empty log and a fresh world; the store carries over.
        tr::log().clear();
        GameWorld g = makeWorld(options, qaKeysOn(options, true), false, false);
        if (!g.check.ok()) return refuse(g);
        Console console(*g.world, store.get());
        bindConsole(console, store);
        ScriptReport report = runScenarioFile(console, file, std::cout, std::cerr);
        if (!report.ok()) return 1;
        std::cout << fmt::format("{}: ok ({} commands, {} expectations)\n", file, report.commands,
                                 report.expectations);
    }
    return store.exitStatus(0);
}

}  // namespace tr::app
