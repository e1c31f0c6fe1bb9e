#pragma once
// A small world for the menu screens: a fresh in-memory progress store, Constants at their
// start values, the message box, and empty scenes under the build order's names so that loads
// can be watched.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "level/level_console.h"
#include "level/level_types.h"
#include "level/message_syatem.h"
#include "menus/loadlevel1.h"
#include "menus/menus_types.h"
#include "platform/console/console_registry.h"
#include "platform/kernel/template.h"
#include "platform/kernel/world.h"
#include "platform/packages/menu_package_types.h"
#include "platform/packages/package_types.h"
#include "platform/physics/physics_types.h"
#include "platform/platform_types.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"

namespace tr::game::test {

class MenusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerPlatformTypes(registry());
        registerPhysicsTypes(registry());
        registerPackageTypes(registry());
        registerMenuPackageTypes(registry());
        registerLevelTypes(registry());
        registerMenusTypes(registry());
        registerLevelConsole(consoleRegistry());
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        freshStore();
        Constants::reset();
        MessageSyatem::resetInstance();
        loadlevel1::async1.reset();
        world.scenes().setBuildOrder(buildOrder);
        for (const auto& name : buildOrder)
            world.scenes().addScene(
                name, std::make_shared<CodeScene>([](World&, std::vector<SceneObject*>&) {}));
        world.scenes().loadNow(startScene);
        loadingScreen = std::make_shared<CodeTemplate>(
            "LoadingScreen", [](SceneObject& root) { root.setName("LoadingScreen"); });
    }
    void TearDown() override {
        PlayerPrefsManager::useStore(nullptr);
        tr::log().setEchoToStderr(true);
    }

    // A fresh install: an empty progress store.
    void freshStore() {
        auto next = KeyValueStore::openInMemory();
        PlayerPrefsManager::useStore(next.get());
        store = std::move(next);
    }

    // A detached object: set fields, then activate the tree with world.activateBuilt.
    SceneObject* node(const std::string& name, SceneObject* parent = nullptr) {
        return world.createDetached(name, parent);
    }

    // The message box as the main menu's template makes it; marked to survive scene loads.
    MessageSyatem* makeMessageBox() {
        SceneObject* root = node("MessageSystem");
        root->setTag("MessageSystem");
        auto* box = root->addComponent<MessageSyatem>();
        SceneObject* panel = node("Box", root);
        auto* animator = panel->addComponent<Animator>();
        animator->states = {"HideMsg", "ShowMessage"};
        box->msgText = node("Text", panel)->addComponent<Text>();
        box->msgAnimator = animator;
        world.activateBuilt(*root);
        return box;
    }

    // What the message box shows now (empty when hidden or when there is none).
    std::string shown() const {
        MessageSyatem* box = MessageSyatem::instance.get();
        return box ? box->visibleText() : std::string();
    }
    // The last text set on the box, hidden or not.
    std::string lastMessage() const {
        MessageSyatem* box = MessageSyatem::instance.get();
        return box && box->msgText ? box->msgText->text : std::string();
    }

    // Steps until the loading screen is up, at most `frames` frames; false if it never came.
    bool stepUntilLoadingScreen(int frames = 6) {
        for (int i = 0; i < frames; ++i) {
            if (countNamed("LoadingScreen") > 0) return true;
            world.step();
        }
        return countNamed("LoadingScreen") > 0;
    }

    bool sceneIs(const std::string& name) { return world.scenes().activeName() == name; }
    int countNamed(const std::string& name) const {
        int n = 0;
        for (auto* o : world.objects()) n += o->name() == name && !o->destroyed();
        return n;
    }
    int heard(const std::string& clip) {
        int n = 0;
        for (const auto& h : world.audio().heard) n += h.clip == clip;
        return n;
    }

    std::vector<std::string> buildOrder{"Splash", "MainMenu", "CharacterSelection",
                                        "LevelSelection", "GamePlay"};
    std::string startScene = "MainMenu";
    std::unique_ptr<KeyValueStore> store;
    std::shared_ptr<CodeTemplate> loadingScreen;
    World world;
};

}  // namespace tr::game::test
