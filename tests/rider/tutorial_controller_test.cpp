// The Training tutorial's step sequencer in a small gameplay scene: the start in the tutorial
// level and in any other, the steps that count only in the tutorial level, the once-only jump
// step and the two flags, the level manager's calls through its links, and the rider's death.

#include "rider/tutorial_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "level/game_controller.h"
#include "level/level_links.h"
#include "level/level_manager.h"
#include "level/level_types.h"
#include "platform/kernel/template.h"
#include "platform/packages/package_types.h"
#include "platform/physics/physics_types.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/store/key_value_store.h"
#include "rider_fixture.h"

namespace tr::game::test {
namespace {

// TutorialTest derives from the plain gtest base and not from RiderTest, so it doesn't inherit
// that fixture's frame length and needs its own.
constexpr double kFrame = 1.0 / 60.0;

// Holds the world by pointer, unlike RiderTest, because start() replaces the whole scene, often
// several times within one test. Pointers such as `tutorial`, `gc` and `marker` are valid only
// until the next start().
class TutorialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerPlatformTypes(registry());
        registerPhysicsTypes(registry());
        registerPackageTypes(registry());
        registerLevelTypes(registry());
        registerRiderTypes(registry());
        // Event lists reach the marker by operation name, so "mark" has to be registered before a
        // list made by says() runs.
        registry().type<Marker>("RiderTestMarker").base<Component>().op("mark", &Marker::mark);
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        store = KeyValueStore::openInMemory();
        PlayerPrefsManager::useStore(store.get());
        analyticsSdk().reset();
    }
    void TearDown() override {
        // The world goes first, so its components are torn down while the statics and the store
        // are still in place. The store is then detached from the preferences before the fixture's
        // own member frees it.
        world.reset();
        resetStatics();
        PlayerPrefsManager::useStore(nullptr);
        analyticsSdk().reset();
        tr::log().setEchoToStderr(true);
    }
    // These statics outlive a World. Without the reset, a new scene could meet the previous one's
    // singletons, links or game-over flag.
    static void resetStatics() {
        Constants::reset();
        GameController::resetInstance();
        LevelManager::resetInstance();
        TutorialController::resetInstance();
        LevelLinks::reset();
    }

    // A fresh gameplay scene whose Training level has `levelNumber`, and its first frame: the
    // game controller builds the level, then the tutorial controller starts.
    void start(int levelNumber) {
        world.reset();
        resetStatics();
        tr::log().clear();
        marks.clear();
        world = std::make_unique<World>();
        World& w = *world;
        // Returns a raw pointer that is used after the lambda's own shared_ptr is gone, so it
        // relies on the world to hold the template.
        auto add = [&](std::shared_ptr<CodeTemplate> t) {
            w.addTemplate(t);
            return t.get();
        };
        // The marker has to exist before says() is first called, since each list stores a
        // reference to the marker's object.
        marker = w.createObject("Marker")->addComponent<Marker>();
        marker->marks = &marks;
        w.createObject("MessageBox")->setTag("MessageSystem");

        const Template* rider = add(std::make_shared<CodeTemplate>("Rider", [](SceneObject&) {}));
        // The builder runs later, when the game controller makes the level, so it captures the
        // level number by value. The lists it fills through says() use the marker created above.
        const Template* level = add(
            std::make_shared<CodeTemplate>("TrainingLevel", [this, levelNumber](SceneObject& root) {
                auto* m = root.addComponent<LevelManager>();
                m->levelNumber = levelNumber;
                m->riderPos = root.world().createDetached("RiderStart", &root);
                m->horsePos = root.world().createDetached("HorseStart", &root);
                SceneObject* first = root.world().createDetached("FirstCheckPoint", &root);
                // Starts switched off so that the jump step's switching it on can be observed.
                first->setActive(false);
                m->firstCheckPointOfTutorial = first;
                m->eventForDefenseTutorial = says("defence ai");
            }));
        const Template* failed =
            add(std::make_shared<CodeTemplate>("GameOverMenu", [](SceneObject&) {}));

        SceneObject* horse = w.createObject("Horse");
        // Built detached and activated only after its fields are set, so the controller doesn't
        // come alive without its horse, rider and level templates.
        SceneObject* root = w.createDetached("GameController");
        auto* g = root->addComponent<GameController>();
        g->Horse = horse;
        g->Players = {rider};
        g->TrainingLevelsPrefabs = {level};
        g->GameOverMenuPrefab = failed;
        w.activateBuilt(*root);

        // Every list is assigned before the step below, because the controller runs one of its
        // start lists in its first frame and would otherwise find it empty.
        tutorial = w.createObject("TutorialController")->addComponent<TutorialController>();
        TutorialController& t = *tutorial;
        t.eventsToCallAfterSkipLevelIntro = says("after intro");
        t.eventsToCallAtStartIfNotTutorialLevel = says("start, not tutorial");
        t.eventsToCallAtStart = says("start");
        t.cameraMoveEvent = says("camera");
        t.playerMoveEvent = says("on foot");
        t.playerActionButtonsEvent = says("action");
        t.playerDefenseTutorialEvent = says("defence");
        t.playerTargetLockTutorialEvent = says("target lock");
        t.playerChangeWeaponTutorialEvent = says("weapons");
        t.mountOnHorseEvent = says("mount");
        t.horseMoveEvent = says("riding");
        t.horseJumpEvent = says("jump");
        t.horseSprintEvent = says("sprint");
        t.equipItemEvent = says("equip");
        t.hideItemEvent = says("hide item");
        w.step();
        gc = GameController::instance.get();
        ASSERT_NE(gc, nullptr);
        // If the level was not built, the logged errors become the failure message. These fatal
        // asserts leave only start(), not the test that called it.
        ASSERT_NE(LevelManager::instance.get(), nullptr) << errors();
        ASSERT_EQ(LevelManager::instance->levelNumber, levelNumber);
    }

    EventList says(const std::string& what) {
        EventList list;
        list.add(&marker->object(), "mark", what);
        return list;
    }
    // Calls a registered operation of the controller by name, as scene wiring does.
    void call(const std::string& op, Value arg = {}) {
        // Fails when no operation is registered under that name, so a broken registration shows up
        // here and not as a step that silently never ran.
        ASSERT_TRUE(callOperation(tutorial->object(), "TutorialController", op, arg, "test"));
    }
    double now() const { return world->time().time; }
    void run(double seconds) { world->runSeconds(seconds); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& m : marks) out.push_back(m.first);
        return out;
    }
    std::vector<double> timesOf(const std::string& what) const {
        std::vector<double> out;
        for (const auto& m : marks)
            if (m.first == what) out.push_back(m.second);
        return out;
    }
    // `what` ran exactly once, `after` seconds after `from` (to the frame).
    void ranOnceAfter(const std::string& what, double from, double after) const {
        const auto times = timesOf(what);
        // The count is asserted first, since times[0] is read next and an empty list has no such
        // element. A repeated run fails here too, even if its first time was right.
        ASSERT_EQ(times.size(), 1u) << what;
        EXPECT_NEAR(times[0] - from, after, kFrame + 1e-6) << what;
    }
    // Joins the error lines into one text, so comparing it with "" prints the actual messages when
    // a test fails.
    std::string errors() const {
        std::string out;
        for (const auto& l : tr::log().lines())
            if (l.level == LogLevel::Error) out += l.text + "\n";
        return out;
    }
    SceneObject* firstCheckPoint() const {
        return LevelManager::instance->firstCheckPointOfTutorial.get();
    }

    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<World> world;
    Marks marks;
    Marker* marker = nullptr;
    TutorialController* tutorial = nullptr;
    GameController* gc = nullptr;
};

TEST_F(TutorialTest, TheStartListAndTheCameraStepDependOnTheLevel) {
    struct Case {
        int levelNumber;
        std::vector<std::string> atStart;
        bool cameraStep;  // 4 s after the start
    };
    // Level 0 is the tutorial level and 5 stands for any other. Exactly one of the two start lists
    // is expected in each.
    for (const Case& c : {Case{0, {"start"}, true}, Case{5, {"start, not tutorial"}, false}}) {
        SCOPED_TRACE(c.levelNumber);
        start(c.levelNumber);
        // Read after start() has already run the first frame. The camera step was scheduled during
        // that frame, which is why the check below counts its 4 s from one frame earlier.
        const double started = now();
        EXPECT_EQ(names(), c.atStart);
        EXPECT_EQ(TutorialController::instance.get(), tutorial);
        run(3.9);
        EXPECT_TRUE(timesOf("camera").empty()) << "not before 4 s";
        run(2);
        if (c.cameraStep)
            ranOnceAfter("camera", started - kFrame, 4);  // scheduled in the first frame
        else
            EXPECT_TRUE(timesOf("camera").empty());
        EXPECT_EQ(errors(), "");
    }
}

// Every delayed step, asked for by name as the scene does, with a delay of 1.5 s.
TEST_F(TutorialTest, DelayedStepsRunAfterTheirDelayInTheTutorialLevelOnly) {
    struct Case {
        const char* op;
        const char* list;
    };
    const Case cases[] = {
        {"showPlayerMoveTutorial", "on foot"},
        {"showplayerActionButtonsTutorial", "action"},
        {"showplayerDefenseButtonsTutorial", "defence"},
        {"showTargetLockTutorial", "target lock"},
        {"showChangeWeaponTutorial", "weapons"},
        {"showMountOnHorseTutorial", "mount"},
        {"showHorseMoveTutorial", "riding"},
        {"showHorseJumpTutorial", "jump"},
        {"showHorseSprintTutorial", "sprint"},
    };
    for (int levelNumber : {0, 5}) {
        // One scene serves all nine steps of a level. Each takes 1.6 s, so the camera step due at
        // 4 s fires during the third; it marks its own name and doesn't disturb the checks on
        // c.list.
        start(levelNumber);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.op) + " in level " + std::to_string(levelNumber));
            marks.clear();
            const double asked = now();
            call(c.op, 1.5f);
            // The two runs bracket the delay: at 1.4 s the step must still be waiting, and at 1.6
            // s the 1.5 s are over.
            run(1.4);
            EXPECT_TRUE(timesOf(c.list).empty()) << "not before its delay";
            run(0.2);
            if (levelNumber == 0)
                ranOnceAfter(c.list, asked, 1.5);
            else
                EXPECT_TRUE(timesOf(c.list).empty()) << "ignored outside the tutorial level";
        }
        run(5);  // the camera step has come and gone
        EXPECT_EQ(errors(), "");
    }
}

TEST_F(TutorialTest, StepsWithoutALevelTestRunInAnyLevel) {
    for (int levelNumber : {0, 5}) {
        SCOPED_TRACE(levelNumber);
        start(levelNumber);
        marks.clear();
        call("showCameraMoveTutorial");
        // No time has run since the start, so this mark can't come from the camera step scheduled
        // for 4 s. It comes from the direct call, also in level 5.
        EXPECT_EQ(names(), std::vector<std::string>{"camera"}) << "at once";
        call("enableDefenseAi");
        // This list belongs to the level manager and is filled in the level template, so the mark
        // proves the controller reached across to the current level.
        EXPECT_EQ(timesOf("defence ai").size(), 1u) << "the level's defence list";
    }
}

TEST_F(TutorialTest, TheItemStepShowsOrHidesAtOnce) {
    struct Case {
        int levelNumber, val;
        std::vector<std::string> ran;
    };
    // A val of 1 or 3 equips and 0 hides. In level 5 neither list runs, whatever the value.
    const Case cases[] = {
        {0, 1, {"equip"}}, {0, 3, {"equip"}}, {0, 0, {"hide item"}}, {5, 1, {}}, {5, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.levelNumber) + ", val " + std::to_string(c.val));
        start(c.levelNumber);
        marks.clear();
        call("showEquipItemTutorial", c.val);
        // Compared without running a frame, so the list has to run within the call. The whole list
        // of names is checked, so a run of the opposite list would also fail.
        EXPECT_EQ(names(), c.ran);
    }
}

TEST_F(TutorialTest, TheJumpStepIsScheduledOnceAndSwitchesOnTheFirstCheckpoint) {
    start(0);
    const double first = now();
    tutorial->showHorseJumpTutorial(2);
    run(0.5);
    // Asked again while the first is pending. At 1.9 s nothing may have happened yet; the first
    // request is due at 2 s, and a second schedule would add another mark at 2.5 s, inside the 4.9
    // s run in total.
    tutorial->showHorseJumpTutorial(2);
    run(1.4);
    EXPECT_FALSE(firstCheckPoint()->activeSelf()) << "not before the step";
    run(3);
    ranOnceAfter("jump", first, 2);
    EXPECT_TRUE(firstCheckPoint()->activeSelf());
    EXPECT_TRUE(tutorial->showHorseMvTuto);
}

TEST_F(TutorialTest, TheMountAndRidingStepsAreSkippedOnceTheirFlagIsSet) {
    struct Case {
        const char* disable;
        const char* show;
        const char* list;
    };
    const Case cases[] = {
        {"disableMountOnHorseBoolean", "showMountOnHorseTutorial", "mount"},
        {"disableHorseMoveBoolean", "showHorseMoveTutorial", "riding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show);
        // A fresh scene for each case, so a flag set for one step can't be what suppresses the
        // other.
        start(0);
        call(c.disable);
        call(c.show, 1.0f);
        // Three seconds is well past the 1 s delay, so an absent mark means the step was skipped
        // and not merely late.
        run(3);
        EXPECT_TRUE(timesOf(c.list).empty());
    }
    // `tutorial` is now the controller of the last case, the one whose riding flag was set.
    EXPECT_TRUE(tutorial->isHorseMoveCalled);
}

TEST_F(TutorialTest, TheLevelManagersCallsReachTheSteps) {
    struct Case {
        const char* what;
        std::function<void(LevelManager&)> ask;
        const char* list;
        double after;  // seconds
    };
    // The level manager's methods take no delay, so `after` records the one each request ends up
    // with: 1.5 s for the weapons, 0.1 s for the sprint and none for the rest.
    const Case cases[] = {
        {"showChangeWeaponTutorial", [](LevelManager& m) { m.showChangeWeaponTutorial(); },
         "weapons", 1.5},
        {"showSprintTutorial", [](LevelManager& m) { m.showSprintTutorial(); }, "sprint", 0.1},
        {"showDefenseTutorial", [](LevelManager& m) { m.showDefenseTutorial(); }, "defence", 0},
        {"equipItemTutorial(1)", [](LevelManager& m) { m.equipItemTutorial(1); }, "equip", 0},
        {"equipItemTutorial(0)", [](LevelManager& m) { m.equipItemTutorial(0); }, "hide item", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(0);
        marks.clear();
        const double asked = now();
        c.ask(*LevelManager::instance);
        // The extra 0.1 s is six frames, more than the one frame of tolerance, so a step that is
        // slightly late is still recorded and then judged by its time.
        run(c.after + 0.1);
        ranOnceAfter(c.list, asked, c.after);
    }
}

TEST_F(TutorialTest, TheDefenceStepIsOfferedAgainOnlyAfterTheDefenceAi) {
    start(0);
    LevelManager& level = *LevelManager::instance;
    level.showDefenseTutorial();
    level.showDefenseTutorial();
    run(0.1);
    EXPECT_EQ(timesOf("defence").size(), 1u) << "the second offer is ignored";
    // Running the defence AI is what reopens the offer: the same call that was ignored a moment
    // ago now brings the count from 1 to 2.
    tutorial->enableDefenseAi();
    EXPECT_EQ(timesOf("defence ai").size(), 1u);
    level.showDefenseTutorial();
    run(0.1);
    EXPECT_EQ(timesOf("defence").size(), 2u);
}

TEST_F(TutorialTest, AnIntroSkippedOutsideTheTutorialLevelRunsTheAfterIntroList) {
    for (int levelNumber : {0, 6}) {
        SCOPED_TRACE(levelNumber);
        start(levelNumber);
        marks.clear();
        // No frame runs before the count is read, so the after-intro list has to run inside
        // skipButton(), through the link the tutorial controller installed.
        LevelManager::instance->skipButton();
        EXPECT_EQ(timesOf("after intro").size(), levelNumber == 0 ? 0u : 1u);
    }
}

TEST_F(TutorialTest, TheRidersDeathEndsTheGameAfterTheDelayInAnyLevel) {
    for (int levelNumber : {0, 5}) {
        SCOPED_TRACE(levelNumber);
        start(levelNumber);
        call("playerDead", 3.0f);
        // The game must still be on at 2.9 s and over at 3.1 s, on either side of the 3 s delay.
        // The stopped clock and the flag don't carry into the next level number, because start()
        // makes a new world and resets the constants.
        run(2.9);
        EXPECT_FALSE(Constants::isGameOver);
        run(0.2);
        EXPECT_TRUE(Constants::isGameOver);
        EXPECT_FLOAT_EQ(world->time().timeScale, 0) << "the game controller's game over";
        EXPECT_NE(world->find("GameOverMenu"), nullptr);
        EXPECT_EQ(errors(), "");
    }
}

TEST_F(TutorialTest, TheLinksAreTheLivingControllersAndAreClearedOnlyByTheirOwner) {
    start(0);
    ASSERT_TRUE(LevelLinks::tutorialEquipItem);
    ASSERT_TRUE(LevelLinks::tutorialAfterLevelIntro);

    // A second controller takes the links over; the first going leaves them alone.
    TutorialController* second =
        world->createObject("SecondTutorial")->addComponent<TutorialController>();
    second->equipItemEvent = says("second equip");
    // The destroy takes effect in the step that follows. By then the links belong to the second
    // controller, so the first one's teardown must recognise that they are no longer its own.
    world->destroy(&tutorial->object());
    world->step();
    ASSERT_TRUE(LevelLinks::tutorialEquipItem);
    // Calling the link directly shows whose it is: a link still bound to the first controller
    // could not mark "second equip".
    LevelLinks::tutorialEquipItem(1);
    EXPECT_EQ(timesOf("second equip").size(), 1u);
    EXPECT_TRUE(timesOf("equip").empty());

    // Now the owner itself goes, and the five links checked below must be empty so that the level
    // manager can't call into a destroyed controller.
    world->destroy(&second->object());
    world->step();
    for (bool installed :
         {bool(LevelLinks::tutorialAfterLevelIntro), bool(LevelLinks::tutorialDefenseButtons),
          bool(LevelLinks::tutorialChangeWeapon), bool(LevelLinks::tutorialHorseSprint),
          bool(LevelLinks::tutorialEquipItem)})
        EXPECT_FALSE(installed);
    LevelManager::instance->equipItemTutorial(1);  // an empty link does nothing
}

}  // namespace
}  // namespace tr::game::test
