#pragma once
// WeaponWheel: the mouse wheel over the HUD's weapon buttons. Each notch taps the next (wheel
// down) or the previous (wheel up) of its buttons, round, the way a player on a touch screen
// would tap them one after another; buttons that are hidden or off are passed over.

#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr::game {

class WeaponWheel : public Component {
  public:
    std::vector<Ref<SceneObject>> buttons;  // objects with a TouchButton, in wheel order
    int current = 0;                        // index of the button tapped last

    void Next() { step(+1); }
    void Previous() { step(-1); }
    void onUpdate() override;

  private:
    void step(int direction);
};

}  // namespace tr::game
