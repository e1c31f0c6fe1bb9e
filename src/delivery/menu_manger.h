#pragma once
// The delivery runs' main menu (the scene "MenuRefueling"): MenuManger opens and closes its
// panels, keeps the sound toggle and loads the chosen mission behind the loading panel, 3 s
// after Play; Missions pages through the seven mission panels, the first one open at start.

#include <memory>
#include <vector>

#include "menus/menu.h"
#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/scene_manager.h"

namespace tr {
class Text;
}

namespace tr::game {

class Missions;

class MenuManger : public Component {
  public:
    // The running mission load, shown by the loading bar (MyfillAmount); empty otherwise.
    static inline std::shared_ptr<SceneLoad> async1;
    static inline bool txt_bool = true;
    static inline bool sound_bool = true;

    // The build index of the first mission; mission n (0-based) is at FirstMission + n.
    static constexpr int FirstMission = 2;
    static constexpr int MissionCount = 7;
    static constexpr float LoadDelay = 3;  // seconds between Play and the load

    Ref<Menu> CurrentMenu;
    Ref<Menu> loading;
    Ref<Missions> MissionsCount;
    Ref<Text> sound;  // the sound button's label

    static void resetStatics();

    void ShowMenu(Menu* menu);
    void Showothermenu(Menu* menu);
    void othermenuopen(Menu* menu);
    void OtherMenu(Menu* menu);
    void Load_Level1();
    void level1load();
    void Sound();
    void Quit();
    void MoreApps();

    void onStart() override;
    void onUpdate() override;
};

class Missions : public Component {
  public:
    std::vector<Ref<Menu>> mymenu;  // one panel a mission
    int i = 0;                      // the number of panels, taken before the first frame
    int count = 0;                  // the mission shown

    void next();
    void previous();

    void onStart() override;
};

}  // namespace tr::game
