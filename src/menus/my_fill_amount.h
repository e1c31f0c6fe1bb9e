#pragma once
// The loading bar of the splash scene's loading panel (and of the older delivery-run menu's
// loading screen). Each frame it shows the progress of the scene load that its loader
// published: in the "Splash" scene loadlevel1::async1, elsewhere the older menu's load. The
// label reads "Loading(" + floor((p + 0.1) x 100) + "%)" and the bar fills to p + 0.1 (capped
// at 1 by the image); with no load published it leaves both as they are.

#include <functional>
#include <memory>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/scene_manager.h"
#include "platform/ui.h"

namespace tr::game {

class MyfillAmount : public Component {
  public:
    Ref<Image> mybar;      // taken from this object before the first frame
    Ref<Text> percentage;  // set in the scene

    // The older delivery-run menu's published load (its async1). The delivery-run layer
    // installs it; until then there is none outside the splash.
    static inline std::function<std::shared_ptr<SceneLoad>()> olderMenuLoad;

    void onStart() override;
    void onUpdate() override;
};

}  // namespace tr::game
