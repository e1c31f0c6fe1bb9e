#pragma once
// The character and horse showroom, run by a script on its camera. The camera glides between
// display spots, one per cowboy and one per horse. Page 1: page through the cowboys, select an
// owned one or buy one with the saved cash. Page 2: the same with the horses, with their three
// stat bars; selecting a horse saves it and its stats and loads the mode and level selection
// (in Free roam the gameplay scene). Cowboy 0 and horse 0 are always owned.
//
// Paging wraps for cowboys and stops at the ends for horses. Waits (scaled seconds): cowboy
// page -> horse page 0.8 (then the fade-out another 0.8 later); a horse selected -> load 0.8;
// back to the previous screen 0.8.

#include <string>
#include <vector>

#include "menus/cow_boy.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/routine.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"
#include "platform/ui.h"

namespace tr::game {

class CharSelCamController : public Component {
  public:
    Ref<Text> cashText;  // "Cash " + cash + "$"
    const Template* loadingMenuPrefab = nullptr;
    std::string nextSceneName;      // the mode and level selection (not used in Free roam)
    std::string previousSceneName;  // the main menu
    std::vector<CowBoy> cowBoysList;
    Ref<Text> playerNameText, playerPriceText;  // the price label's parent is the price badge
    Ref<SceneObject> selectButtonPlayer, buyButtonPLayer;
    Ref<SceneObject> playerSelection, playerRelatedPanel;
    std::vector<Horse> horsesList;
    Ref<Text> horseNameText, horsePriceText;
    Ref<Slider> sliderHealth, sliderStamina, sliderSpeed;
    Ref<SceneObject> selectButtonHorse, buyButtonHorse;
    Ref<SceneObject> HorsesSelection, horseRelatedPanel;
    std::vector<Ref<SceneObject>> Horses;  // showroom models in roster order
    float moveTime = 3;                    // seconds of the camera's move to a display spot
    float rotationTime = 3;                // turn rate factor of the camera
    Ref<Animator> FadeAnimator;
    int32_t indexforPlayer = 0, indexforHorse = 0;
    Ref<AudioSource> audiosrc;
    std::string buttonSfx;
    bool playerSelecting = true;  // the cowboy page is active

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    // --- buttons ---
    void NextPlayer();
    void PrevPlayer();
    void selectCharacter();
    void BuyCharacter();
    void NextHorse();
    void PrevHorse();
    void selectHorse();
    void BuyHorse();
    void backToCharacterSelection();
    void loadPrevScene();

    // --- internal ---
    void setPosition();
    void playButtonSfx();
    void ShowAds(int adLocation);

  private:
    void showCash();
    // The display spot of the item on show; null when the roster has no such item or spot.
    SceneObject* currentSpot() const;
    void showItem(SceneObject* spot, const Ref<Text>& nameText, const std::string& name,
                  const Ref<Text>& priceText, int32_t price, bool locked,
                  const Ref<SceneObject>& selectButton, const Ref<SceneObject>& buyButton);
    bool indexInRoster(int32_t& index, size_t size, const char* what);

    Routine enableHorsePanel();
    Routine loadNextScene();
    Routine loadPrevScene1();
};

}  // namespace tr::game
