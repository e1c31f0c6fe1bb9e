#pragma once
// A gun of the riding package: a chamber and a reserve of bullets, a reload that takes time,
// and the shot itself as a ray the holder casts. While it is equipped and active it publishes
// itself each frame as the current ranged weapon, which is what the riding HUD's reload button
// reads. When its chamber runs dry it raises `onChamberEmpty` once (content wires that to the
// reload button's automatic reload) and again only after a reload of its own has completed.

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"

namespace tr {

class RangedWeapon : public Component {
  public:
    int chamberSize = 8;         // bullets a full chamber holds
    int bulletsInChamber = 8;    // ready to fire
    int reserveAmmo = 32;        // carried besides the chamber
    float reloadDuration = 1.5;  // seconds of scaled time a reload takes
    float fireInterval = 0.25;   // seconds between shots
    float damage = 25;           // hit points a bullet takes
    float range = 60;            // metres the shot's ray reaches
    bool equipped = false;       // in the rider's hand
    EventList onChamberEmpty;    // raised once per emptying
    EventList onFired;           // each shot (sound, muzzle flash)
    EventList onReloaded;        // each completed reload
    EventList onEquipped;        // each time it comes out (not when it already was)
    EventList onUnequipped;      // each time it is put away

    // The equipped weapon that published itself this frame or the last; null when none.
    static RangedWeapon* current();

    void Equip();
    void Unequip();
    // Starts a reload: nothing when one is running, the chamber is full or the reserve empty.
    void Reload();
    bool reloading() const { return reloadLeft_ > 0; }
    // Takes a bullet when the weapon can shoot now (equipped, loaded, not reloading, the
    // interval since the last shot passed); the holder then casts the shot's ray.
    bool fire();

    void onUpdate() override;
    void onDisable() override;

  private:
    void publish();

    float reloadLeft_ = 0;  // seconds until the running reload completes; 0 when none
    float cooldown_ = 0;    // seconds until the next shot may go
    bool emptyRaised_ = false;
};

class TypeRegistry;
// Registers the guns with the names content uses; safe to call again.
void registerRangedWeaponTypes(TypeRegistry& reg);

}  // namespace tr
