/*
 * Describes the rider components to the type registry, pairing text names with pointers to their
 * members. registerRiderTypes is the way in: it hands the same registry to four file-local helpers
 * and then adds WeaponWheel itself. Each type names Component as its base, and its strings repeat
 * the C++ member names exactly, odd spellings included. Private state, such as coroutine handles,
 * is left out, so it cannot be reached by name through these entries.
 */
#include "rider/rider_types.h"

#include "platform/kernel/type_registry.h"
#include "rider/call_events_after_some_time.h"
#include "rider/camera_script.h"
#include "rider/damage_stallward.h"
#include "rider/dismount_logic.h"
#include "rider/fire_handler.h"
#include "rider/player_ragdoll_controller.h"
#include "rider/reload_riding_weapon.h"
#include "rider/sprint_toggle.h"
#include "rider/tutorial_controller.h"
#include "rider/weapon_lag_controller.h"
#include "rider/weapon_wheel.h"
#include "rider/weapons_list_controller.h"

namespace tr::game {

namespace {

// Covers more than its name says: the reload button, FireHandler, DamageStallward and
// CallEventsAfterSomeTime are registered here too, not in registerWeapons. AfterReload is also the
// name callAfterReloadTime passes to invoke, so that string and the op name should change
// together.
void registerSprintToggle(TypeRegistry& reg) {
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
    // Weapon flips weaponb, so two calls cancel out, while SetFire and ResetFire write a fixed
    // value and can be repeated without harm. The Fire state has no field here because it is held
    // only in the animator.
    reg.type<FireHandler>("FireHandler")
        .base<Component>()
        .field("weaponb", &FireHandler::weaponb)
        .op("Weapon", &FireHandler::Weapon)
        .op("SetFire", &FireHandler::SetFire)
        .op("ResetFire", &FireHandler::ResetFire);
    // DealDamage is overloaded, so a plain member pointer would be ambiguous. The cast picks the
    // version taking the object hit; the one taking a DamageRecord is callable from C++ but is not
    // registered.
    reg.type<DamageStallward>("DamageStallward")
        .base<Component>()
        .field("stat", &DamageStallward::stat)
        .op("DealDamage",
            static_cast<void (DamageStallward::*)(SceneObject*)>(&DamageStallward::DealDamage));
    // The misspelled names are the ones the scenes use, so correcting a string here would break
    // its match with them; a C++ member can be renamed as long as its string stays. func and func1
    // are also the names callEventAfterTime gives to invoke, so keep both places in step. func2 is
    // called directly there.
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

void registerWeapons(TypeRegistry& reg) {
    using W = WeaponLagController;
    // PlayerRagdollController calls showSprint and hideSprint directly through the static
    // instance, so those calls do not depend on the op names given here.
    reg.type<W>("WeaponLagController")
        .base<Component>()
        .field("SprintButton", &W::SprintButton)
        .field("st", &W::st)
        .op("funcForClick", &W::funcForClick)
        .op("hideSprint", &W::hideSprint)
        .op("showSprint", &W::showSprint)
        .op("buttonClicked", &W::buttonClicked);
    using L = WeaponsListController;
    reg.type<L>("WeaponsListController")
        .base<Component>()
        .field("dtAnimation", &L::dtAnimation)
        .field("weaponIsShowing", &L::weaponIsShowing)
        .op("showWeaponsList", &L::showWeaponsList)
        .op("hideWeaponList", &L::hideWeaponList);
}

void registerAids(TypeRegistry& reg) {
    using D = DismountLogic;
    // The 0.1 s between the two lists is a constant inside the routine, not a field, so changing
    // it means changing code. Only dismount is exposed, which keeps the preparation list ahead of
    // the dismount list.
    reg.type<D>("DismountLogic")
        .base<Component>()
        .field("thingsToCallBeforeDismount", &D::thingsToCallBeforeDismount)
        .field("dismountEvent", &D::dismountEvent)
        .op("dismount", &D::dismount);
    using P = PlayerRagdollController;
    // created doubles as the once-only guard: if it is already true, enableRagdollAndDie returns
    // before making anything. It turns true only when the template was really built, so a failed
    // attempt leaves the next one open. The op needs a place object; a null one is logged and
    // makes no ragdoll.
    reg.type<P>("PlayerRagdollController")
        .base<Component>()
        .field("RagdollPrefabOfThisPlayer", &P::RagdollPrefabOfThisPlayer)
        .field("created", &P::created)
        .op("enableRagdollAndDie", &P::enableRagdollAndDie)
        .op("showSprintButton", &P::showSprintButton)
        .op("hideSprintButton", &P::hideSprintButton);
    using C = CameraScript;
    // There are no ops because the camera works purely from its late update. The dampings are
    // rates per second: with rotationDamping 3 and a 0.02 s frame, 0.06 of the remaining turn is
    // closed, so a 90 degree gap shrinks by 5.4 degrees. A damping of zero or less freezes that
    // part of the motion, since the share is clamped to at least 0.
    reg.type<C>("CameraScript")
        .base<Component>()
        .field("target", &C::target)
        .field("distance", &C::distance)
        .field("height", &C::height)
        .field("heightDamping", &C::heightDamping)
        .field("rotationDamping", &C::rotationDamping);
}

// Capitals vary between the ops, as in showPlayerMoveTutorial beside
// showplayerActionButtonsTutorial, or MountOnHorseTutorial beside playerMoveTutorial. Copy a name
// from here when binding to it instead of guessing its case. The three progress flags are
// registered in the same way as the event lists.
void registerTutorial(TypeRegistry& reg) {
    using T = TutorialController;
    reg.type<T>("TutorialController")
        .base<Component>()
        .field("eventsToCallAfterSkipLevelIntro", &T::eventsToCallAfterSkipLevelIntro)
        .field("eventsToCallAtStartIfNotTutorialLevel", &T::eventsToCallAtStartIfNotTutorialLevel)
        .field("eventsToCallAtStart", &T::eventsToCallAtStart)
        .field("cameraMoveEvent", &T::cameraMoveEvent)
        .field("playerMoveEvent", &T::playerMoveEvent)
        .field("playerActionButtonsEvent", &T::playerActionButtonsEvent)
        .field("playerDefenseTutorialEvent", &T::playerDefenseTutorialEvent)
        .field("playerTargetLockTutorialEvent", &T::playerTargetLockTutorialEvent)
        .field("playerChangeWeaponTutorialEvent", &T::playerChangeWeaponTutorialEvent)
        .field("mountOnHorseEvent", &T::mountOnHorseEvent)
        .field("horseMoveEvent", &T::horseMoveEvent)
        .field("horseJumpEvent", &T::horseJumpEvent)
        .field("horseSprintEvent", &T::horseSprintEvent)
        .field("equipItemEvent", &T::equipItemEvent)
        .field("hideItemEvent", &T::hideItemEvent)
        .field("isMountCalled", &T::isMountCalled)
        .field("isHorseMoveCalled", &T::isHorseMoveCalled)
        .field("showHorseMvTuto", &T::showHorseMvTuto)
        .op("showCameraMoveTutorial", &T::showCameraMoveTutorial)
        .op("showPlayerMoveTutorial", &T::showPlayerMoveTutorial)
        .op("playerMoveTutorial", &T::playerMoveTutorial)
        .op("showplayerActionButtonsTutorial", &T::showplayerActionButtonsTutorial)
        .op("playerActionButtonsTutorial", &T::playerActionButtonsTutorial)
        .op("showplayerDefenseButtonsTutorial", &T::showplayerDefenseButtonsTutorial)
        .op("playerDefenseButtonsTutorial", &T::playerDefenseButtonsTutorial)
        .op("enableDefenseAi", &T::enableDefenseAi)
        .op("showTargetLockTutorial", &T::showTargetLockTutorial)
        .op("playerTargetLockTutorial", &T::playerTargetLockTutorial)
        .op("showChangeWeaponTutorial", &T::showChangeWeaponTutorial)
        .op("playerChangeWeaponTutorial", &T::playerChangeWeaponTutorial)
        .op("showMountOnHorseTutorial", &T::showMountOnHorseTutorial)
        .op("MountOnHorseTutorial", &T::MountOnHorseTutorial)
        .op("disableMountOnHorseBoolean", &T::disableMountOnHorseBoolean)
        .op("showHorseMoveTutorial", &T::showHorseMoveTutorial)
        .op("HorseMoveTutorial", &T::HorseMoveTutorial)
        .op("disableHorseMoveBoolean", &T::disableHorseMoveBoolean)
        .op("showHorseJumpTutorial", &T::showHorseJumpTutorial)
        .op("HorseJumpTutorial", &T::HorseJumpTutorial)
        .op("showHorseSprintTutorial", &T::showHorseSprintTutorial)
        .op("HorseSprintTutorial", &T::HorseSprintTutorial)
        .op("showEquipItemTutorial", &T::showEquipItemTutorial)
        .op("playerDead", &T::playerDead)
        .op("gameOver", &T::gameOver);
}

}  // namespace

// The helpers above have internal linkage, so other sources can reach them only through this
// function. A new rider component needs an entry here or in one of those helpers, along with its
// header in the include list.
void registerRiderTypes(TypeRegistry& reg) {
    registerSprintToggle(reg);
    registerWeapons(reg);
    registerAids(reg);
    registerTutorial(reg);
    // Registered here directly, not in registerWeapons, so look in both places when changing the
    // weapon controls.
    reg.type<WeaponWheel>("WeaponWheel")
        .base<Component>()
        .field("buttons", &WeaponWheel::buttons)
        .field("current", &WeaponWheel::current)
        .op("Next", &WeaponWheel::Next)
        .op("Previous", &WeaponWheel::Previous);
}

}  // namespace tr::game
