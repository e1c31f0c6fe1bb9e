// Time: the simulated clock, the time scale, delayed and repeating calls, physics steps and
// destroy-after-delay.

#include "engine_fixture.h"

namespace tr::test {
namespace {

using TimeTest = EngineTest;

// Runs frames until the predicate holds or `limit` real seconds pass; returns the real time.
double runUntil(World& w, const std::function<bool()>& done, double limit = 30) {
    while (!done() && w.time().realtimeSinceStartup < limit) w.step();
    // If the predicate never holds, the time returned is at least the limit, which is far from
    // what the callers expect and so fails their check.
    return w.time().realtimeSinceStartup;
}

TEST_F(TimeTest, DelayedCallWaitsOutAFrozenStretch) {
    // Due at 2.0 s; time scale 0 from 1.0 s for 5 s of real time; it fires at 7.0 s real.
    Recorder* r = make("R");
    r->invoke("Ping", 2.0f);
    world.runSeconds(1.0);
    world.time().setTimeScale(0);
    world.runSeconds(5.0);
    EXPECT_EQ(r->pings, 0);
    world.time().setTimeScale(1);
    double firedAt = runUntil(world, [&] { return r->pings > 0; });
    // 1 s before the freeze, 5 s frozen and the remaining 1 s of the delay make 7. Calls fire on
    // frame boundaries, so the result may be off by one frame of 1/60 s.
    EXPECT_NEAR(firedAt, 7.0, 1.0 / 60 + 1e-6);
}

// A single flag covers the four things that follow scaled time: they must all happen or all stay
// undone.
struct FreezeCase {
    const char* name;
    float scale;
    bool scaledThingsMove;
};

class FreezeTable : public EngineTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FreezeTable, ScaledTimeStopsRealTimeGoesOn) {
    // Over 3 s of real time: a delayed call due at 1 s, a scaled wait of 1 s, a destroy after
    // 1 s, physics steps; and a real-time wait of 1 s.
    Recorder* r = make("R");
    Recorder* doomed = make("Doomed");
    bool scaledWaitDone = false, realWaitDone = false;
    // The results are written through pointers to the test's locals, which must be set before the
    // routines start.
    struct Runner : Component {
        bool *scaledDone = nullptr, *realDone = nullptr;
        Routine scaled() {
            co_await WaitSeconds{1.0f};
            *scaledDone = true;
        }
        Routine real() {
            co_await WaitRealSeconds{1.0f};
            *realDone = true;
        }
    };
    auto* runner = world.createObject("Runner")->addComponent<Runner>();
    runner->scaledDone = &scaledWaitDone;
    runner->realDone = &realWaitDone;
    // Set before anything is scheduled, so the whole 3 s run at the scale under test.
    world.time().setTimeScale(GetParam().scale);
    r->invoke("Ping", 1.0f);
    runner->startRoutine(runner->scaled());
    runner->startRoutine(runner->real());
    world.destroy(&doomed->object(), 1.0f);
    // A Ref tests false once its object is gone; the plain pointer could not be asked that after
    // the destroy.
    Ref<SceneObject> doomedRef(&doomed->object());
    world.runSeconds(3.0);

    bool moves = GetParam().scaledThingsMove;
    EXPECT_EQ(r->pings > 0, moves);
    EXPECT_EQ(scaledWaitDone, moves);
    EXPECT_EQ(!doomedRef, moves);
    EXPECT_EQ(r->fixedUpdates > 0, moves);
    EXPECT_TRUE(realWaitDone);
}

// At 0.00001 the clock still moves, but 3 s of real time add just 0.00003 s of scaled time. That
// is short of the 1 s delays and also of one physics step of 0.02 s, so this case must look the
// same as a scale of 0.
INSTANTIATE_TEST_SUITE_P(Scales, FreezeTable,
                         ::testing::Values(FreezeCase{"Normal", 1.0f, true},
                                           FreezeCase{"Zero", 0.0f, false},
                                           FreezeCase{"DeliveryPause", 0.00001f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeTest, RealTimeWaitIgnoresTheTimeScale) {
    // A real-time wait of 3 s started at 1.0 s ends at 4.0 s, with the game paused throughout.
    struct Waiter : Component {
        // Negative means that the wait has not ended yet; the loop below stops at the first value
        // of 0 or more.
        double endedAt = -1;
        Routine wait() {
            co_await WaitRealSeconds{3.0f};
            endedAt = world().time().realtimeSinceStartup;
        }
    };
    auto* w = world.createObject("W")->addComponent<Waiter>();
    world.runSeconds(1.0);
    world.time().setTimeScale(0);
    w->startRoutine(w->wait());
    runUntil(world, [&] { return w->endedAt >= 0; });
    EXPECT_NEAR(w->endedAt, 4.0, 1.0 / 60 + 1e-6);
}

// The repeat is scheduled from inside an update with no first delay, and its first call must come
// later in that same frame, not in the next one.
TEST_F(TimeTest, RepeatingCallWithFirstCallAtOnceFiresInTheSameFrame) {
    Recorder* r = make("R");
    world.step();
    bool scheduled = false;
    uint64_t scheduledFrame = 0;
    r->onUpdateDo = [&](Recorder& self) {
        // The hook runs on every update, so without this guard each frame would add another
        // repeating call.
        if (scheduled) return;
        scheduled = true;
        scheduledFrame = self.world().time().frameCount;
        self.invokeRepeating("Ping", 0.0f, 0.5f);
    };
    world.step();
    ASSERT_EQ(r->pings, 1);
    EXPECT_EQ(world.time().frameCount, scheduledFrame);
    world.runSeconds(1.0);
    EXPECT_EQ(r->pings, 3);  // at 0, 0.5 and 1.0 s after scheduling
}

// The expected count covers the whole test, including the one call made before the cancel.
struct CancelCase {
    const char* name;
    std::function<void(Recorder&)> cancel;
    int pingsAfter;
};

class CancelTable : public EngineTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTable, PendingCalls) {
    Recorder* r = make("R");
    r->invokeRepeating("Ping", 0.1f, 0.1f);
    r->invoke("Ping", 0.25f);
    world.runSeconds(0.15);  // one repeating call so far
    ASSERT_EQ(r->pings, 1);
    GetParam().cancel(*r);
    world.runSeconds(1.0);
    // Counted in the journal: a destroyed recorder is gone by now.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "R.ping"), GetParam().pingsAfter);
}

// The run ends at 1.15 s. Left alone, the repeating call fires at 0.1, 0.2 and so on up to 1.1 s,
// which is 11 calls, and the single one due at 0.25 s makes 12. Cancelling by name drops the
// repeating and the single call alike, as both are Ping, so the count stays at 1. Disabling the
// component or deactivating its object leaves delayed calls running.
INSTANTIATE_TEST_SUITE_P(
    Cases, CancelTable,
    ::testing::Values(
        CancelCase{"CancelAll", [](Recorder& r) { r.cancelInvoke(); }, 1},
        CancelCase{"CancelByName", [](Recorder& r) { r.cancelInvoke("Ping"); }, 1},
        CancelCase{"DisableKeepsThemRunning", [](Recorder& r) { r.setEnabled(false); }, 12},
        CancelCase{"DeactivateKeepsThemRunning", [](Recorder& r) { r.object().setActive(false); },
                   12},
        CancelCase{"DestroyEndsThem", [](Recorder& r) { r.world().destroy(&r.object()); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Cancelling must leave no mark on the name: the second call counts as pending and fires, and the
// first stays cancelled, so there is one ping, not two.
TEST_F(TimeTest, CancelledCallsCanBeScheduledAgain) {
    Recorder* r = make("R");
    r->invoke("Ping", 0.1f);
    r->cancelInvoke();
    EXPECT_FALSE(r->isInvoking("Ping"));
    r->invoke("Ping", 0.1f);
    EXPECT_TRUE(r->isInvoking("Ping"));
    world.runSeconds(0.2);
    EXPECT_EQ(r->pings, 1);
}

// Three operations that write "<op>@<frame>" into a shared journal and may run a hook.
class Caller : public Component {
  public:
    // Has to be set before the first operation runs, because note() writes through it unchecked.
    Journal* journal = nullptr;
    std::function<void(Caller&)> onA;
    // The first step of a fresh world is frame 1, so a call made in it reads "A@1".
    void note(const char* op) {
        journal->push_back(std::string(op) + "@" + std::to_string(world().time().frameCount));
    }
    void A() {
        note("A");
        // Runs after the entry is written, so A is in the journal before anything the hook
        // schedules or cancels.
        if (onA) onA(*this);
    }
    void B() { note("B"); }
    void C() { note("C"); }
};

// The calls are scheduled before the first frame, so their delays count from time 0. The expected
// journal must match in full: an extra, missing or late entry fails the case.
struct OrderCase {
    const char* name;
    std::function<void(Caller&)> schedule;
    std::vector<double> frames;  // unscaled frame lengths to run
    Journal expected;
};

class InvokeOrderTable : public EngineTest, public ::testing::WithParamInterface<OrderCase> {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        registry()
            .type<Caller>("Caller")
            .base<Component>()
            .op("A", &Caller::A)
            .op("B", &Caller::B)
            .op("C", &Caller::C);
    }
};

TEST_P(InvokeOrderTable, Fires) {
    auto* c = world.createObject("C")->addComponent<Caller>();
    c->journal = &journal;
    GetParam().schedule(*c);
    // Every frame is given its own length, which lets a case mix one long frame with short ones.
    for (double dt : GetParam().frames) world.step(dt);
    EXPECT_EQ(journal, GetParam().expected);
}

// Builds n frames of equal length, 1/60 s unless told otherwise.
std::vector<double> frames(int n, double dt = 1.0 / 60) {
    return std::vector<double>(static_cast<size_t>(n), dt);
}

// Two cases need their sums. A delay of 2 s must fire in frame 120, as 120/60 is 2, even if adding
// up the frames falls short by a rounding error; frame 121 is run so that a late call would show.
// In the catch-up case the first frame of 0.3 s makes the repeats of 0, 0.1, 0.2 and 0.3 s due
// together, yet they come one a frame, in frames 1 to 4. The fifth frame ends near 0.37 s, before
// the next repeat at 0.4 s.
INSTANTIATE_TEST_SUITE_P(
    Rules, InvokeOrderTable,
    ::testing::Values(OrderCase{"DueTimeThenSchedulingOrder",
                                [](Caller& c) {
                                    // One frame of 0.1 s makes all three due. C was scheduled
                                    // first but is due last; A and B tie at 0.02 s and keep the
                                    // order in which they were scheduled.
                                    c.invoke("C", 0.05f);
                                    c.invoke("A", 0.02f);
                                    c.invoke("B", 0.02f);
                                },
                                {0.1},
                                {"A@1", "B@1", "C@1"}},
                      OrderCase{"NearCallFiresFirstAmongFarOnes",
                                [](Caller& c) {
                                    // The 500 calls from 100 s on just fill the list of pending
                                    // calls; six frames come to 0.1 s. B is due at 0.05 s, which
                                    // is the end of frame 3.
                                    for (int i = 0; i < 500; ++i)
                                        c.invoke("C", 100.0f + static_cast<float>(i));
                                    c.invoke("B", 0.05f);
                                    c.invoke("A", 0.01f);
                                },
                                frames(6),
                                {"A@1", "B@3"}},
                      OrderCase{"ScheduledWhileCallsFireWaitsForTheNextFrame",
                                [](Caller& c) {
                                    // B is due at once but must wait for frame 2. If it joined the
                                    // calls already firing, a call that kept rescheduling itself
                                    // with no delay would never let the frame end.
                                    c.onA = [](Caller& self) { self.invoke("B", 0.0f); };
                                    c.invoke("A", 0.0f);
                                },
                                frames(2),
                                {"A@1", "B@2"}},
                      OrderCase{"DueTimeReachedByAccumulatedFramesFiresOnTime",
                                [](Caller& c) { c.invoke("A", 2.0f); },
                                frames(121),
                                {"A@120"}},
                      OrderCase{"RepeatingCatchesUpOneCallAFrame",
                                [](Caller& c) { c.invokeRepeating("A", 0.0f, 0.1f); },
                                {0.3, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60},
                                {"A@1", "A@2", "A@3", "A@4"}},
                      OrderCase{"CancelByNameKeepsTheOthers",
                                [](Caller& c) {
                                    // Both are due at the same time, so B firing alone shows that
                                    // the cancel goes by name.
                                    c.invoke("A", 0.01f);
                                    c.invoke("B", 0.01f);
                                    c.cancelInvoke("A");
                                },
                                frames(2),
                                {"B@1"}},
                      OrderCase{"ACallCancelsItsOwnRepeat",
                                [](Caller& c) {
                                    // The repeat is removed while its own call is still running.
                                    // With an interval shorter than a frame it would otherwise
                                    // fire in all five frames.
                                    c.onA = [](Caller& self) { self.cancelInvoke("A"); };
                                    c.invokeRepeating("A", 0.0f, 0.01f);
                                },
                                frames(5),
                                {"A@1"}},
                      OrderCase{"ACallCancelsAnotherOfTheSameBurst",
                                [](Caller& c) {
                                    // All three are due in frame 1. A runs first and removes B
                                    // before its turn, and C must still get its own.
                                    c.onA = [](Caller& self) { self.cancelInvoke("B"); };
                                    c.invoke("A", 0.0f);
                                    c.invoke("B", 0.0f);
                                    c.invoke("C", 0.0f);
                                },
                                frames(2),
                                {"A@1", "C@1"}},
                      OrderCase{"ACallCancelsAnotherDueTheSameFrameWhileOthersWait",
                                [](Caller& c) {
                                    c.onA = [](Caller& self) { self.cancelInvoke("B"); };
                                    // This call stays pending throughout, so B has to be removed
                                    // from a burst that is just part of what is scheduled.
                                    c.invoke("C", 100.0f);
                                    c.invoke("A", 0.0f);
                                    c.invoke("B", 0.0f);
                                },
                                frames(2),
                                {"A@1"}},
                      OrderCase{"ManyCancelledCallsLeaveTheOrderOfTheRest",
                                [](Caller& c) {
                                    // Two rounds of 300 calls are dropped, one by cancelling
                                    // everything and one by name, before the two that count are
                                    // added. Both of those fall due in frame 2, which ends at
                                    // about 0.033 s, and A comes first because 0.02 is before
                                    // 0.03, although it was scheduled last.
                                    for (int i = 0; i < 300; ++i)
                                        c.invoke("C", 0.01f * static_cast<float>(i));
                                    c.cancelInvoke();
                                    for (int i = 0; i < 300; ++i) c.invoke("C", 0.02f);
                                    c.cancelInvoke("C");
                                    c.invoke("B", 0.03f);
                                    c.invoke("A", 0.02f);
                                },
                                frames(3),
                                {"A@2", "B@2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// No frame is run: both mistakes, the unknown name and the interval of 0, are reported when the
// call is scheduled.
TEST_F(TimeTest, UnknownOperationIsOneErrorLine) {
    Recorder* r = make("R");
    r->invoke("Pong", 0.1f);
    r->invokeRepeating("Ping", 0.1f, 0.0f);
    EXPECT_EQ(tr::log().count("has no operation 'Pong'"), 1);
    EXPECT_EQ(tr::log().count("interval must be above 0"), 1);
}

TEST_F(TimeTest, TimeScaleSetDuringTheFrameTakesEffectNextFrame) {
    Recorder* r = make("R");
    world.step();
    r->onUpdateDo = [](Recorder& self) { self.world().time().setTimeScale(0); };
    double before = world.time().time;
    world.step();
    // The scale became 0 during this frame, but its length had been fixed already, so the clock
    // still gains a full 1/60 s.
    EXPECT_NEAR(world.time().time - before, 1.0 / 60, 1e-9);
    r->onUpdateDo = nullptr;
    double frozen = world.time().time;
    world.runFrames(10);
    // Compared exactly, since a frozen frame adds nothing at all. Unscaled time counts all 12
    // frames: the first two and the 10 frozen ones.
    EXPECT_EQ(world.time().time, frozen);
    EXPECT_NEAR(world.time().unscaledTime, 12.0 / 60, 1e-9);
}

// 50 steps in a second means a step of 0.02 s. At half scale the next real second holds 0.5 s of
// scaled time, which is 25 steps more.
TEST_F(TimeTest, PhysicsStepsFollowScaledTime) {
    Recorder* r = make("R");
    world.runSeconds(1.0);
    EXPECT_EQ(r->fixedUpdates, 50);
    world.time().setTimeScale(0.5f);
    world.runSeconds(1.0);
    EXPECT_EQ(r->fixedUpdates, 75);
}

TEST_F(TimeTest, FrameTimesAreScaled) {
    world.time().setTimeScale(0.5f);
    world.step();
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 1.0f / 60);
    EXPECT_FLOAT_EQ(world.time().deltaTime, 0.5f / 60);
}

// range(2, 5) may give 2, 3 or 4, and both ends of that set must turn up within 2000 draws; the
// fixed seed makes the draws repeatable. An empty range such as 3 to 3 gives its lower end. Two
// sources with the same seed give the same pick.
TEST(RandomSource, IntegerPicksExcludeTheUpperEndFloatPicksIncludeIt) {
    Random rnd(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = rnd.range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        sawLow |= v == 2;
        sawHigh |= v == 4;
        float f = rnd.range(1.0f, 1.0f);
        ASSERT_EQ(f, 1.0f);
        float g = rnd.range(0.0f, 1.0f);
        ASSERT_GE(g, 0.0f);
        ASSERT_LE(g, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(rnd.range(3, 3), 3);
    Random a(99), b(99);
    EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000));
}

}  // namespace
}  // namespace tr::test
