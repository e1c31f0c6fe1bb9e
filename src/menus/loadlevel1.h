#pragma once
// The splash loader: bound in the splash scene, loadnextlevel opens the loading panel and
// loads the scene after the current one in the build order, publishing the running load in
// async1 for the loading bar (MyfillAmount).

#include <memory>

#include "menus/menu.h"
#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/scene_manager.h"

namespace tr::game {

class loadlevel1 : public Component {
  public:
    Ref<Menu> loading;  // the loading panel
    // The running load; empty until loadnextlevel starts one.
    static inline std::shared_ptr<SceneLoad> async1;

    void loadnextlevel();
};

}  // namespace tr::game
