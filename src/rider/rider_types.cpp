#include "rider/rider_types.h"

#include "platform/kernel/type_registry.h"
#include "rider/sprint_toggle.h"

namespace tr::game {

void registerRiderTypes(TypeRegistry& reg) {
    reg.type<SprintToggle>("SprintToggle")
        .base<Component>()
        .field("sprintEvent", &SprintToggle::sprintEvent)
        .field("sprintButtonAnimaor", &SprintToggle::sprintButtonAnimaor)
        .field("isCalled", &SprintToggle::isCalled)
        .field("checkStaminaDec", &SprintToggle::checkStaminaDec)
        .field("staminaSlider", &SprintToggle::staminaSlider)
        .field("staminaDecValue", &SprintToggle::staminaDecValue)
        .op("SprintButtonClicked", &SprintToggle::SprintButtonClicked)
        .op("DecStamina", &SprintToggle::DecStamina)
        .op("DecStaminaStopChecking", &SprintToggle::DecStaminaStopChecking)
        .op("makeHorseUnSprint", &SprintToggle::makeHorseUnSprint);
}

}  // namespace tr::game
