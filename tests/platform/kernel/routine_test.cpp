// Routines: waits, stopping by handle, restarts, and what deactivation and destruction do.

#include "engine_fixture.h"

namespace tr::test {
namespace {

// Checks when routines advance and what ends them. Stepper's routines write to its log as they get
// past their waits, so comparing the log after a known number of frames shows how far each one
// came. RoutineTest registers Stepper, because a delayed call finds Ping by name, and puts one on
// an object. The log goes away with its component, so the test that destroys the stepper reads a
// static counter instead.
class Stepper : public Component {
  public:
    std::vector<std::string> log;
    bool flag = false;
    static inline int steps = 0;  // outlives a destroyed stepper
    // Each round logs first and waits afterwards, so a routine of 3 rounds logs one entry when
    // started and one in each of the next two frames; a third frame lets it run out. The tag is
    // taken by value so that the coroutine keeps its own copy: a reference to the caller's
    // temporary would dangle after the first wait. The parameter hides the static counter, hence
    // the qualified name.
    Routine count(std::string tag, int steps) {
        for (int i = 0; i < steps; ++i) {
            ++Stepper::steps;
            log.push_back(tag + std::to_string(i));
            co_await NextFrame{};
        }
    }
    Routine waitFlag() {
        // The condition captures the component itself, so it may be evaluated only while the
        // component exists.
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("flag");
    }
    Routine waitScaled(float s) {
        co_await WaitSeconds{s};
        log.push_back("scaled");
    }
    int pings = 0;
    void Ping() { ++pings; }
};

class RoutineTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        registry().type<Stepper>("Stepper").base<Component>().op("Ping", &Stepper::Ping);
        s = world.createObject("S")->addComponent<Stepper>();
    }
    Stepper* s = nullptr;
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOnceAFrame) {
    s->startRoutine(s->count("a", 3));
    EXPECT_EQ(s->log, (std::vector<std::string>{"a0"}));
    world.step();
    world.step();
    world.step();
    EXPECT_EQ(s->log, (std::vector<std::string>{"a0", "a1", "a2"}));
}

// Both routines have logged their first entry by the time a is stopped, so a0 stays and just b
// moves on.
TEST_F(RoutineTest, StopByHandleLeavesOthersRunning) {
    RoutineHandle a = s->startRoutine(s->count("a", 5));
    s->startRoutine(s->count("b", 5));
    s->stopRoutine(a);
    world.step();
    EXPECT_EQ(s->log, (std::vector<std::string>{"a0", "b0", "b1"}));
}

TEST_F(RoutineTest, RestartAbandonsTheOldOne) {
    // The game's usual "stop the old routine, start a fresh one" pattern.
    RoutineHandle h = s->startRoutine(s->count("a", 5));
    world.step();
    s->stopRoutine(h);
    h = s->startRoutine(s->count("b", 5));
    world.step();
    EXPECT_EQ(s->log, (std::vector<std::string>{"a0", "a1", "b0", "b1"}));
}

// Both are due at 0.5 s and the object is inactive from the first frame until about 0.2 s. Had the
// routine merely been paused, the further 1.0 s would have finished it and logged "scaled".
TEST_F(RoutineTest, DeactivationStopsForGoodButDelayedCallsStillFire) {
    s->startRoutine(s->waitScaled(0.5f));
    s->invoke("Ping", 0.5f);
    world.step();
    s->object().setActive(false);
    world.runSeconds(0.2);
    s->object().setActive(true);
    world.runSeconds(1.0);
    EXPECT_TRUE(s->log.empty());
    EXPECT_EQ(s->pings, 1);
}

// The counterpart of deactivation: disabling the component alone lets the wait of 0.5 s run to its
// end.
TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
    s->startRoutine(s->waitScaled(0.5f));
    s->setEnabled(false);
    world.runSeconds(1.0);
    EXPECT_EQ(s->log, (std::vector<std::string>{"scaled"}));
}

TEST_F(RoutineTest, StopAllAndDestroy) {
    s->startRoutine(s->count("a", 5));
    s->startRoutine(s->count("b", 5));
    s->stopAllRoutines();
    world.step();
    EXPECT_EQ(s->log.size(), 2u);
    s->startRoutine(s->count("c", 5));
    world.destroy(&s->object());
    // Read after the third routine has made its first step, so any later increase means it was
    // resumed.
    int before = Stepper::steps;
    world.runFrames(3);  // must not resume into a destroyed component
    EXPECT_EQ(Stepper::steps, before);
}

TEST_F(RoutineTest, ConditionIsCheckedEveryFrame) {
    s->startRoutine(s->waitFlag());
    world.runFrames(3);
    EXPECT_TRUE(s->log.empty());
    s->flag = true;
    world.step();
    EXPECT_EQ(s->log, (std::vector<std::string>{"flag"}));
}

// Calling count() just creates the routine. Its body first runs inside startRoutine, so a refusal
// leaves the log empty and returns a handle that tests false.
TEST_F(RoutineTest, InactiveObjectRefusesToStartOne) {
    s->object().setActive(false);
    RoutineHandle h = s->startRoutine(s->count("a", 2));
    EXPECT_FALSE(h);
    EXPECT_TRUE(s->log.empty());
    EXPECT_EQ(tr::log().count("not started: the object is inactive"), 1);
}

}  // namespace
}  // namespace tr::test
