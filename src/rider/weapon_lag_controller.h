#pragma once
// WeaponLagController: shows and hides the riding HUD's sprint button. Hiding the button
// always ends a running sprint, so a sprint never goes on behind a hidden button. One per
// scene (`instance`); the rider's ragdoll controller relays its show and hide requests here.

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "rider/sprint_toggle.h"

namespace tr::game {

class WeaponLagController : public Component {
  public:
    // The controller of the scene; set when it is created.
    static inline Ref<WeaponLagController> instance;
    static void resetInstance() { instance.reset(); }

    Ref<SceneObject> SprintButton;  // the sprint button, carrying a SprintToggle
    Ref<SprintToggle> st;           // SprintButton's toggle, taken before the first frame

    // The button's own tap: hidden -> shown; shown -> hidden, ending the sprint.
    void funcForClick();
    void hideSprint();
    void showSprint();
    void buttonClicked() {}

    void onCreate() override;
    void onStart() override;

  private:
    SprintToggle* toggle();
    bool warned_ = false;  // the missing toggle has been reported
};

}  // namespace tr::game
