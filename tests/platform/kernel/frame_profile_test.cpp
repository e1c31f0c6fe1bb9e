// The frame profile charges each part of a frame to its own slot, and each system's calls to
// that system: a callback that takes a known while shows up where it ran, not elsewhere.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "platform/kernel/world.h"

namespace tr::test {
namespace {

// Serves as the least time expected in the busy slot. It has to stand well above what the idle
// parts of a frame cost, as the tests compare slots with each other.
constexpr double kBusySeconds = 0.003;

// Takes at least kBusySeconds of wall time.
void busy() {
    // The steady clock can't be set back or forward, so the wait can't be cut short by a clock
    // change.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kBusySeconds);
    while (std::chrono::steady_clock::now() < end) {
    }
}

enum class Where { FixedUpdate, Update, LateUpdate, Gui, Start };

// Burns time in the one callback chosen by where; the others return at once, so their slots stay
// small.
class Busy : public Component {
  public:
    Where where = Where::Update;
    void onStart() override {
        if (where == Where::Start) busy();
    }
    void onFixedUpdate() override {
        if (where == Where::FixedUpdate) busy();
    }
    void onUpdate() override {
        if (where == Where::Update) busy();
    }
    void onLateUpdate() override {
        if (where == Where::LateUpdate) busy();
    }
    void onGui() override {
        if (where == Where::Gui) busy();
    }
};

// A system that takes its while in the frame step.
class BusySystem : public WorldSystem {
  public:
    explicit BusySystem(World&) {}
    void frameStep(float) override { busy(); }
};

// Overrides nothing, and so is the measure that BusySystem is compared with.
class IdleSystem : public WorldSystem {
  public:
    explicit IdleSystem(World&) {}
};

struct Case {
    Where where;
    ProfileSlot slot;
};

// GoogleTest finds this by argument-dependent lookup and prints the slot's name for a failing case
// instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << profileSlotName(c.slot);
}

class FrameProfileSlots : public ::testing::TestWithParam<Case> {};

TEST_P(FrameProfileSlots, ChargesTheCallbackToItsOwnSlot) {
    World world;
    world.setProfiling(true);
    // Setting where after the component is added is early enough even for Start, because onStart
    // waits for the first step.
    world.createObject("B")->addComponent<Busy>()->where = GetParam().where;
    world.step(0.02);  // one physics step in this frame
    const FrameProfile* p = world.profile();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->frames, 1);
    EXPECT_GE((*p)[GetParam().slot], kBusySeconds);
    for (size_t i = 0; i < p->slots.size(); ++i) {
        if (static_cast<ProfileSlot>(i) == GetParam().slot) continue;
        // Compared with the busy slot and not with a fixed limit, so a slow machine that stretches
        // every part is less likely to fail the test.
        EXPECT_LT(p->slots[i], (*p)[GetParam().slot])
            << profileSlotName(static_cast<ProfileSlot>(i)) << " took more than "
            << profileSlotName(GetParam().slot);
    }
    EXPECT_GE(p->total(), kBusySeconds);
}

INSTANTIATE_TEST_SUITE_P(Parts, FrameProfileSlots,
                         ::testing::Values(Case{Where::Start, ProfileSlot::Starts},
                                           Case{Where::FixedUpdate, ProfileSlot::FixedUpdate},
                                           Case{Where::Update, ProfileSlot::Update},
                                           Case{Where::LateUpdate, ProfileSlot::LateUpdate},
                                           Case{Where::Gui, ProfileSlot::Gui}),
                         [](const auto& info) {
                             // GoogleTest allows no spaces in a parameter name, so they are taken
                             // out of the slot's name.
                             std::string n = profileSlotName(info.param.slot);
                             std::erase(n, ' ');
                             return n;
                         });

TEST(FrameProfile, ChargesEachSystemApart) {
    World world;
    auto& idle = world.getOrAddSystem<IdleSystem>();
    auto& slow = world.getOrAddSystem<BusySystem>();
    world.setProfiling(true);
    world.runFrames(2);
    const FrameProfile& p = *world.profile();
    EXPECT_EQ(p.frames, 2);
    // Time adds up over frames: two frames of at least 3 ms each make at least 6 ms, both for the
    // system and for the slot that holds it.
    EXPECT_GE(p.system(&slow), 2 * kBusySeconds);
    EXPECT_LT(p.system(&idle), p.system(&slow));
    EXPECT_GE(p[ProfileSlot::FrameSystems], 2 * kBusySeconds);
    // A pointer that belongs to no system reads as zero.
    EXPECT_EQ(p.system(nullptr), 0);
}

TEST(FrameProfile, OffByDefaultAndRestartsFromZero) {
    World world;
    // Left at the default, Update, so the three profiled frames below gather at least 9 ms for the
    // restart to wipe.
    world.createObject("B")->addComponent<Busy>();
    world.step();
    EXPECT_EQ(world.profile(), nullptr);
    world.setProfiling(true);
    world.runFrames(3);
    // Switching on while already on starts over: frames and times return to zero.
    world.setProfiling(true);
    EXPECT_EQ(world.profile()->frames, 0);
    EXPECT_EQ(world.profile()->total(), 0);
    world.setProfiling(false);
    world.step();
    EXPECT_EQ(world.profile(), nullptr);
}

}  // namespace
}  // namespace tr::test
