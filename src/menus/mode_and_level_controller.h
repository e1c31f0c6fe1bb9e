#pragma once
// The mode and level selection screen: the mode menu (Training, Simulation, Shooting, Racing,
// Bounty, Free roam) and one level list per level-based mode. It decides from the saved
// progress which modes and levels are open, refuses locked ones with "It is locked.", writes
// the chosen mode and level into Constants and loads the gameplay scene behind a loading
// screen. Its operations are bound to the screen's buttons.
//
// What the scene must hold:
// - a lockable mode button (Simulation, Shooting, Racing, Bounty) has its lock overlay as
//   child 1 and carries a ShineEffect; the overlay being active is what makes the mode locked;
// - a level container's child i is the button of level i; each level button has its unlocked
//   face as child 0 and its lock face as child 1, laid out locked; the unlocked face being active
//   is what makes the level playable. A container needs (highest unlocked value + 1) buttons:
//   5 Training, 12 Simulation, 7 Shooting, 6 Racing, 5 Bounty.
//
// Waits (scaled seconds): mode menu -> level list 0.5; level list -> mode menu 0.6; a level,
// the Training level or Free roam chosen -> gameplay load 0.7; previous screen load 0.8.

#include <string>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/routine.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"

namespace tr::game {

class ModeAndLevelController : public Component {
  public:
    std::string nextSceneName;  // the gameplay scene
    const Template* loadingMenuPrefab = nullptr;
    std::string previousSceneName;  // the character and horse selection
    Ref<SceneObject> ModesMenuObj;
    Ref<SceneObject> TrainingMode;  // never locked; nothing reads it
    Ref<SceneObject> SimulationMode, ShootingMode, RacingMode, BountyMode;
    Ref<SceneObject> TrainingLevelParent, TrainingLevels;
    Ref<SceneObject> SimulationLevelParent, SimulationLevels;
    Ref<SceneObject> ShootingLevelParent, ShootingLevels;
    Ref<SceneObject> RacingLevelParent, RacingLevels;
    Ref<SceneObject> BountyLevelParent, BountyLevels;
    Ref<Animator> FadeAnimator;  // states "fadeIn" and "fadeOut"
    Ref<AudioSource> audiosrc;
    std::string buttonSfx;

    void onStart() override;

    // --- buttons ---
    void showTrainingLevels();
    void showSimulationLevels();
    void showShootingLevels();
    void showRacingLevels();
    void showBountyLevels();
    void LevelButton(int MyLvlNo);
    void playTrainingLevel();
    void freeRoamMode();
    void Back();
    void loadPrevScene();

    // --- internal ---
    void disableAllLevelsAndShowModeMenu();
    void disableAllAndShowTrainingLevels();
    void disableAllAndShowSimulationLevels();
    void disableAllAndShowShootingLevels();
    void disableAllAndShowRacingLevels();
    void disableAllAndShowBountyLevels();
    void playButtonSfx();

    // One level-based mode's panel, buttons and lock rule (the table is in the source).
    struct ModeList;

  private:
    // The five level-based modes in menu order: Training, Simulation, Shooting, Racing, Bounty.
    const ModeList& list(int i) const;
    const ModeList* listForMode(int modeNumber) const;
    bool modeLocked(const Ref<SceneObject>& modeButton, const char* what);
    void setModeLock(const Ref<SceneObject>& modeButton, const char* what, bool unlocked);
    void openList(int i);
    void fillList(int i);

    Routine Back1();
    Routine showLevels1(int i);  // showTrainingLevels1 ... showBountyLevels1
    Routine loadNextScene();
    Routine loadPrevScene1();
};

}  // namespace tr::game
