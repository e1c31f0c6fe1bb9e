#include "rider/rider_types.h"

#include "platform/kernel/type_registry.h"
#include "rider/call_events_after_some_time.h"
#include "rider/damage_stallward.h"
#include "rider/fire_handler.h"
#include "rider/reload_riding_weapon.h"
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

    // The weapon scripts of the riding HUD.
    reg.type<ReloadRidingWeapon>("ReloadRidingWeapon")
        .base<Component>()
        .field("thingsToCallBeforeReload", &ReloadRidingWeapon::thingsToCallBeforeReload)
        .field("reloadEvent", &ReloadRidingWeapon::reloadEvent)
        .field("thingsToCallAfterReload", &ReloadRidingWeapon::thingsToCallAfterReload)
        .field("img", &ReloadRidingWeapon::img)
        .field("mb", &ReloadRidingWeapon::mb)
        .field("reloading", &ReloadRidingWeapon::reloading)
        .op("reload", &ReloadRidingWeapon::reload)
        .op("reloadingTheGun", &ReloadRidingWeapon::reloadingTheGun)
        .op("callAfterReloadTime", &ReloadRidingWeapon::callAfterReloadTime)
        .op("AfterReload", &ReloadRidingWeapon::AfterReload);
    reg.type<FireHandler>("FireHandler")
        .base<Component>()
        .field("weaponb", &FireHandler::weaponb)
        .op("Weapon", &FireHandler::Weapon)
        .op("SetFire", &FireHandler::SetFire)
        .op("ResetFire", &FireHandler::ResetFire);
    reg.type<DamageStallward>("DamageStallward")
        .base<Component>()
        .field("stat", &DamageStallward::stat)
        .op("DealDamage",
            static_cast<void (DamageStallward::*)(SceneObject*)>(&DamageStallward::DealDamage));
    reg.type<CallEventsAfterSomeTime>("CallEventsAfterSomeTime")
        .base<Component>()
        .field("playerAnimator", &CallEventsAfterSomeTime::playerAnimator)
        .field("reloadButton", &CallEventsAfterSomeTime::reloadButton)
        .field("imgRefToCheckImgName", &CallEventsAfterSomeTime::imgRefToCheckImgName)
        .field("cehckImageName", &CallEventsAfterSomeTime::cehckImageName)
        .field("eevntsToCall", &CallEventsAfterSomeTime::eevntsToCall)
        .field("eevntsToCall2ForImgChkEvent", &CallEventsAfterSomeTime::eevntsToCall2ForImgChkEvent)
        .op("callEventAfterTime", &CallEventsAfterSomeTime::callEventAfterTime)
        .op("func", &CallEventsAfterSomeTime::func)
        .op("func1", &CallEventsAfterSomeTime::func1)
        .op("func2", &CallEventsAfterSomeTime::func2);
}

}  // namespace tr::game
