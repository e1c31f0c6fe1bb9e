/*
 * Gives tests a world and a component whose callbacks leave a trace that can be compared as a
 * list. The fixture points the shared journal at its own list before the test, and make() also
 * hands that list to the recorder, so notes from both routes mix in call order. The per-frame
 * callbacks are counted and not noted, which keeps expected lists short however many frames run. A
 * callback is noted before its hook runs, so whatever the hook sets off comes later in the list.
 */
#pragma once
// A small world and a component that writes every callback into a shared journal.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/world.h"
#include "platform/platform_types.h"

namespace tr::test {

using Journal = std::vector<std::string>;

// Records "<object>.<callback>" for each callback it gets.
class Recorder : public Component {
  public:
    Journal* journal = nullptr;
    static inline Journal* sharedJournal = nullptr;  // used when `journal` is not set
    std::function<void(Recorder&)> onCreateDo, onStartDo, onUpdateDo, onEnableDo;
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;

    void note(const char* what) {
        Journal* j = journal ? journal : sharedJournal;
        if (j) j->push_back(object().name() + "." + what);
    }
    void onCreate() override {
        note("create");
        if (onCreateDo) onCreateDo(*this);
    }
    void onEnable() override {
        note("enable");
        if (onEnableDo) onEnableDo(*this);
    }
    void onDisable() override { note("disable"); }
    void onStart() override {
        note("start");
        if (onStartDo) onStartDo(*this);
    }
    void onUpdate() override {
        ++updates;
        if (onUpdateDo) onUpdateDo(*this);
    }
    void onFixedUpdate() override { ++fixedUpdates; }
    void onLateUpdate() override { ++lateUpdates; }
    void onDestroy() override { note("destroy"); }

    // Operations for delayed calls.
    int pings = 0;
    std::vector<double> pingTimes;
    void Ping() {
        ++pings;
        pingTimes.push_back(world().time().time);
        note("ping");
    }
};

inline void registerTestTypes() {
    registerPlatformTypes(registry());
    registry().type<Recorder>("Recorder").base<Component>().op("Ping", &Recorder::Ping);
}

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerTestTypes();
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        Recorder::sharedJournal = &journal;
    }
    void TearDown() override { tr::log().setEchoToStderr(true); }
    // Runs before the members are destroyed, so while the world is torn down only recorders with
    // their own journal still write.
    ~EngineTest() override { Recorder::sharedJournal = nullptr; }

    Recorder* make(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject* o = world.createObject(name, parent);
        // On an active object, create and enable run inside this call, before the next line sets
        // journal. Those two notes arrive through sharedJournal.
        auto* r = o->addComponent<Recorder>();
        r->journal = &journal;
        return r;
    }

    Journal journal;  // outlives the world, whose teardown still writes to it
    World world;
};

}  // namespace tr::test
