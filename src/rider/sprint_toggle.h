#pragma once
// SprintToggle: the sprint button of the riding HUD and its stamina bar. A tap toggles the
// sprint, carried out by the horse controller through `sprintEvent` (true starts it, false ends
// it). While drain checking is on, a sprint drains `staminaDecValue` a second and ends by itself
// on the step after the bar runs dry; whenever the horse is not sprinting the bar refills at
// twice that rate. The bar's capacity is the saved stamina of the selected horse.
// docs/riding.md, "Sprint and stamina".

#include "platform/animator.h"
#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/packages/horse_controller.h"
#include "platform/ui.h"

namespace tr::game {

class SprintToggle : public Component {
  public:
    HorseBoolEvent* sprintEvent = nullptr;  // the horse controller listens to it
    Ref<Animator> sprintButtonAnimaor;      // enabled exactly while the toggle is on
    bool isCalled = false;                  // the toggle is on
    bool checkStaminaDec = false;           // drain checking is on
    Ref<Slider> staminaSlider;              // value: stamina; maximum: capacity
    float staminaDecValue = 2;              // stamina drained per second of sprint

    void SprintButtonClicked();
    void DecStamina() { checkStaminaDec = true; }
    void DecStaminaStopChecking() { checkStaminaDec = false; }
    void makeHorseUnSprint();

    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;

  private:
    bool shiftHeld_ = false;  // a Shift key held at the last frame

    void raise(bool value);
    void refill(float dt);
};

}  // namespace tr::game
