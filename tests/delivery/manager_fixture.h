#pragma once
// A small world for the delivery-run scripts: a fresh in-memory progress store, the run
// manager's statics at their start values, and empty scenes under the shipped build order's
// names, so that loads by index can be watched.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "core/player_prefs_manager.h"
#include "delivery/delivery_types.h"
#include "delivery/game_manager.h"
#include "delivery/gamplaymanager.h"
#include "delivery/health_bar.h"
#include "delivery/ridden_coat.h"
#include "delivery/timer_text.h"
#include "menus/menu.h"
#include "menus/menus_types.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/kernel/template.h"
#include "platform/kernel/world.h"
#include "platform/packages/package_types.h"
#include "platform/physics/physics_types.h"
#include "platform/platform_types.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"
#include "services/ads_manager.h"
#include "services/services_types.h"

namespace tr::game::test {

class DeliveryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerPlatformTypes(registry());
        registerPhysicsTypes(registry());
        registerPackageTypes(registry());
        registerCoreTypes(registry());
        registerServicesTypes(registry());
        registerMenusTypes(registry());
        registerDeliveryTypes(registry());
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        auto next = KeyValueStore::openInMemory();
        PlayerPrefsManager::useStore(next.get());
        store = std::move(next);
        GameManager::resetStatics();
        RiddenCoat::resetStatics();
        HealthBar::health = 1;
        HealthBar::mycolor = HealthBar::Green;
        playshakeanimation::once = false;
        Timer_text::startnow = false;
        gamplaymanager::async1.reset();
        AdsManager::instance.reset();
        world.scenes().setBuildOrder(buildOrder);
        for (const auto& name : buildOrder)
            world.scenes().addScene(
                name, std::make_shared<CodeScene>([](World&, std::vector<SceneObject*>&) {}));
        world.scenes().loadNow(startScene);
    }
    void TearDown() override {
        PlayerPrefsManager::useStore(nullptr);
        tr::log().setEchoToStderr(true);
    }

    KeyValueStore& kv() { return *store; }

    // A detached object: set fields, then activate the tree with world.activateBuilt.
    SceneObject* node(const std::string& name, SceneObject* parent = nullptr) {
        return world.createDetached(name, parent);
    }

    // An animated panel as the shipped content makes one: closed until "isOpen" is set.
    Menu* panel(const std::string& name, SceneObject* parent) {
        SceneObject* o = node(name, parent);
        auto* a = o->addComponent<Animator>();
        a->states = {"Closed", "Open"};
        a->transitions = {{"Closed", "Open", "isOpen", "true", 0},
                          {"Open", "Closed", "isOpen", "false", 0}};
        o->addComponent<CanvasGroup>();
        return o->addComponent<Menu>();
    }

    bool sceneIs(const std::string& name) { return world.scenes().activeName() == name; }
    // Steps until the scene named `name` is active, at most `frames` frames.
    bool stepUntilScene(const std::string& name, int frames = 8) {
        for (int i = 0; i < frames && !sceneIs(name); ++i) world.step();
        return sceneIs(name);
    }

    std::vector<std::string> buildOrder{"Splash",
                                        "MainMenu",
                                        "Level1",
                                        "Level2",
                                        "Level3",
                                        "Level4",
                                        "Level5",
                                        "Level6",
                                        "Level7",
                                        "MenuRefueling",
                                        "CharacterSelection",
                                        "LevelSelection",
                                        "GamePlay"};
    std::string startScene = "Level1";
    std::unique_ptr<KeyValueStore> store;
    World world;
};

}  // namespace tr::game::test
