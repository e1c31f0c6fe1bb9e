#pragma once
// TutorialController: the step sequencer of the Training level's hints (moving the camera, on
// foot, the action and defence buttons, target lock, weapons, mounting, riding, jumping,
// sprinting, items). Each step is an event list of the scene; scene wiring and the level
// manager ask for the steps through the show... operations, most of which run their step as a
// delayed call after the given seconds. Those requests count only in the tutorial level (the
// level manager's levelNumber 0) and are ignored in every other level, where the controller
// runs its other start list instead.
//
// While it lives, the controller is what the level manager's tutorial links call.

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"

namespace tr::game {

class TutorialController : public Component {
  public:
    // The controller of the gameplay scene; set when it is created.
    static inline Ref<TutorialController> instance;
    static void resetInstance() { instance.reset(); }

    EventList eventsToCallAfterSkipLevelIntro;  // a non-tutorial level's intro skipped
    EventList eventsToCallAtStartIfNotTutorialLevel;
    EventList eventsToCallAtStart;  // the tutorial level's start
    EventList cameraMoveEvent;
    EventList playerMoveEvent;
    EventList playerActionButtonsEvent;
    EventList playerDefenseTutorialEvent;
    EventList playerTargetLockTutorialEvent;
    EventList playerChangeWeaponTutorialEvent;
    EventList mountOnHorseEvent;
    EventList horseMoveEvent;
    EventList horseJumpEvent;
    EventList horseSprintEvent;
    EventList equipItemEvent;
    EventList hideItemEvent;
    bool isMountCalled = false;      // the mount step is done
    bool isHorseMoveCalled = false;  // the riding step is done
    bool showHorseMvTuto = false;    // the jump step has been scheduled

    // --- the steps; `time` is seconds of scaled time until the step runs ---
    void showCameraMoveTutorial();
    void showPlayerMoveTutorial(float time);
    void playerMoveTutorial();
    void showplayerActionButtonsTutorial(float time);
    void playerActionButtonsTutorial();
    void showplayerDefenseButtonsTutorial(float time);
    void playerDefenseButtonsTutorial();
    void enableDefenseAi();
    void showTargetLockTutorial(float time);
    void playerTargetLockTutorial();
    void showChangeWeaponTutorial(float time);
    void playerChangeWeaponTutorial();
    void showMountOnHorseTutorial(float time);
    void MountOnHorseTutorial();
    void disableMountOnHorseBoolean() { isMountCalled = true; }
    void showHorseMoveTutorial(float time);
    void HorseMoveTutorial();
    void disableHorseMoveBoolean() { isHorseMoveCalled = true; }
    void showHorseJumpTutorial(float time);
    void HorseJumpTutorial();
    void showHorseSprintTutorial(float time);
    void HorseSprintTutorial();
    // An item was equipped (`val` != 0) or put away (0).
    void showEquipItemTutorial(int val);
    // The rider died: the game is over `time` seconds later, in any level.
    void playerDead(float time);
    void gameOver();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

  private:
    bool inTutorialLevel() const;
    void afterSkipLevelIntro() { eventsToCallAfterSkipLevelIntro.invoke(); }
};

}  // namespace tr::game
