#pragma once
// The rider's health bar of the delivery runs and the shake that tints it. Gunmen set
// playshakeanimation::once while they shake the rider; level scripts lower HealthBar::health.

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/value.h"

#include <string>

namespace tr {
class SceneObject;
}

namespace tr::game {

// Sits on a filled image: each physics step the image fills to `health` in `mycolor`; the first
// step at or below 0 ends the run (GameManager::GameOver).
class HealthBar : public Component {
  public:
    static inline Color mycolor{0, 1, 0, 1};
    static inline float health = 1;  // [0, 1] as the bar shows it
    bool once = true;

    static constexpr Color Green{0, 1, 0, 1};
    static constexpr Color Red{1, 0, 0, 1};

    void onStart() override;
    void onFixedUpdate() override;
};

// While `once` is set the rider shakes (the object's animator plays `shakeState`) and the bar
// turns red; otherwise it turns green again unless health is below 0.3.
class playshakeanimation : public Component {
  public:
    static inline bool once = false;
    Ref<SceneObject> cowboy;
    std::string shakeState = "Shake";  // the animator state that is the shake

    void onFixedUpdate() override;
};

}  // namespace tr::game
