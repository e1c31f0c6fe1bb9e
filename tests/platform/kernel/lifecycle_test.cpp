// Object and component lifecycle: the order of callbacks, and changes to the tree made while
// the engine walks it.

#include "engine_fixture.h"

namespace tr::test {
namespace {

using Lifecycle = EngineTest;

// A template with one object carrying a Recorder that writes into `journal`.
std::shared_ptr<CodeTemplate> recorderTemplate(const std::string& name, Journal& journal) {
    // The lambda keeps a reference to the journal, so the journal has to outlive the template and
    // the recorders it makes.
    return std::make_shared<CodeTemplate>(
        name, [&journal](SceneObject& root) { root.addComponent<Recorder>()->journal = &journal; });
}

TEST_F(Lifecycle, InstantiateDuringAnotherObjectsCreation) {
    // A scene holds A then C; A's creation instantiates a template holding B.
    auto tplB = recorderTemplate("B", journal);
    world.scenes().addScene(
        "S", std::make_shared<CodeScene>([&](World& w, std::vector<SceneObject*>& roots) {
            for (const char* n : {"A", "C"}) {
                // Detached objects get no callbacks yet, which leaves time to set the journal and
                // the hook before create runs.
                SceneObject* o = w.createDetached(n);
                auto* r = o->addComponent<Recorder>();
                r->journal = &journal;
                if (std::string(n) == "A")
                    r->onCreateDo = [&](Recorder& self) { self.world().instantiate(*tplB); };
                roots.push_back(o);
            }
        }));
    ASSERT_TRUE(world.scenes().loadNow("S"));
    world.step();
    // A is noted as created, then its hook runs B's create and enable to the end before A itself
    // is enabled; C follows. The starts come in the step, in the order A, B, C: they follow
    // creation and not enabling, which would put B first.
    EXPECT_EQ(journal, (Journal{"A.create", "B.create", "B.enable", "A.enable", "C.create",
                                "C.enable", "A.start", "B.start", "C.start"}));
}

TEST_F(Lifecycle, SceneObjectsCanBeFoundDuringCreation) {
    SceneObject* seen = nullptr;
    world.scenes().addScene(
        "S", std::make_shared<CodeScene>([&](World& w, std::vector<SceneObject*>& roots) {
            SceneObject* a = w.createDetached("A");
            a->addComponent<Recorder>()->onCreateDo = [&](Recorder& self) {
                // C stands after A in the scene's list. Finding it from A's create shows that the
                // whole scene is in the world before the first callback runs.
                seen = self.world().find("C");
            };
            roots.push_back(a);
            roots.push_back(w.createDetached("C"));
        }));
    world.scenes().loadNow("S");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->name(), "C");
}

// One row of the table: act changes a running parent P with child K, and expected lists just what
// that change causes.
struct ActivationCase {
    const char* name;
    std::function<void(World&, SceneObject& parent, SceneObject& child)> act;
    Journal expected;
};

class ActivationTable : public EngineTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationTable, CallbacksInOrder) {
    Recorder* parent = make("P");
    Recorder* child = make("K", &parent->object());
    world.step();
    // Drops the create, enable and start notes of the setup, so that expected begins with act.
    journal.clear();
    GetParam().act(world, parent->object(), child->object());
    EXPECT_EQ(journal, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActivationTable,
    ::testing::Values(ActivationCase{"DeactivateParent",
                                     [](World&, SceneObject& p, SceneObject&) {
                                         p.setActive(false);
                                     },
                                     {"P.disable", "K.disable"}},
                      ActivationCase{"DeactivateThenReactivateParent",
                                     [](World&, SceneObject& p, SceneObject&) {
                                         // Both calls happen between frames and still give a full
                                         // disable and enable, parent before child each way. They
                                         // aren't merged into nothing.
                                         p.setActive(false);
                                         p.setActive(true);
                                     },
                                     {"P.disable", "K.disable", "P.enable", "K.enable"}},
                      ActivationCase{"HiddenChildStaysHiddenWhenParentReturns",
                                     [](World&, SceneObject& p, SceneObject& k) {
                                         // K is hidden by its own flag first, so hiding P gives it
                                         // no second disable, and showing P gives it no enable.
                                         k.setActive(false);
                                         p.setActive(false);
                                         p.setActive(true);
                                     },
                                     {"K.disable", "P.disable", "P.enable"}},
                      ActivationCase{"ShowChildUnderHiddenParentRunsNothing",
                                     [](World&, SceneObject& p, SceneObject& k) {
                                         p.setActive(false);
                                         // Under a hidden parent, K's own flag goes off and on
                                         // without a callback, because K is inactive either way.
                                         k.setActive(false);
                                         k.setActive(true);
                                     },
                                     {"P.disable", "K.disable"}},
                      ActivationCase{"DestroyParentTakesEffectAtEndOfFrame",
                                     [](World& w, SceneObject& p, SceneObject&) {
                                         // The whole subtree is disabled before the first destroy
                                         // callback, so K is still there when P hears its disable.
                                         w.destroy(&p);
                                         w.step();
                                     },
                                     {"P.disable", "K.disable", "P.destroy", "K.destroy"}},
                      ActivationCase{"DestroyTwiceIsOnce",
                                     [](World& w, SceneObject& p, SceneObject&) {
                                         w.destroy(&p);
                                         // The second request adds nothing: each callback is still
                                         // expected once.
                                         w.destroy(&p);
                                         w.step();
                                     },
                                     {"P.disable", "K.disable", "P.destroy", "K.destroy"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, ObjectCreatedInactiveGetsCreationWhenFirstShown) {
    SceneObject* root = world.createObject("Root");
    // Has to precede make(): a recorder added under an active root would be created at once.
    root->setActive(false);
    Recorder* r = make("X", root);
    world.step();
    EXPECT_TRUE(journal.empty());
    root->setActive(true);
    world.step();
    EXPECT_EQ(journal, (Journal{"X.create", "X.enable", "X.start"}));
    // The start and the first update fall in the same frame, so one step after showing gives one
    // update.
    EXPECT_EQ(r->updates, 1);
}

TEST_F(Lifecycle, DestroyDuringPerFramePhaseStopsFurtherCallsThatFrame) {
    Recorder* a = make("A");
    Recorder* b = make("B");
    // Lets both start first, so that B would get an update in the next frame if it were not
    // destroyed.
    world.step();
    journal.clear();
    int bUpdates = 0;  // counted outside B, which is freed at the end of the frame
    b->onUpdateDo = [&](Recorder&) { ++bUpdates; };
    // A was made before B and is updated first, so B's update is still due in this frame when B is
    // destroyed. It has to be skipped.
    a->onUpdateDo = [&](Recorder&) { world.destroy(&b->object()); };
    world.step();
    EXPECT_EQ(bUpdates, 0);
    EXPECT_EQ(journal, (Journal{"B.disable", "B.destroy"}));
    EXPECT_EQ(world.find("B"), nullptr);
}

TEST_F(Lifecycle, DestroyedObjectStaysFindableUntilEndOfFrame) {
    Recorder* a = make("A");
    make("B");
    world.step();
    SceneObject* seenDuringFrame = nullptr;
    a->onUpdateDo = [&](Recorder& self) {
        // Once B is gone the lookup gives null, and the lines below need a live object.
        if (!self.world().find("B")) return;
        self.world().destroy(self.world().find("B"));
        // Asks again after destroy, in the same callback: B must still be found.
        seenDuringFrame = self.world().find("B");
    };
    // A Ref turns false when its object is freed. The raw pointer seenDuringFrame can't show that,
    // so after the step it is compared with null and not followed.
    Ref<SceneObject> refB = world.find("B");
    world.step();
    EXPECT_NE(seenDuringFrame, nullptr);
    EXPECT_FALSE(refB);  // freed at the end of the frame
}

TEST_F(Lifecycle, ObjectMadeInPerFramePhaseStartsNextFrame) {
    Recorder* a = make("A");
    world.step();
    Recorder* made = nullptr;
    a->onUpdateDo = [&](Recorder& self) {
        // One object is enough; without this check the second step would make another M and spoil
        // the count and the last journal entry.
        if (made) return;
        made = self.object().world().createObject("M")->addComponent<Recorder>();
        made->journal = &journal;
    };
    journal.clear();
    world.step();
    // Create and enable run at once, inside A's update. Start and the first update wait for the
    // next frame, so a new object doesn't join the phase that made it.
    EXPECT_EQ(journal, (Journal{"M.create", "M.enable"}));
    EXPECT_EQ(made->updates, 0);
    world.step();
    EXPECT_EQ(journal.back(), "M.start");
    EXPECT_EQ(made->updates, 1);
}

TEST_F(Lifecycle, DisabledComponentGetsNoFrameCallsAndStartsWhenEnabled) {
    SceneObject* o = world.createObject("O");
    auto* r = o->addComponent<Recorder>();
    r->journal = &journal;
    // Adding the component to an active object already ran create and enable, hence the early
    // O.enable in the list below. Disabling it before the first step holds back its start.
    r->setEnabled(false);
    world.step();
    EXPECT_EQ(r->updates, 0);
    r->setEnabled(true);
    world.step();
    // Start appears once, after the second enable, and not in the frame spent disabled.
    EXPECT_EQ(journal, (Journal{"O.create", "O.enable", "O.disable", "O.enable", "O.start"}));
    EXPECT_EQ(r->updates, 1);
}

TEST_F(Lifecycle, SurvivorsKeepThroughSceneLoad) {
    world.scenes().addScene("Empty",
                            std::make_shared<CodeScene>([](World&, std::vector<SceneObject*>&) {}));
    Recorder* keep = make("Keep");
    make("Gone");
    keep->object().dontDestroyOnLoad();
    auto load = world.scenes().loadAsync("Empty");
    // Lower than a real progress value, so the first comparison holds. From then on progress may
    // stand still but not fall.
    float lastProgress = -1;
    while (!load->isDone) {
        EXPECT_GE(load->progress, lastProgress);
        lastProgress = load->progress;
        world.step();
    }
    EXPECT_EQ(load->progress, 1.0f);
    EXPECT_EQ(world.scenes().activeName(), "Empty");
    EXPECT_NE(world.find("Keep"), nullptr);
    EXPECT_EQ(world.find("Gone"), nullptr);
}

// A pending load of A is replaced by a load of B; whoever waits on A (the splash's loading
// bar) must see it end as failed, and B must be the scene in the end.
struct SupersedeCase {
    const char* name;
    std::function<void(World&, Recorder& driver)> replace;
};

class SupersedeTable : public EngineTest, public ::testing::WithParamInterface<SupersedeCase> {};

TEST_P(SupersedeTable, TheOlderLoadEndsFailedAndTheNewerLoads) {
    for (const char* n : {"A", "B"})
        world.scenes().addScene(
            n, std::make_shared<CodeScene>([n](World& w, std::vector<SceneObject*>& roots) {
                roots.push_back(w.createDetached(std::string("In") + n));
            }));
    Recorder* driver = make("Driver");
    // The driver must survive the scene change, as one of the cases starts the second load from
    // its update.
    driver->object().dontDestroyOnLoad();
    auto first = world.scenes().loadAsync("A");
    world.step();  // under way, not done
    ASSERT_FALSE(first->isDone);
    GetParam().replace(world, *driver);
    // The old load has to be finished by the time replace returns. A waiter that polls isDone
    // would otherwise hang on a load nobody continues.
    EXPECT_TRUE(first->isDone);
    EXPECT_TRUE(first->failed);
    // Gives the newer load the frames it needs in the async case; the older one must not recover
    // meanwhile.
    world.runFrames(5);
    EXPECT_TRUE(first->failed);
    EXPECT_EQ(world.scenes().activeName(), "B");
    EXPECT_NE(world.find("InB"), nullptr);
    EXPECT_EQ(world.find("InA"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SupersedeTable,
    ::testing::Values(
        SupersedeCase{"AsyncThenAsync",
                      [](World& w, Recorder&) { EXPECT_FALSE(w.scenes().loadAsync("B")->failed); }},
        SupersedeCase{"AsyncThenNow",
                      [](World& w, Recorder&) { EXPECT_TRUE(w.scenes().loadNow("B")); }},
        SupersedeCase{"AsyncThenNowInsideAFrame",
                      [](World& w, Recorder& driver) {
                          driver.onUpdateDo = [](Recorder& self) {
                              // Cleared first so the load is asked for once and not again in later
                              // frames. This destroys the running lambda's own closure, so the
                              // code after it may use its parameter but nothing captured.
                              self.onUpdateDo = nullptr;
                              EXPECT_TRUE(self.world().scenes().loadNow("B"));
                          };
                          w.step();
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, UnknownSceneFailsWithOneLine) {
    auto load = world.scenes().loadAsync("Nowhere");
    // The failure is known as soon as the call returns, with no step needed. The count of one
    // relies on the fixture clearing the log before the test.
    EXPECT_TRUE(load->failed);
    EXPECT_EQ(tr::log().count("no scene named 'Nowhere'"), 1);
}

// A scene whose build fails after making its roots: what it built is thrown away.
class FailingScene : public SceneSource {
  public:
    explicit FailingScene(std::function<void(World&, std::vector<SceneObject*>&)> fill)
        : fill_(std::move(fill)) {}
    // Leaves what fill_ made in roots and reports failure without discarding it; cleaning up falls
    // to whoever called build.
    bool build(World& w, std::vector<SceneObject*>& roots) const override {
        fill_(w, roots);
        return false;
    }

  private:
    std::function<void(World&, std::vector<SceneObject*>&)> fill_;
};

// A template whose build fails half way, like a content template with a bad field.
class FailingTemplate : public Template {
  public:
    // The journal is held by reference, so it must outlive the template.
    explicit FailingTemplate(Journal& journal) : Template("Broken"), journal_(journal) {}
    SceneObject* build(World& w) const override {
        SceneObject* root = w.createDetached("Gone");
        auto* r = root->addComponent<Recorder>();
        r->journal = &journal_;
        r->invoke("Ping", 0.1f);
        // Unlike the failing scene, a template has no list to hand its objects back in, so it
        // discards its half-built tree itself before returning null. The delayed call from the
        // line above is still pending at that moment.
        w.discardBuilt(*root);
        return nullptr;
    }

  private:
    Journal& journal_;
};

// A component named "Gone" that never was active leaves the world by one of its ways out. It
// gets no callback, its pending call never fires, and the component made before it (the
// world's first) keeps its per-frame calls.
struct ExitCase {
    const char* name;
    bool firstComponent;  // a live component made before the one that goes
    std::function<void(World&, Journal&)> sendAway;
};

class ComponentExitTable : public EngineTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ComponentExitTable, LeavesNothingBehind) {
    Recorder* first = GetParam().firstComponent ? make("First") : nullptr;
    // First starts and gets its first update here, before anything is sent away.
    world.step();
    GetParam().sendAway(world, journal);
    // Far longer than the 0.1 s delay of the pending call, so a call that outlived its component
    // would show up in the journal.
    world.runSeconds(1.0);
    if (first) {
        // First has existed since before the first frame, so its updates must equal the number of
        // frames. A frame lost when the other component was unhooked would make it fall behind.
        EXPECT_EQ(static_cast<uint64_t>(first->updates), world.time().frameCount);
    }
    // rfind with position 0 can match at the start of the line alone, so this tests for the prefix
    // "Gone.".
    for (const auto& line : journal) EXPECT_NE(line.rfind("Gone.", 0), 0u) << line;
}

// The object passed in must be hidden or detached. On an active one create and enable would run
// here and put "Gone." lines in the journal.
Recorder* goneRecorder(SceneObject& o, Journal& journal) {
    auto* r = o.addComponent<Recorder>();
    r->journal = &journal;
    r->invoke("Ping", 0.1f);
    return r;
}

SceneObject* hiddenObject(World& w) {
    SceneObject* o = w.createObject("Gone");
    // Hidden before a component is added, so the component never becomes active.
    o->setActive(false);
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentExitTable,
    ::testing::Values(
        ExitCase{"DestroyComponentOfObjectNeverActive", true,
                 [](World& w, Journal& j) { w.destroy(goneRecorder(*hiddenObject(w), j)); }},
        ExitCase{"DestroyComponentOfObjectNeverActiveInEmptyWorld", false,
                 [](World& w, Journal& j) { w.destroy(goneRecorder(*hiddenObject(w), j)); }},
        ExitCase{"DestroyObjectNeverActive", true,
                 [](World& w, Journal& j) {
                     SceneObject* o = hiddenObject(w);
                     goneRecorder(*o, j);
                     // Destroys the object with the component still on it, so the component and
                     // its pending call have to go along.
                     w.destroy(o);
                 }},
        ExitCase{"DestroyComponentInBuildThenActivate", true,
                 [](World& w, Journal& j) {
                     SceneObject* root = w.createDetached("Gone");
                     w.destroy(goneRecorder(*root, j));
                     // The component was destroyed while the tree was still detached; activating
                     // the rest must not bring it to life.
                     w.activateBuilt(*root);
                 }},
        ExitCase{"DestroyComponentInBuildThenDiscard", true,
                 [](World& w, Journal& j) {
                     SceneObject* root = w.createDetached("Gone");
                     w.destroy(goneRecorder(*root, j));
                     // Here the component is already marked to go when its whole tree is thrown
                     // away, so two ways out meet on one component.
                     w.discardBuilt(*root);
                 }},
        ExitCase{"DiscardBuildWithPendingCall", true,
                 [](World& w, Journal& j) {
                     SceneObject* root = w.createDetached("Gone");
                     // A child with a pending call of its own, to show that discarding the root
                     // cleans up the whole tree beneath it.
                     goneRecorder(*w.createDetached("Gone", root), j);
                     goneRecorder(*root, j);
                     w.discardBuilt(*root);
                 }},
        ExitCase{"FailedTemplateBuildWithPendingCall", true,
                 [](World& w, Journal& j) {
                     FailingTemplate broken(j);
                     // A failed build comes back as a null instance.
                     EXPECT_EQ(w.instantiate(broken), nullptr);
                 }},
        ExitCase{"FailedSceneBuildWithPendingCall", true,
                 [](World& w, Journal& j) {
                     w.scenes().addScene("Broken",
                                         std::make_shared<FailingScene>(
                                             [&j](World& w2, std::vector<SceneObject*>& roots) {
                                                 // The root goes into the list and is not discarded
                                                 // here, which leaves the failed load to throw it
                                                 // away along with its pending call.
                                                 SceneObject* root = w2.createDetached("Gone");
                                                 goneRecorder(*root, j);
                                                 roots.push_back(root);
                                             }));
                     EXPECT_FALSE(w.scenes().loadNow("Broken"));
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Children of one parent destroyed in one frame leave its child list together; the others
// keep their order, and each destroyed child hears its callbacks once.
class DestroyHook : public Component {
  public:
    std::function<void()> onDestroyDo;
    void onDestroy() override {
        if (onDestroyDo) onDestroyDo();
    }
};

struct ChildDestroyCase {
    const char* name;
    std::vector<int> destroyed;     // children C0..C5 destroyed in this order
    int destroyedInDestroyOf = -1;  // with this child's onDestroy destroying the next one
    // The child that the hook destroys. It goes together with destroyedInDestroyOf: set both or
    // leave both at -1, as the test uses this as an index whenever the other is set.
    int thenToo = -1;
    bool parentToo = false;  // the parent is destroyed after them, in the same frame
    // The children left in the parent's list, in order. When the parent goes too, they are the
    // ones it takes with it.
    std::vector<int> survivors;
};

class ChildDestroyTable : public EngineTest,
                          public ::testing::WithParamInterface<ChildDestroyCase> {};

TEST_P(ChildDestroyTable, SurvivorsKeepTheirOrder) {
    const ChildDestroyCase& c = GetParam();
    SceneObject* parent = world.createObject("P");
    std::vector<SceneObject*> kids;
    for (int i = 0; i < 6; ++i) kids.push_back(&make("C" + std::to_string(i), parent)->object());
    world.step();
    // From here on the journal holds just the effects of the destroying.
    journal.clear();
    if (c.destroyedInDestroyOf >= 0) {
        auto* hook = kids[static_cast<size_t>(c.destroyedInDestroyOf)]->addComponent<DestroyHook>();
        SceneObject* next = kids[static_cast<size_t>(c.thenToo)];
        // Runs while the world is already removing destroyed objects, so a further child is added
        // to the work in the middle of it, and has to go within the same step.
        hook->onDestroyDo = [this, next] { world.destroy(next); };
    }
    for (int i : c.destroyed) world.destroy(kids[static_cast<size_t>(i)]);
    // Needed to see whether the parent was freed, because the raw pointer would tell nothing.
    Ref<SceneObject> keep = parent;
    if (c.parentToo) world.destroy(parent);
    world.step();

    // Builds the order in which the children should be disabled: those destroyed directly, then
    // the one destroyed by the hook, then those that go with the parent. For {3, 1} with the
    // parent this gives 3, 1, 0, 2, 4, 5; for {1} with the hook on C1 it gives 1, 4.
    std::vector<int> goneOrder = c.destroyed;
    if (c.thenToo >= 0) goneOrder.push_back(c.thenToo);
    if (c.parentToo)
        for (int i : c.survivors) goneOrder.push_back(i);
    Journal expected;
    for (int i : goneOrder) expected.push_back("C" + std::to_string(i) + ".disable");
    Journal got;  // each child's disable once, in the order they went
    // The parent has no recorder, so the lines kept here belong to children. A child disabled
    // twice would appear twice and fail the comparison.
    for (const auto& line : journal)
        if (line.ends_with(".disable")) got.push_back(line);
    EXPECT_EQ(got, expected);
    if (c.parentToo) {
        EXPECT_FALSE(keep);
        // The parent is freed by now, so its child list below must not be read.
        return;
    }
    std::vector<std::string> names;
    for (SceneObject* ch : parent->children()) names.push_back(ch->name());
    std::vector<std::string> want;
    for (int i : c.survivors) want.push_back("C" + std::to_string(i));
    EXPECT_EQ(names, want);
}

// The rows give name, destroyed, destroyedInDestroyOf, thenToo, parentToo and survivors, in that
// order. The first and last child are destroyed in reverse, 5 before 0, so the order of requests
// differs from the order in the child list.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChildDestroyTable,
    ::testing::Values(ChildDestroyCase{"OneInTheMiddle", {2}, -1, -1, false, {0, 1, 3, 4, 5}},
                      ChildDestroyCase{"FirstAndLast", {5, 0}, -1, -1, false, {1, 2, 3, 4}},
                      ChildDestroyCase{"EveryOther", {1, 3, 5}, -1, -1, false, {0, 2, 4}},
                      ChildDestroyCase{"All", {0, 1, 2, 3, 4, 5}, -1, -1, false, {}},
                      ChildDestroyCase{
                          "OneDestroysASiblingAsItGoes", {1}, 1, 4, false, {0, 2, 3, 5}},
                      ChildDestroyCase{"SomeThenTheParent", {3, 1}, -1, -1, true, {0, 2, 4, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, FindSeesActiveObjectsOnlyChildLookupSeesAll) {
    SceneObject* root = world.createObject("Root");
    SceneObject* a = world.createObject("A", root);
    SceneObject* b = world.createObject("B", root);
    b->setTag("Horse");
    a->setActive(false);
    // A exists but is inactive, which is enough for find to pass it over.
    EXPECT_EQ(world.find("A"), nullptr);
    EXPECT_EQ(root->findChild("A"), a);
    // Hidden A keeps index 0, so B stays at 1; hiding a child doesn't shift its siblings.
    EXPECT_EQ(root->child(1), b);
    // An index one past the end gives null.
    EXPECT_EQ(root->child(2), nullptr);
    EXPECT_EQ(world.findWithTag("Horse"), b);
    b->setActive(false);
    EXPECT_EQ(world.findWithTag("Horse"), nullptr);
    // The second argument makes the path lookup include inactive objects, the way to reach from
    // the top what find hides.
    EXPECT_EQ(world.findPath("/Root/A", true), a);
}

}  // namespace
}  // namespace tr::test
