// The frame's walks over the components: every component with something to do is called once a
// walk, in creation order, whatever the number of components and however many idle ones (empty
// callbacks, inactive objects) lie between; a component enabled or disabled by an earlier one's
// call during the walk is called or left out as it stands when the walk reaches it.

#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"

namespace tr::test {
namespace {

// Keeps every per-frame callback empty: it sits out the walks after its first frame.
class Idle : public Component {};

// Overrides onUpdate by way of a base that does.
class Derived : public Recorder {};

struct WalkCase {
    const char* name;
    int count;        // recorders made, each after an idle component and an inactive object
    int toggler;      // the recorder whose update switches `target` (-1: none)
    int target;       // the recorder it switches
    bool enable;      // switched on (it was off) or off (it was on)
    bool calledThen;  // the target is called in the frame of the switch
};

class FrameWalk : public EngineTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(FrameWalk, CallsInCreationOrderAsTheSlotsStandWhenReached) {
    const WalkCase& c = GetParam();
    std::vector<int> order;
    std::vector<Recorder*> recorders;
    for (int i = 0; i < c.count; ++i) {
        world.createObject("idle" + std::to_string(i))->addComponent<Idle>();
        SceneObject* hidden = world.createObject("hidden" + std::to_string(i));
        hidden->addComponent<Recorder>();
        hidden->setActive(false);
        Recorder* r = i % 2 ? make("r" + std::to_string(i)) : nullptr;
        if (!r) {
            SceneObject* o = world.createObject("r" + std::to_string(i));
            r = o->addComponent<Derived>();
            r->journal = &journal;
        }
        r->onUpdateDo = [&order, i](Recorder&) { order.push_back(i); };
        recorders.push_back(r);
    }
    world.step();  // everything started; the idle ones sit out from here
    world.step();
    std::vector<int> all;
    for (int i = 0; i < c.count; ++i) all.push_back(i);
    order.clear();
    world.step();
    EXPECT_EQ(order, all) << "every recorder once, in creation order";

    if (c.toggler < 0) return;
    Recorder* target = recorders[static_cast<size_t>(c.target)];
    if (c.enable) {
        target->setEnabled(false);
        world.step();
    }
    recorders[static_cast<size_t>(c.toggler)]->onUpdateDo = [&order, &c, target](Recorder&) {
        order.push_back(c.toggler);
        target->setEnabled(c.enable);
    };
    order.clear();
    world.step();
    const bool called = std::find(order.begin(), order.end(), c.target) != order.end();
    EXPECT_EQ(called, c.calledThen) << "in the frame of the switch";
    order.clear();
    world.step();
    const bool calledNext = std::find(order.begin(), order.end(), c.target) != order.end();
    EXPECT_EQ(calledNext, c.enable) << "in the frame after";
}

INSTANTIATE_TEST_SUITE_P(
    Walks, FrameWalk,
    ::testing::Values(WalkCase{"one", 1, -1, 0, false, false},
                      WalkCase{"a_word_less_one", 21, -1, 0, false, false},
                      WalkCase{"across_words", 70, -1, 0, false, false},
                      WalkCase{"later_enabled_same_word", 10, 2, 5, true, true},
                      WalkCase{"later_disabled_same_word", 10, 2, 5, false, false},
                      WalkCase{"later_enabled_next_word", 70, 3, 60, true, true},
                      WalkCase{"later_disabled_next_word", 70, 3, 60, false, false},
                      WalkCase{"earlier_enabled_waits", 70, 60, 3, true, false},
                      WalkCase{"earlier_disabled_was_called", 70, 60, 3, false, true},
                      WalkCase{"itself_disabled", 10, 4, 4, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, AComponentMadeDuringTheWalkStartsNextFrame) {
    Recorder* maker = make("maker");
    Recorder* made = nullptr;
    maker->onUpdateDo = [&](Recorder&) {
        if (!made) made = make("made");
    };
    world.step();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->updates, 0);
    world.step();
    EXPECT_EQ(made->updates, 1);
}

TEST_F(EngineTest, WalksKeepTheirPlacesAfterDestroysCompactTheList) {
    std::vector<Recorder*> rs;
    for (int i = 0; i < 130; ++i) rs.push_back(make("r" + std::to_string(i)));
    world.step();
    for (int i = 0; i < 130; i += 3) world.destroy(&rs[static_cast<size_t>(i)]->object(), 0);
    world.step();  // the destroys take effect at the end of this frame
    std::vector<int> before(130);
    for (int i = 0; i < 130; ++i)
        if (i % 3) before[static_cast<size_t>(i)] = rs[static_cast<size_t>(i)]->updates;
    world.step();
    for (int i = 0; i < 130; ++i) {
        if (i % 3 == 0) continue;
        EXPECT_EQ(rs[static_cast<size_t>(i)]->updates, before[static_cast<size_t>(i)] + 1)
            << "r" << i;
    }
}

}  // namespace
}  // namespace tr::test
