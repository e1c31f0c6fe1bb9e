#include "platform/packages/ranged_weapon.h"

#include <algorithm>

#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"

namespace tr {

namespace {

Ref<RangedWeapon>& currentWeapon() {
    static Ref<RangedWeapon> weapon;
    return weapon;
}

}  // namespace

RangedWeapon* RangedWeapon::current() {
    return currentWeapon().get();
}

void RangedWeapon::Equip() {
    const bool was = equipped;
    equipped = true;
    publish();
    if (!was) onEquipped.invoke();
}

void RangedWeapon::Unequip() {
    const bool was = equipped;
    equipped = false;
    if (currentWeapon() == this) currentWeapon().reset();
    if (was) onUnequipped.invoke();
}

void RangedWeapon::Reload() {
    if (reloading() || bulletsInChamber >= chamberSize || reserveAmmo <= 0) return;
    // The tiny minimum keeps `reloading()` true even for a zero duration, so the next update still
    // completes the reload.
    reloadLeft_ = std::max(reloadDuration, 1e-6f);
}

bool RangedWeapon::fire() {
    if (!equipped || reloading() || cooldown_ > 0 || bulletsInChamber <= 0) return false;
    --bulletsInChamber;
    cooldown_ = fireInterval;
    onFired.invoke();
    return true;
}

void RangedWeapon::publish() {
    // With several guns equipped, the last to publish holds the slot.
    if (equipped && isActiveAndEnabled()) currentWeapon() = this;
}

void RangedWeapon::onUpdate() {
    const float dt = world().time().deltaTime;
    cooldown_ = std::max(0.0f, cooldown_ - dt);
    if (reloading()) {
        reloadLeft_ -= dt;
        if (reloadLeft_ <= 0) {
            reloadLeft_ = 0;
            // With 3 of 8 loaded and 4 in reserve, min(5, 4) moves 4, leaving 7 and 0. An overfull
            // chamber moves none.
            const int moved = std::min(chamberSize - bulletsInChamber, reserveAmmo);
            bulletsInChamber += std::max(0, moved);
            reserveAmmo -= std::max(0, moved);
            emptyRaised_ = false;  // a reload of its own completed: may ask again
            onReloaded.invoke();
        }
    }
    if (equipped)
        publish();
    else if (currentWeapon() == this)
        currentWeapon().reset();
    if (equipped && bulletsInChamber <= 0 && !emptyRaised_ && !reloading()) {
        emptyRaised_ = true;
        onChamberEmpty.invoke();
    }
}

void RangedWeapon::onDisable() {
    // A reload cut short moves no bullets.
    reloadLeft_ = 0;
    if (currentWeapon() == this) currentWeapon().reset();
}

void registerRangedWeaponTypes(TypeRegistry& reg) {
    reg.type<RangedWeapon>("RangedWeapon")
        .base<Component>()
        .field("chamberSize", &RangedWeapon::chamberSize)
        .field("bulletsInChamber", &RangedWeapon::bulletsInChamber)
        .field("reserveAmmo", &RangedWeapon::reserveAmmo)
        .field("reloadDuration", &RangedWeapon::reloadDuration)
        .field("fireInterval", &RangedWeapon::fireInterval)
        .field("damage", &RangedWeapon::damage)
        .field("range", &RangedWeapon::range)
        .field("equipped", &RangedWeapon::equipped)
        .field("onChamberEmpty", &RangedWeapon::onChamberEmpty)
        .field("onFired", &RangedWeapon::onFired)
        .field("onReloaded", &RangedWeapon::onReloaded)
        .field("onEquipped", &RangedWeapon::onEquipped)
        .field("onUnequipped", &RangedWeapon::onUnequipped)
        .op("Equip", &RangedWeapon::Equip)
        .op("Unequip", &RangedWeapon::Unequip)
        .op("Reload", &RangedWeapon::Reload)
        .op("Fire", &RangedWeapon::fire);
}

}  // namespace tr
