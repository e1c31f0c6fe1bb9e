#pragma once
// GameController: the spine of a level run, one in the gameplay scene. When it is created it
// builds the run from the player's choices in Constants: the chosen cowboy as the rider, the
// horse tuned from the saved horse stats, and the level template of the chosen mode and level
// (whose LevelManager registers itself at once). Before the first frame it places rider and
// horse at the level's start points. During the run it offers the shared services the level
// scripts and the AI call (sounds, the race countdown and lap label, the level timer, random
// destinations, item drops, cash), and it is the one place where a run ends: GameOver (failed)
// and LevelClear (cleared) stop time, show the end menu, update progress, report to analytics
// and ask for an interstitial. The end menus lead back here to restart, go on to the next
// level or leave for the main menu.
//
// The horse's health and death, the call-horse button, the camera views and the aim toggle
// are in game_controller_horse.cpp.
//
// A run that cannot be built from the choices (a level index or cowboy index outside the
// lists, a missing level template or LevelManager, a free-roam level without spawn points)
// is refused: one error line, no level, and before the first frame time stops behind the
// level-failed menu.

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/template.h"
#include "platform/ui.h"

namespace tr::game {

class LevelManager;

class GameController : public Component {
  public:
    // The controller of the gameplay scene; set when it is created.
    static inline Ref<GameController> instance;
    static void resetInstance() { instance.reset(); }

    // --- content ---
    Ref<SceneObject> waypointArea;                  // handed to the civilians of the bounty levels
    std::string stateID = "Death";                  // the horse state entered when the horse dies
    Ref<SceneObject> CallButton;                    // the call-horse button
    Ref<Text> LvlText;                              // level label
    const Template* MessageSystemPrefab = nullptr;  // made when no message box exists
    std::vector<const Template*> TrainingLevelsPrefabs;  // only the first is ever built
    std::vector<const Template*> SimulationLevelsPrefabs;
    std::vector<const Template*> ShootingLevelsPrefabs;
    const Template* FreeModeLevelPrefab = nullptr;
    std::vector<const Template*> RacingLevelsPrefabs;
    std::vector<const Template*> BountyLevelsPrefabs;
    std::vector<Ref<SceneObject>> AiGoals;  // destinations handed to computer characters
    // HUD and gameplay objects hidden while an intro plays and shown after it.
    std::vector<Ref<SceneObject>> ThingsToEnableAfterSkip;
    int MaxDifferenceOfAgentFromPlayer = 2;  // reach distance of the criminals, metres
    // The player camera rig; the first child of its first child carries the camera's audio
    // source and audio listener.
    Ref<SceneObject> playerCamersObj;
    const Template* GamePausedMenuPrefab = nullptr;
    const Template* GameOverMenuPrefab = nullptr;
    const Template* LevelCleardMenuPrefab = nullptr;
    Ref<SceneObject> TimerText;                 // the level timer display; the timer sits on it
    Ref<SceneObject> LapText;                   // lap label; its first child carries the text
    Ref<SceneObject> PosText;                   // race position label
    const Template* HitEffectPrefab = nullptr;  // made at the horse when it dies
    Ref<Slider> healthSlider;                   // the horse health bar
    Ref<Animator> bloodEffect;                  // the screen hit effect
    Ref<SceneObject> sliderHealthHorse;         // holds the horse health bar
    std::vector<const Template*> Players;       // one rider template per cowboy
    Ref<SceneObject> rider;                     // the rider built for this run
    Ref<SceneObject> Horse;                     // the player's horse, part of the scene
    bool isdead = false;                        // the horse has died
    bool isdeadRider = false;                   // the rider is held at the horse
    Ref<AudioSource> audiosrc;                  // button and checkpoint sounds
    Ref<AudioSource> audiosrcforPanels;         // level-clear and level-fail sounds
    std::string buttonSfx, LevelClearSfx, LevelFailSfx, checkPointSfx;  // clip names
    const Template* ShootingUnlockedPanel = nullptr;
    const Template* RacingUnlockedPanel = nullptr;
    const Template* BountyUnlockedPanel = nullptr;
    const Template* RidingUnlockedPanel = nullptr;  // declared for content; nothing shows it
    Ref<SceneObject> mblJoystick;                   // declared for content; nothing uses it
    Ref<SceneObject> countDownPanel;                // the race countdown; its end starts the race
    std::vector<const Template*> itemsToGiveOnAiDeadPrefabs;
    Ref<Slider> sliderOfHorseCatching;
    Ref<Slider> sliderOfCriminalHealth;
    Ref<SceneObject> CatchedCriminalHealthDecreaseEffect;
    int camNum = 1;         // 1 third-person view, 0 first-person view
    bool isAiming = false;  // aim toggle

    // --- level run ---
    void playButtonSfx();
    void playLevelClearSfx();
    void playLevelFailSfx();
    void playCheckPointSfx();
    // Shows the timer display and starts the level timer.
    void startTimer();
    void startCountDownForRacingLevel(int laps);
    void incrementLapAndCheckForPlayer(int currentLap);
    void CountDownFinishedForRacingLevel();
    // The position of a uniformly chosen entry of AiGoals; the controller's own position (after
    // one log line) when there is none.
    glm::vec3 getRandomAiGoal();
    // Makes a uniformly chosen item of itemsToGiveOnAiDeadPrefabs at `t`, then the checkpoint
    // sound.
    void instantiateItem(SceneObject* t);
    // The intro has ended: camera to the rider, HUD, rider and (in most levels) horse shown.
    void enableThingsAfterSkip();
    void disableThings();
    void InvokePlayerIndicator();
    void showOnlyPlayerIndicator();
    void showOtherIndicator();
    void AddCash(int cashToAdd);
    void DeductCash(int cashToDeduct);
    void PauseGame();
    void ResumeGame();
    void disablePlayeCameraAudioListener();
    void enablePlayeCameraAudioListener();
    void Restart();
    void nextLevel();
    void MainMenu();
    // Asks for an interstitial at `adLocation` (an AdLocation).
    static void ShowAds(int adLocation);
    void raceFinishedByPlayer();
    void GameOver();
    void LevelClear(int rewardedCash);

    // --- rider, horse, camera and aiming ---
    void callHorse();
    void mountedAfterCallingHorse();
    void HitEffect();
    void Die();
    void horseDeath();
    void setPlayerPosAfterDead();
    void ShowFPSCam();
    void ShowThirdPersonCam();
    void CamButton();
    void setCurrentCam();
    void whenAiming();
    void whenNotAiming(float) {}
    void disableAiming() {}
    void stopInvoke() {}
    void shootButton2Func() {}
    void enableEventsIfWagon() {}
    void disableEventsIfWagon() {}

    // True when the run was refused because the choices could not build it.
    bool runRefused() const { return refused_; }

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

  private:
    void playerAndHorseSetting();
    void instantiateLevel();
    void placeRiderAndHorse();
    void refuseRun(const std::string& why);
    // The template list of a level-based mode (1, 2, 4, 5); null for the others.
    const std::vector<const Template*>* levelList(int mode) const;
    Routine horseDeathRoutine();
    SceneObject* cameraAudioObject() const;

    bool refused_ = false;
    Ref<LevelManager> level_;  // the level this run built
};

}  // namespace tr::game
