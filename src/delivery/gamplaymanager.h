#pragma once
// gamplaymanager: the delivery-run scenes' in-level menu controller. Its operations are bound
// to the pause, level-cleared and game-over panels' buttons; each button passes the panel it
// sits on as current_menu.

#include <memory>

#include "menus/menu.h"
#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/scene_manager.h"

namespace tr {
class SceneObject;
}

namespace tr::game {

class gamplaymanager : public Component {
  public:
    Ref<SceneObject> canvas1;  // the playing HUD
    Ref<SceneObject> canvas2;  // the touch controls (with a CanvasGroup)
    Ref<Menu> CurrentMenu, gamplaymenu, loadingmenu;
    // The running background load of loadlevel, loadnextlevel or levelMenu; empty otherwise.
    static inline std::shared_ptr<SceneLoad> async1;

    void ShowMenu(Menu* menu);
    void Showothermenu(Menu* menu);
    void OtherMenu(Menu* othermenu);
    void OtherMenuopen(Menu* othermenu);
    void Resume(Menu* current_menu);
    void Replay(Menu* current_menu);
    void Next(Menu* current_menu);
    void Mainmenu(Menu* current_menu);
    void Similar(Menu* current_menu);
    void MoreApps();
    void loadlevel();
    void loadnextlevel();
    void levelMenu();

    void onStart() override;

  private:
    void soundOnWhenAllowed();
};

// The player's touch controls shown (alpha 1, taking input) or hidden (alpha 0, ignoring it).
void showTouchControls(SceneObject* controls, bool shown);
// Opens or closes a panel when there is one.
void openPanel(Menu* panel, bool open);

}  // namespace tr::game
