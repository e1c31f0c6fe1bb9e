/*
 * Plays the game headless from start to finish on a progress store of its own and turns the
 * outcome into an exit status. runAutoplay builds the world, loads and checks the content,
 * installs a FreshStore for the game's code, and only then hands control to a Playthrough, which
 * writes its lines to stdout. With a trace path, log lines and second marks also go to a
 * TraceWriter while the run lasts. Setup order matters, because later locals refer to earlier ones
 * and are destroyed before them.
 */
#include "autoplay.h"

#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "all_types.h"
#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "menus/autoplay/all_levels.h"
#include "menus/autoplay/level_bots.h"
#include "menus/autoplay/playthrough.h"
#include "menus/main_menu_manager.h"
#include "platform/content/content_library.h"
#include "platform/input.h"
#include "platform/kernel/world.h"
#include "platform/store/key_value_store.h"
#include "soak.h"

namespace tr::app {

namespace fs = std::filesystem;

namespace {

// The store of the run: a new file, installed for the game's code while the run lasts.
class FreshStore {
  public:
    // The game's code holds a plain pointer to the store, so it is taken away before the store is
    // destroyed. The store goes before its folder is deleted, and the error_code form keeps a
    // failed removal from throwing out of the destructor.
    ~FreshStore() {
        game::PlayerPrefsManager::useStore(nullptr);
        store_.reset();
        if (!tempDir_.empty()) {
            std::error_code ec;
            fs::remove_all(tempDir_, ec);
        }
    }

    bool open(const std::string& savePath) {
        fs::path path;
        if (savePath.empty()) {
            std::string pattern =
                (fs::temp_directory_path() / "tallowreach-autoplay-XXXXXX").string();
            // mkdtemp replaces the six X's in place, so the string must be writable and afterwards
            // holds the real folder name.
            if (!mkdtemp(pattern.data())) {
                std::cerr << "autoplay: cannot make a temporary folder for the store\n";
                return false;
            }
            // Set only on this branch, which is what keeps the destructor from deleting a file
            // given by the caller.
            tempDir_ = pattern;
            path = tempDir_ / "progress.db";
        } else {
            path = savePath;
            std::error_code ec;
            if (fs::exists(path, ec)) {
                std::cerr << "autoplay: " << path.string()
                          << " exists; the playthrough starts from a fresh install, so give a "
                             "new file\n";
                return false;
            }
        }
        KeyValueStoreOptions o;
        o.path = path;
        StoreOpenResult r = KeyValueStore::open(o);
        if (!r) {
            std::cerr << "autoplay: the progress store " << path.string()
                      << " cannot be opened: " << r.message << "\n";
            return false;
        }
        store_ = std::move(r.store);
        game::PlayerPrefsManager::useStore(store_.get());
        std::cout << "autoplay: fresh progress store at " << path.string()
                  << (savePath.empty() ? " (removed afterwards)" : " (kept)") << "\n";
        return true;
    }

    // A last try at saving; how many changes stay unsaved (the store's log line says so too).
    size_t saveUnsaved() { return store_ ? store_->saveUnsaved() : 0; }

  private:
    std::unique_ptr<KeyValueStore> store_;
    fs::path tempDir_;
};

// Ends each game second of the trace, before the frame's GUI pass (every frame has one).
class TraceSeconds : public WorldSystem {
  public:
    TraceSeconds(World& world, TraceWriter& trace) : world_(world), trace_(trace) {}
    void beforeGui() override {
        if (world_.time().frameCount % perSecond == 0) trace_.second();
    }
    // Frames per game second; it is a divisor, so it must not be zero. At 60, frames 60, 120 and
    // 180 each end a second.
    uint64_t perSecond = 60;

  private:
    World& world_;
    TraceWriter& trace_;
};

}  // namespace

int runAutoplay(const AppOptions& options, const std::string& savePath, const std::string& level,
                bool all, const std::string& tracePath) {
    // Parsed before the world exists, so a malformed level ends the run with nothing built. Stays
    // empty when no level was asked for.
    std::optional<game::LevelChoice> choice;
    if (!level.empty()) {
        std::string why;
        choice = game::parseLevelChoice(level, why);
        if (!choice) {
            std::cerr << "autoplay: --level " << why << "\n";
            return 2;
        }
    }
    registerAllTypes(registry());
    game::Constants::reset();
    WorldOptions wo;
    wo.seed = options.seed;
    World world(wo);
    std::optional<TraceWriter> trace;
    if (!tracePath.empty()) {
        trace.emplace(world, tracePath, false);
        tr::log().setEcho([&](const LogLine& l) { trace->line(l); });
        // Adding 0.5 before the cast rounds to the nearest whole number: a frame length of
        // 0.0166667 gives 59.9999, which plain truncation would turn into 59 instead of 60.
        world.getOrAddSystem<TraceSeconds>(*trace).perSecond =
            static_cast<uint64_t>(1 / wo.frameLength + 0.5);
    }
    // The trace ends with the run; the world's own teardown is not in it.
    struct EchoOff {
        // The echo lambda refers to `trace`, so it must be removed first; being declared after
        // `trace`, this guard is destroyed before it on every return path.
        ~EchoOff() { tr::log().setEcho(nullptr); }
    } echoOff;
    // The playthrough presses no shortcut keys; they stay off unless asked for.
    world.input().setQaKeys(qaKeysOn(options, false));
    ContentLibrary content(world, findContentRoot(options.contentDir));
    const ContentCheck check = content.loadAndCheck();
    if (!check.ok()) return refuseBrokenContent("autoplay", check.broken, content.root().string());
    applySettings(content.settings());
    // The game's own log lines are diagnostics; the playthrough's lines are what a player sees.
    tr::log().setEchoToStderr(false);
    FreshStore store;
    if (!store.open(savePath)) {
        // This return skips the restore after the playthrough, so stderr echo is switched back on
        // here.
        tr::log().setEchoToStderr(true);
        return 1;
    }
    if (choice) {
        // An empty result means nothing had to be unlocked, and nothing is printed.
        const std::string raised = game::openForTesters(game::PlayerPrefsManager::store(), *choice);
        if (!raised.empty())
            std::cout << fmt::format(
                "autoplay: {} level {} is locked on a fresh store; the testers' unlock opens it "
                "({})\n",
                choice->mode->mode, choice->level, raised);
    }
    game::Playthrough play(world, std::cout);
    // `all` wins over a chosen level. Free roam and the delivery runs are recognised by the
    // address of their mode entry, so `choice->mode` must point at those very objects, not at
    // copies.
    bool ok = false;
    if (all)
        ok = play.runAll();
    else if (!choice)
        ok = play.run();
    else if (choice->mode == &game::freeRoamParts())
        ok = play.runFreeRoam(choice->level);
    else if (choice->mode == &game::deliveryRuns())
        ok = play.runDelivery(choice->level);
    else
        ok = play.runLevel(choice->mode->mode, choice->level);
    tr::log().setEchoToStderr(true);
    // An unwritten trace fails the run even when the playthrough succeeded.
    if (trace && !trace->finish()) {
        std::cerr << "autoplay: cannot write the trace to " << tracePath << "\n";
        return 1;
    }
    if (!ok) {
        // The last few problems the game logged, for whoever looks into the failure.
        std::vector<std::string> problems;
        for (const auto& l : tr::log().lines())
            if (l.level != LogLevel::Info) problems.push_back(l.text);
        // Comparing first avoids unsigned wraparound: 13 problems start at index 3 and print the
        // last ten, while 4 start at 0.
        const size_t from = problems.size() > 10 ? problems.size() - 10 : 0;
        for (size_t i = from; i < problems.size(); ++i) std::cerr << "log: " << problems[i] << "\n";
        return 1;
    }
    // A completed playthrough still exits 1 if some progress could not be saved.
    return store.saveUnsaved() > 0 ? 1 : 0;
}

int runDefault(const AppOptions& options) {
    std::cout << "tallowreach: no display; playing the autoplay headless (tallowreach --window "
                 "opens the window anyway)\n";
    // The empty save path selects the temporary store, and the remaining defaults give the
    // standard playthrough without a trace.
    return runAutoplay(options, {});
}

}  // namespace tr::app
