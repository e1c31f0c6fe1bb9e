/*
 * Gives each console test its own world, in-memory store, statics and console, so tests cannot
 * disturb one another through them. The constructor registers the probe types, then builds and
 * loads the scene without running a frame. A test sends lines through run() and checks the effect
 * on the objects themselves through obj() and probe(), or in the per-frame notes of KeyProbe.
 * Names, start values and the order of objects and registrations show up word for word in expected
 * messages, so changing them here breaks tests elsewhere.
 */
#pragma once
// A small world for console tests: a scene "Menu" with a canvas, a tagged player carrying a
// probe component with a field and an operation of every kind, and an inactive panel.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/input.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/platform_types.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"

namespace tr::test {

// Fields and operations of every kind the console reaches.
class ConsoleProbe : public Component {
  public:
    // The start values are read by tests: an untouched player must show count 0, speed 1.0, label
    // "idle" and a null target.
    int count = 0;
    float speed = 1;
    std::string label = "idle";
    Ref<SceneObject> target;
    glm::vec3 offset{0, 0, 0};
    int ticks = 0;

    void Add(int n) { count += n; }
    void SetSpeed(float s) { speed = s; }
    void Rename(std::string s) { label = std::move(s); }
    void Aim(SceneObject* o) { target = o; }
    void Reset() { count = 0; }
    void StartTimer() { invoke("Tick", 2.0f); }  // a delayed call, 2 s of scaled time away
    // StartTimer names this method in a string, which the compiler does not check when the method
    // is renamed.
    void Tick() { ++ticks; }
};

// Writes down, for every frame, what the input said about key L and the touch.
class KeyProbe : public Component {
  public:
    std::vector<std::string> frames;
    void onUpdate() override {
        const Input& in = world().input();
        std::string s;
        if (in.keyDown("L")) s += "down ";
        if (in.key("L")) s += "held ";
        if (in.keyUp("L")) s += "up ";
        if (in.touchBegan()) s += "touch-began ";
        if (in.touchCount() > 0) s += "touching ";
        if (!s.empty()) s.pop_back();
        // A quiet frame adds an empty entry, so the index in the list is the number of the frame.
        frames.push_back(s);
    }
};

// The order of fields and operations is the order in which the console lists them after a wrong
// name. Inline, because a header may be included by several source files.
inline void registerConsoleTestTypes() {
    registerPlatformTypes(registry());
    registry()
        .type<ConsoleProbe>("ConsoleProbe")
        .base<Component>()
        .field("count", &ConsoleProbe::count)
        .field("speed", &ConsoleProbe::speed)
        .field("label", &ConsoleProbe::label)
        .field("target", &ConsoleProbe::target)
        .field("offset", &ConsoleProbe::offset)
        .field("ticks", &ConsoleProbe::ticks)
        .op("Add", &ConsoleProbe::Add)
        .op("SetSpeed", &ConsoleProbe::SetSpeed)
        .op("Rename", &ConsoleProbe::Rename)
        .op("Aim", &ConsoleProbe::Aim)
        .op("Reset", &ConsoleProbe::Reset)
        .op("StartTimer", &ConsoleProbe::StartTimer)
        .op("Tick", &ConsoleProbe::Tick);
    registry().type<KeyProbe>("KeyProbe").base<Component>();
}

class ConsoleTest : public ::testing::Test {
  protected:
    ConsoleTest() {
        registerConsoleTestTypes();
        tr::log().setEchoToStderr(false);
        // The log is shared by the whole process; lines left by an earlier test would upset the
        // log counts.
        tr::log().clear();
        world.scenes().setBuildOrder({"Menu", "Other"});
        world.scenes().addScene("Menu", std::make_shared<CodeScene>(buildMenu));
        world.scenes().addScene(
            "Other", std::make_shared<CodeScene>([](World& w, std::vector<SceneObject*>& roots) {
                roots.push_back(w.createDetached("Sky"));
            }));
        world.scenes().loadNow("Menu");
        statics.registerStatic("Game.mode", mode);
        statics.registerStatic("Game.volume", volume);
        statics.registerStatic("Game.name", name);
        // Without a setter the console can read this static but refuses to set it.
        statics.registerStatic<int>(
            "Game.version", [] { return 7; }, nullptr);
    }
    ~ConsoleTest() override { tr::log().setEchoToStderr(true); }

    static void buildMenu(World& w, std::vector<SceneObject*>& roots) {
        SceneObject* canvas = w.createDetached("Canvas");
        w.createDetached("Label", canvas)->addComponent<Text>()->text = "Ready";
        SceneObject* pause = w.createDetached("Pause", canvas);
        pause->addComponent<Image>();
        pause->addComponent<Button>();
        SceneObject* panel = w.createDetached("Panel", canvas);
        // Deep stays switched on itself, which lets tests tell "inactive" from "a parent is
        // inactive".
        panel->setActive(false);
        w.createDetached("Deep", panel);
        SceneObject* player = w.createDetached("Player");
        player->setTag("Player");
        player->addComponent<ConsoleProbe>();
        player->addComponent<KeyProbe>();
        SceneObject* camera = w.createDetached("Main Camera");
        camera->setTag("MainCamera");
        roots = {canvas, player, camera};
    }

    CommandResult run(const std::string& line) { return console.execute(line); }
    // The path must exist, as the result is not checked. Inactive objects are found too: a test
    // reads Label after switching it off.
    SceneObject& obj(const std::string& path) { return *world.findPath(path, true); }
    ConsoleProbe& probe() { return *obj("/Player").getComponent<ConsoleProbe>(); }

    int mode = 0;
    float volume = 1;
    std::string name = "Bob";
    // Members are built in the order they are declared, and the console's initializer uses the
    // world, the store and the statics, so it must stay last.
    World world;
    std::unique_ptr<KeyValueStore> store = KeyValueStore::openInMemory();
    ConsoleRegistry statics;
    Console console{world, store.get(), statics};
};

}  // namespace tr::test
