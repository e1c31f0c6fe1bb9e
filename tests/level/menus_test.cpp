// The in-level menus, the new-mode panels and the rider's hooks.

#include "level_fixture.h"

namespace tr::game::test {
namespace {

// Drives the level's menus, new-mode panels and rider by calling their handlers directly, then
// checks scene objects, time scale, listener state, sounds and Constants. A test starts a run,
// makes gc open a menu, finds that menu by name and calls its handler. Handlers that change scene
// only request the load, so a few frames must run before the new scene is inspected. After such a
// load, gc still points at the old controller and has to be read again from
// GameController::instance.
class MenusTest : public LevelTest {
  protected:
    // Null both when no object has the name and when the object has no SubMenuHandler.
    SubMenuHandler* menu(const char* name) {
        SceneObject* m = world.find(name);
        return m ? m->getComponent<SubMenuHandler>() : nullptr;
    }
    // Looked up on each call, so after a scene load it reads the camera of the new scene.
    AudioListener* listener() const {
        return find("/CameraRig/Pivot/Camera")->getComponent<AudioListener>();
    }
};

TEST_F(MenusTest, ResumeClosesThePauseMenuAndPlaysOn) {
    startRun(1, 0);
    // The listener starts off here so that finding it on later proves that Resume() switched it
    // on.
    gc->disablePlayeCameraAudioListener();
    gc->PauseGame();
    ASSERT_NE(menu("PauseMenu"), nullptr);
    // Ten seconds is far longer than the 0.2 s run below, so an empty box cannot come from the
    // message's own countdown.
    MessageSyatem::instance->showMessage("paused", 10);
    menu("PauseMenu")->Resume();
    world.step();
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_EQ(count("PauseMenu"), 0);
    EXPECT_TRUE(listener()->enabled());
    run(0.2);
    EXPECT_EQ(message(), "") << "the message box is cleared";
}

TEST_F(MenusTest, RestartFromThePauseMenuStartsTheLevelAtNormalSpeed) {
    startRun(1, 3);
    gc->PauseGame();
    menu("PauseMenu")->Restart();
    EXPECT_EQ(count("Loading"), 1);
    world.step();
    EXPECT_EQ(count("PauseMenu"), 0);
    world.runFrames(4);
    // The reloaded scene publishes its own controller. The old gc serves only for the comparison
    // from here on.
    GameController* fresh = GameController::instance.get();
    ASSERT_NE(fresh, gc);
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_EQ(Constants::CurrentLevel, 3);
    EXPECT_EQ(count("Loading"), 0) << "the loading screen goes with the old scene";
    EXPECT_FALSE(Constants::isGameOver);
}

TEST_F(MenusTest, NextLevelAndMainMenuFromTheEndMenus) {
    startRun(1, 3);
    gc->LevelClear(0);
    // Off before NextLevel() and on right after it, before any frame runs. The MainMenu() half
    // below sets up the same state and expects the opposite.
    gc->disablePlayeCameraAudioListener();
    menu("LevelClearedMenu")->NextLevel();
    EXPECT_TRUE(listener()->enabled());
    world.runFrames(4);
    EXPECT_EQ(Constants::CurrentLevel, 4);
    EXPECT_EQ(LevelManager::instance->object().name(), "Level_1_4");

    // The load replaced the controller, so GameOver() must go to the new one.
    gc = GameController::instance.get();
    gc->GameOver();
    gc->disablePlayeCameraAudioListener();
    menu("GameOverMenu")->MainMenu();
    EXPECT_FALSE(listener()->enabled()) << "the way to the main menu leaves the listener off";
    EXPECT_EQ(world.time().timeScale, 1);
    world.runFrames(4);
    EXPECT_EQ(world.scenes().activeName(), "MainMenu");
}

TEST_F(MenusTest, ANewModePanelPlaysThatModesFirstLevelWhileTimeIsStopped) {
    const struct {
        void (UnlockedPanelController::*button)();
        int mode;
    } cases[] = {
        {&UnlockedPanelController::playFirstLevelOfRidingMode, 1},
        {&UnlockedPanelController::playFirstLevelOfShootingMode, 2},
        {&UnlockedPanelController::playFirstLevelOfRacingMode, 4},
        {&UnlockedPanelController::playFirstLevelOfBountyMode, 5},
    };
    for (const auto& c : cases) {
        // Both keys are written on each pass, so a clear in an earlier pass cannot decide whether
        // this one gets its panel.
        store->setInt("UnlockedSimulationLevels", 3);
        store->setInt("getUnlockedSimulationLevels", 0);
        startRun(1, 3);
        gc->LevelClear(0);
        // Time must be stopped at this point, or the check for a time scale of 1 after the load
        // would prove nothing.
        ASSERT_EQ(world.time().timeScale, 0);
        auto* panel = world.find("ShootingUnlockedPanel")->getComponent<UnlockedPanelController>();
        (panel->*c.button)();
        EXPECT_EQ(Constants::ModeNumber, c.mode);
        EXPECT_EQ(Constants::CurrentLevel, 0);
        world.runFrames(4);
        EXPECT_EQ(LevelManager::instance->object().name(),
                  "Level_" + std::to_string(c.mode) + "_0");
        EXPECT_EQ(world.time().timeScale, 1);
    }
}

TEST_F(MenusTest, ClosingAPanelLeavesTheClearedMenu) {
    store->setInt("UnlockedSimulationLevels", 3);
    startRun(1, 3);
    gc->LevelClear(0);
    world.find("ShootingUnlockedPanel")->getComponent<UnlockedPanelController>()->close();
    world.step();
    EXPECT_EQ(count("ShootingUnlockedPanel"), 0);
    EXPECT_EQ(count("LevelClearedMenu"), 1);
    EXPECT_EQ(heard("button"), 1);
}

TEST_F(MenusTest, PanelDiagnosticsOnlyLog) {
    startRun(1, 0);
    SceneObject* panel = world.instantiate(*world.findTemplate("BountyUnlockedPanel"));
    // Despite the method's name the panel outlives the 1.1 s run; the call shows only in the log.
    panel->getComponent<UnlockedPanelController>()->destroyAfterSeconds();
    run(1.1);
    EXPECT_EQ(tr::log().count("d1212"), 1);
    EXPECT_EQ(tr::log().count("Called"), 1);
    EXPECT_EQ(count("BountyUnlockedPanel"), 1) << "the panel stays";
}

// --- the rider's hooks ---

TEST_F(MenusTest, RiderHooks) {
    startRun(1, 0);
    level()->skipButton();
    world.step();
    PlayerController* player = PlayerController::instance.get();
    ASSERT_NE(player, nullptr) << "published before the rider's first frame";
    player->isRidingHorse(true);
    world.step();
    EXPECT_TRUE(player->capsuleCollider->isTrigger) << "mounted, the rider's capsule is a trigger";
    player->isRidingHorse(false);
    EXPECT_FALSE(player->isRiding) << "two events restore the flag, whatever they carry";

    auto* melee = gc->rider->getComponent<RiderController>();
    // With the sword off the right side the strike side is the argument negated: 1 gives -1 and -1
    // gives 1. With it on the right, 1 stays 1.
    player->swordRightSide(false);
    melee->MeleeAttack(1);
    EXPECT_EQ(melee->lastStrikeSide, -1);
    melee->MeleeAttack(-1);
    EXPECT_EQ(melee->lastStrikeSide, 1);
    player->swordRightSide(true);
    melee->MeleeAttack(1);
    EXPECT_EQ(melee->lastStrikeSide, 1);
}

TEST_F(MenusTest, TheRidersDeathFailsTheLevelAfterItsDelay) {
    startRun(1, 0);
    level()->skipButton();
    world.step();
    PlayerController* player = PlayerController::instance.get();
    SceneObject* horse = gc->Horse.get();
    // The rider hangs under the horse first, so a null parent afterwards shows that gameOver()
    // detached it.
    gc->rider->setParent(horse);
    player->eventsToCallAfterDie.add(player->PlayerUI.get(), "SetActive", false);
    player->gameOver(2);
    EXPECT_EQ(gc->rider->parent(), nullptr);
    EXPECT_FALSE(player->PlayerUI->activeSelf());
    // 1.9 s and then 2.1 s in total bracket the delay of 2 passed to gameOver(). The detaching and
    // the die events are checked before any time passes, so they do not wait for it.
    run(1.9);
    EXPECT_EQ(count("GameOverMenu"), 0);
    run(0.2);
    EXPECT_EQ(count("GameOverMenu"), 1);
}

TEST_F(MenusTest, ARidersClearPaysNothing) {
    PlayerPrefsManager::setCash(40);
    startRun(1, 0);
    level()->skipButton();
    world.step();
    PlayerController::instance->levelClear();
    EXPECT_EQ(PlayerPrefsManager::getCash(), 40);
    EXPECT_EQ(count("LevelClearedMenu"), 1);
}

}  // namespace
}  // namespace tr::game::test
