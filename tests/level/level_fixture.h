#pragma once
// A small gameplay scene built in code, the way content/scenes/GamePlay.json lays it out: the
// controller, the horse, the camera rig, the HUD with timer, health bar and labels, and the
// message box; level templates are made per test. A fresh progress store in memory, Constants
// and the singletons back at their start values, and a quiet log.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "level/game_controller.h"
#include "level/level_console.h"
#include "level/level_links.h"
#include "level/level_manager.h"
#include "level/level_types.h"
#include "level/message_syatem.h"
#include "level/player_controller.h"
#include "level/sub_menu_handler.h"
#include "level/time_controller.h"
#include "platform/console/console_registry.h"
#include "platform/input.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/minimap.h"
#include "platform/packages/offscreen_indicator.h"
#include "platform/packages/package_types.h"
#include "platform/packages/rider_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigid_body.h"
#include "platform/platform_types.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/store/key_value_store.h"
#include "services/zov_ad_caller.h"

namespace tr::game::test {

// How one level template of a test looks.
using LevelSetup = std::function<void(LevelManager&, SceneObject& root)>;

class LevelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerPlatformTypes(registry());
        registerPhysicsTypes(registry());
        registerPackageTypes(registry());
        registerLevelTypes(registry());
        registerLevelConsole(consoleRegistry());
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        store = KeyValueStore::openInMemory();
        PlayerPrefsManager::useStore(store.get());
        Constants::reset();
        GameController::resetInstance();
        LevelManager::resetInstance();
        TimeController::resetInstance();
        MessageSyatem::resetInstance();
        PlayerController::resetInstance();
        LevelLinks::reset();
        analyticsSdk().reset();
        ZOVAdCaller::lastAdLocation = AdLocation::MainMenu;
        for (int mode : {0, 1, 2, 4, 5}) levelCounts[mode] = 1;
        levelCounts[1] = 12;
    }
    void TearDown() override {
        PlayerPrefsManager::useStore(nullptr);
        analyticsSdk().reset();
        LevelLinks::reset();
        tr::log().setEchoToStderr(true);
    }

    // --- building the run ---
    // Level templates of mode `mode` are made by `setup`, given the level's index.
    std::map<int, int> levelCounts;  // templates per level-based mode
    std::function<void(int mode, int index, LevelManager&, SceneObject&)> levelSetup;
    std::vector<int> freeRoamSpawns = {0, 1};  // spawn choices of the free-roam level (x offsets)
    int riders = 2;                            // rider templates

    // Loads the gameplay scene for (mode, level) and runs its first frame.
    void startRun(int mode, int level) {
        Constants::ModeNumber = mode;
        Constants::CurrentLevel = level;
        if (!built_) buildScenes();
        ASSERT_TRUE(world.scenes().loadNow("GamePlay"));
        world.step();
        gc = GameController::instance.get();
        ASSERT_NE(gc, nullptr);
        level_ = LevelManager::instance.get();
    }

    // Runs frames for `seconds` of unscaled time.
    void run(double seconds) { world.runSeconds(seconds); }

    // --- reading the run ---
    LevelManager* level() const { return LevelManager::instance.get(); }
    SceneObject* find(const std::string& path) const { return world.findPath(path, true); }
    bool shown(const std::string& path) const {
        SceneObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    // Objects (roots) named `name` in the scene, destroyed ones left out.
    int count(const std::string& name) const {
        int n = 0;
        for (SceneObject* o : world.objects())
            if (o && !o->destroyed() && o->name() == name) ++n;
        return n;
    }
    std::string message() const {
        MessageSyatem* box = MessageSyatem::instance.get();
        return box ? box->visibleText() : "<no box>";
    }
    float health() const { return gc->healthSlider->value(); }
    std::string timerText() const { return find("/HUD/Timer")->getComponent<Text>()->text; }
    std::vector<std::string> analytics() const {
        std::vector<std::string> out;
        for (const auto& e : analyticsSdk().events())
            if (e.kind == AnalyticsEvent::Kind::Progression) out.push_back(e.event);
        return out;
    }
    int errors() const {
        int n = 0;
        for (const auto& l : tr::log().lines()) n += l.level == LogLevel::Error;
        return n;
    }
    std::string errorText() const {
        std::string out;
        for (const auto& l : tr::log().lines())
            if (l.level == LogLevel::Error) out += l.text + "\n";
        return out;
    }
    int heard(const std::string& clip) {
        int n = 0;
        for (const auto& s : world.audio().heard) n += s.clip == clip;
        return n;
    }

    World world;
    std::unique_ptr<KeyValueStore> store;
    GameController* gc = nullptr;
    LevelManager* level_ = nullptr;

  private:
    void buildScenes();
    bool built_ = false;
    std::vector<std::shared_ptr<Template>> templates_;
};

}  // namespace tr::game::test
