#include "rider/weapon_lag_controller.h"

#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"

namespace tr::game {

void WeaponLagController::onCreate() {
    instance = this;
}

void WeaponLagController::onStart() {
    if (SprintButton) st = SprintButton->getComponent<SprintToggle>();
    toggle();  // reports a button without a toggle now rather than at the first hide
}

SprintToggle* WeaponLagController::toggle() {
    // A hide asked for before this controller's first frame still ends the sprint.
    if (!st && SprintButton) st = SprintButton->getComponent<SprintToggle>();
    if (!st && !warned_) {
        warned_ = true;
        world().log().errorf(
            "WeaponLagController on '{}': {}; hiding the button cannot end a sprint",
            object().name(),
            SprintButton ? "the sprint button '" + SprintButton->name() + "' has no SprintToggle"
                         : std::string("it has no SprintButton"));
    }
    return st.get();
}

void WeaponLagController::funcForClick() {
    if (SprintButton && !SprintButton->activeSelf())
        showSprint();
    else
        hideSprint();
}

void WeaponLagController::hideSprint() {
    if (SprintButton) SprintButton->setActive(false);
    if (SprintToggle* t = toggle()) t->makeHorseUnSprint();
}

void WeaponLagController::showSprint() {
    if (SprintButton) SprintButton->setActive(true);
}

}  // namespace tr::game
