#include "rider/sprint_toggle.h"

#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "platform/input.h"
#include "platform/kernel/world.h"

namespace tr::game {

void SprintToggle::onStart() {
    const float capacity = PlayerPrefsManager::getSelectedHorseStamina();
    if (staminaSlider) {
        staminaSlider->maxValue = capacity;
        staminaSlider->setValue(capacity);
    }
    if (sprintButtonAnimaor) sprintButtonAnimaor->setEnabled(isCalled);
}

void SprintToggle::onUpdate() {
    // On a keyboard a Shift key is the button held down: the sprint lasts while it is held and
    // the stamina does. Without this the drain check would end a Shift sprint on its next step.
    const Input& in = world().input();
    const bool shift = in.key("LeftShift") || in.key("RightShift") || in.key("Shift");
    if (shift == shiftHeld_) return;
    shiftHeld_ = shift;
    if (shift && !isCalled)
        SprintButtonClicked();
    else if (!shift && isCalled)
        makeHorseUnSprint();
}

void SprintToggle::SprintButtonClicked() {
    if (isCalled) {
        makeHorseUnSprint();
        return;
    }
    isCalled = true;
    raise(true);
    if (sprintButtonAnimaor) sprintButtonAnimaor->setEnabled(true);
}

void SprintToggle::makeHorseUnSprint() {
    isCalled = false;
    raise(false);
    if (sprintButtonAnimaor) sprintButtonAnimaor->setEnabled(false);
    // The button's pulse may have left it anywhere: put it back at rest.
    object().transform().setLocalScale({0.33f, 0.33f, 0.33f});
    if (Image* image = getComponent<Image>()) image->color = Color{};
    Constants::sprinting = false;
}

void SprintToggle::onFixedUpdate() {
    const float dt = world().time().fixedDeltaTime;
    if (!checkStaminaDec) {
        // A sprint started now goes on without draining: the toggle is left alone.
        refill(dt);
        Constants::sprinting = false;
        return;
    }
    // Without a slider stamina reads as 0, so a checked sprint ends on its next step.
    const float stamina = staminaSlider ? staminaSlider->value() : 0.0f;
    if (isCalled && stamina > 0) {
        raise(true);
        if (staminaSlider) staminaSlider->setValue(stamina - staminaDecValue * dt);
        Constants::sprinting = true;
        return;
    }
    // An idle checked step comes here too, so listeners may hear false many times in a row.
    makeHorseUnSprint();
    refill(dt);
}

void SprintToggle::refill(float dt) {
    if (!staminaSlider || staminaSlider->value() > staminaSlider->maxValue) return;
    // With `staminaDecValue` 2 and a step of 0.02 s, a sprint drains 0.04 and this gives back
    // 0.08.
    staminaSlider->setValue(staminaSlider->value() + 2 * staminaDecValue * dt);
}

void SprintToggle::raise(bool value) {
    if (sprintEvent) sprintEvent->Raise(value);
}

}  // namespace tr::game
