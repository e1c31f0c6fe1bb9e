#pragma once
// A small world for the delivery story classes: the story statics and the run manager's flags
// back at their start values, a fresh progress store in memory and a quiet log. Helpers build
// the pieces of a delivery scene the way content/scenes/Level*.json lay them out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/core_types.h"
#include "core/player_prefs_manager.h"
#include "delivery/delivery_types.h"
#include "delivery/game_manager.h"
#include "delivery/plandiscussion.h"
#include "delivery/ridden_coat.h"
#include "delivery/theif_level_manager.h"
#include "delivery/timer_text.h"
#include "delivery/typing.h"
#include "menus/menu.h"
#include "menus/menus_types.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/platform_types.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"
#include "services/services_types.h"

namespace tr::game::test {

class StoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerPlatformTypes(registry());
        registerPhysicsTypes(registry());
        registerCoreTypes(registry());
        registerServicesTypes(registry());
        registerMenusTypes(registry());
        registerDeliveryTypes(registry());
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        store = KeyValueStore::openInMemory();
        PlayerPrefsManager::useStore(store.get());
        Typing::resetStatics();
        Plandiscussion::resetStatics();
        Timer_text::resetStatics();
        RiddenCoat::resetStatics();
        GameManager::GameOver = false;
        GameManager::LevelCleared = false;
    }
    void TearDown() override {
        PlayerPrefsManager::useStore(nullptr);
        tr::log().setEchoToStderr(true);
    }

    // A typist on a label; with a clip it types letter by letter, without one in a frame.
    Typing* makeTypist(SceneObject* parent = nullptr, std::string clip = "type_click") {
        SceneObject* box = world.createObject("Dialogue", parent);
        box->addComponent<Text>();
        auto* t = box->addComponent<Typing>();
        t->sound = std::move(clip);
        return t;
    }
    static std::string label(const Typing& t) { return t.getComponent<Text>()->text; }

    // An animated panel as the menus use: bool "isOpen" between "Closed" and "Open".
    Menu* makePanel(const std::string& name) {
        SceneObject* o = world.createObject(name);
        auto* a = o->addComponent<Animator>();
        a->states = {"Closed", "Open"};
        a->transitions = {{"Closed", "Open", "isOpen", "true"},
                          {"Open", "Closed", "isOpen", "false"}};
        o->addComponent<CanvasGroup>();
        return o->addComponent<Menu>();
    }

    static bool isOpen(const Menu& m) { return m.getComponent<Animator>()->getBool("isOpen"); }

    int logged(std::string_view text) const {
        int n = 0;
        for (const auto& l : tr::log().lines()) n += l.text == text;
        return n;
    }

    World world;
    std::unique_ptr<KeyValueStore> store;
};

}  // namespace tr::game::test
