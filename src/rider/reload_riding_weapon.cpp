#include "rider/reload_riding_weapon.h"

#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/ranged_weapon.h"

namespace tr::game {

namespace {

bool reloadMakesSense(const RangedWeapon& gun) {
    return gun.bulletsInChamber != ReloadRidingWeapon::kFullChamber && gun.reserveAmmo >= 1;
}

}  // namespace

void ReloadRidingWeapon::onStart() {
    instance = this;
    img = getComponent<Image>();
    mb = getComponent<TouchButton>();
}

void ReloadRidingWeapon::onUpdate() {
    const RangedWeapon* gun = RangedWeapon::current();
    if (!gun) return;  // no gun in hand: the button keeps what it showed last
    const bool live = reloadMakesSense(*gun);
    if (Image* i = img.get()) i->setEnabled(live);
    if (TouchButton* b = mb.get()) b->setEnabled(live);
}

void ReloadRidingWeapon::onDisable() {
    // Hiding the button (the weapon list switching away from the pistol) ends its sequence
    // for good; a disabled component's routine goes on.
    if (object().activeInHierarchy()) return;
    reloading = false;
    running_ = {};
}

void ReloadRidingWeapon::reload() {
    const RangedWeapon* gun = RangedWeapon::current();
    if (!gun || !reloadMakesSense(*gun)) return;
    reloadingTheGun();
}

void ReloadRidingWeapon::reloadingTheGun() {
    // A hidden button cannot run its sequence; the gun's own reload is not this button's.
    if (!object().activeInHierarchy()) return;
    if (running_) stopRoutine(running_);
    running_ = startRoutine(sequence());
}

Routine ReloadRidingWeapon::sequence() {
    reloading = true;
    thingsToCallBeforeReload.invoke();
    co_await WaitSeconds{kReloadStepDelay};
    reloadEvent.invoke();
    co_await WaitSeconds{kAfterReloadDelay};
    reloading = false;
    running_ = {};
    AfterReload();
}

}  // namespace tr::game
