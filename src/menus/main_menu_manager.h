#pragma once
// The main menu: Play and Free roam (both lead to the character and horse selection), share,
// more games, links and the quit panel. On entry it makes sure the two objects that live across
// all scenes exist, the message box and the background music, creating them from their
// templates only when no object carries their tag; so a second visit makes no second message
// box, but a new music player (gameplay destroyed the old one).

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/routine.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"
#include "platform/packages/particle_system.h"

namespace tr::game {

class MainMenuManager : public Component {
  public:
    std::vector<Ref<ParticleSystem>> smokeParticleList;  // the backdrop's smoke
    Ref<Animator> FadeAnimator;                          // "fadeOut" on entry, "fadeIn" on play
    std::string nextSceneName;                           // the character and horse selection
    const Template* loadingMenuPrefab = nullptr;
    const Template* MessageSystemPrefab = nullptr;  // its root is tagged "MessageSystem"
    const Template* BGMusicPrefab = nullptr;        // its root is tagged "BGMusic"
    Ref<AudioSource> audiosrc;
    std::string buttonSfx;
    Ref<SceneObject> QuitPanel;

    // The store links, from the settings (see setLinks); the game's defaults until then.
    static std::string storeListingLink;
    static std::string developerPageLink;
    static void setLinks(std::string storeListing, std::string developerPage);

    void onCreate() override;
    void onStart() override;

    // --- buttons ---
    void loadNextScene();  // Play: mode 0
    void freeRoamPlay();   // Free roam: mode 3
    void share();
    void moreGames();
    void openURL(std::string url);
    void disableQuitMenu(float time);  // hides the quit panel after `time` seconds
    void qm();                         // hides the quit panel
    void Quit();

    // --- internal ---
    void setParticleSpeed();  // delayed call: the smoke at a fifth of its speed
    void playButtonSfx();

  private:
    void play(int modeNumber);
    Routine loadNextScene1();
};

}  // namespace tr::game
