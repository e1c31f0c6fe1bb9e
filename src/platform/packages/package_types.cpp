/*
 * Ties names to the C++ members of the package components. Each chain names one component type,
 * gives Component as its base, then pairs strings with data members (field), a getter and setter
 * (property) or methods (op). The strings are the outside contract: the compiler checks the member
 * pointers but not the text, so a misspelt name still builds. The function's whole effect is on
 * the registry it is handed.
 */
#include "platform/packages/package_types.h"

#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/packages/cable.h"
#include "platform/packages/damage_receiver.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/melee_ai.h"
#include "platform/packages/minimap.h"
#include "platform/packages/offscreen_indicator.h"
#include "platform/packages/path_follow.h"
#include "platform/packages/ragdoll.h"
#include "platform/packages/ranged_weapon.h"
#include "platform/packages/rider_controller.h"
#include "platform/packages/timeline.h"
#include "platform/packages/touch_button.h"

namespace tr {

// A field names the data member itself, while an op names a method with its checks and side
// effects, so the two can act differently on the same piece of state. The rider's mounted flag is
// neither: as a property it is read through mounted() and written through setMounted(). Methods
// are bound by plain address, which works while they have no overloads; adding one makes the
// pointer ambiguous and calls for a cast.
void registerPackageTypes(TypeRegistry& reg) {
    // The nested speed sets and the sprint event are not plain values, so they rely on the
    // FieldCodec specialisations in horse_controller.h, which must stay included here. gait,
    // sprinting and travelled are readings that the controller refreshes each physics step, so
    // they are for looking at and not for steering; the aids below are the way to command the
    // horse. drive is left out, being the AI driver's command for a single step.
    reg.type<HorseController>("HorseController")
        .base<Component>()
        .field("speedSets", &HorseController::speedSets)
        .field("activeState", &HorseController::activeState)
        .field("deathState", &HorseController::deathState)
        .field("deathAnimatorState", &HorseController::deathAnimatorState)
        .field("playerInput", &HorseController::playerInput)
        .field("sprintEvent", &HorseController::sprintEvent)
        .field("turnRadiusWalk", &HorseController::turnRadiusWalk)
        .field("turnRadiusTop", &HorseController::turnRadiusTop)
        .field("spinRate", &HorseController::spinRate)
        .field("acceleration", &HorseController::acceleration)
        .field("braking", &HorseController::braking)
        .field("backSpeed", &HorseController::backSpeed)
        .field("jumpSpeed", &HorseController::jumpSpeed)
        .field("gait", &HorseController::gait)
        .field("sprinting", &HorseController::sprinting)
        .field("travelled", &HorseController::travelled)
        .op("ActivateState", &HorseController::activateState)
        .op("Faster", &HorseController::faster)
        .op("Slower", &HorseController::slower)
        .op("SetSprint", &HorseController::setSprint)
        .op("Jump", &HorseController::jump);
    // SetMaterialSet checks its index and keeps the current set when it is out of range: with two
    // sets, 0 and 1 are accepted and 2 is refused. The field current has no such check, so a value
    // written there must already be a valid index.
    reg.type<MaterialChanger>("MaterialChanger")
        .base<Component>()
        .field("materialSets", &MaterialChanger::materialSets)
        .field("current", &MaterialChanger::current)
        .op("SetMaterialSet", &MaterialChanger::SetMaterialSet);
    // SetTarget does nothing but assign target, so the op and the field have the same effect.
    // speed is a wish in metres per second and not a gait index: with gaits at 6 and 12 m/s, the
    // default 8 picks the one at 6.
    reg.type<HorseAiDriver>("HorseAiDriver")
        .base<Component>()
        .field("target", &HorseAiDriver::target)
        .field("speed", &HorseAiDriver::speed)
        .field("stoppingDistance", &HorseAiDriver::stoppingDistance)
        .op("SetTarget", &HorseAiDriver::SetTarget);
    // view is plain text, and firstPerson() compares it with the exact word "FirstPerson", so a
    // misspelling counts as not first person. The two view operations write the right words and
    // are the surer way to switch.
    reg.type<FreeLookCamera>("FreeLookCamera")
        .base<Component>()
        .field("view", &FreeLookCamera::view)
        .field("target", &FreeLookCamera::target)
        .field("distance", &FreeLookCamera::distance)
        .field("height", &FreeLookCamera::height)
        .field("lookHeight", &FreeLookCamera::lookHeight)
        .field("eyeHeight", &FreeLookCamera::eyeHeight)
        .field("followSharpness", &FreeLookCamera::followSharpness)
        .op("SetTarget", &FreeLookCamera::SetTarget)
        .op("SetDefaultState", &FreeLookCamera::SetDefaultState)
        .op("SetFirstPersonView", &FreeLookCamera::SetFirstPersonView);

    // The rider package: the rider, his inventory, lock-on targets, hazards and ragdolls.
    reg.type<RiderController>("RiderController")
        .base<Component>()
        .field("health", &RiderController::health)
        .field("playerInput", &RiderController::playerInput)
        .field("buttonKeys", &RiderController::buttonKeys)
        .field("walkSpeed", &RiderController::walkSpeed)
        .field("runSpeed", &RiderController::runSpeed)
        .field("backSpeed", &RiderController::backSpeed)
        .field("turnRate", &RiderController::turnRate)
        .field("acceleration", &RiderController::acceleration)
        .field("mountDistance", &RiderController::mountDistance)
        .field("dismountDistance", &RiderController::dismountDistance)
        .field("mountOnStart", &RiderController::mountOnStart)
        .field("onMount", &RiderController::onMount)
        .field("onDismount", &RiderController::onDismount)
        .field("onCallHorse", &RiderController::onCallHorse)
        .field("chestHeight", &RiderController::chestHeight)
        .field("seatedChestHeight", &RiderController::seatedChestHeight)
        .field("meleeReach", &RiderController::meleeReach)
        .field("meleeRadius", &RiderController::meleeRadius)
        .field("meleeDamage", &RiderController::meleeDamage)
        .field("lockOnRange", &RiderController::lockOnRange)
        .field("lockOnAngle", &RiderController::lockOnAngle)
        .field("swordRightSide", &RiderController::swordRightSide)
        .field("weapons", &RiderController::weapons)
        .field("slot", &RiderController::slot)
        .field("onDamage", &RiderController::onDamage)
        .field("onDeath", &RiderController::onDeath)
        .field("onSwordSide", &RiderController::onSwordSide)
        .field("onAimStart", &RiderController::onAimStart)
        .field("onAimEnd", &RiderController::onAimEnd)
        .field("onLockOn", &RiderController::onLockOn)
        .field("onFire", &RiderController::onFire)
        .field("horse", &RiderController::horse)
        .field("lockTarget", &RiderController::lockTarget)
        .field("lastHit", &RiderController::lastHit)
        .field("aiming", &RiderController::aiming)
        .field("lastStrikeSide", &RiderController::lastStrikeSide)
        .field("strikes", &RiderController::strikes)
        .field("shots", &RiderController::shots)
        .field("hits", &RiderController::hits)
        .field("walked", &RiderController::walked)
        .property("mounted", &RiderController::mounted, &RiderController::setMounted)
        .op("ChangeHealth", &RiderController::ChangeHealth)
        .op("MeleeAttack", &RiderController::MeleeAttack)
        .op("Mount", &RiderController::Mount)
        .op("Dismount", &RiderController::Dismount)
        .op("ToggleMount", &RiderController::ToggleMount)
        .op("CallHorse", &RiderController::CallHorse)
        .op("Fire", &RiderController::Fire)
        .op("SetAiming", &RiderController::SetAiming)
        .op("ToggleLockOn", &RiderController::ToggleLockOn)
        .op("SelectSlot", &RiderController::SelectSlot)
        .op("NextSlot", &RiderController::NextSlot)
        .op("PreviousSlot", &RiderController::PreviousSlot)
        .op("SwitchSwordHand", &RiderController::SwitchSwordHand);
    // dropAllItems is registered with the small first letter of its method, unlike DestroyAllItems
    // beside it; tidying the string would change the name that callers use.
    reg.type<RiderInventory>("RiderInventory")
        .base<Component>()
        .field("items", &RiderInventory::items)
        .field("dropRadius", &RiderInventory::dropRadius)
        .op("DestroyAllItems", &RiderInventory::DestroyAllItems)
        .op("dropAllItems", &RiderInventory::dropAllItems);
    // The range and angle of the lock-on are fields of the rider, so a target brings just its own
    // height.
    reg.type<LockOnTarget>("LockOnTarget").base<Component>().field("height", &LockOnTarget::height);
    // Data alone, with no operation to call: a hazard is tuned through its damage and interval.
    reg.type<RiderHazard>("RiderHazard")
        .base<Component>()
        .field("damage", &RiderHazard::damage)
        .field("interval", &RiderHazard::interval);
    // released is a plain flag next to the operations: writing it does not call Release or
    // ReleaseFrom, so use those to let the body go.
    reg.type<Ragdoll>("Ragdoll")
        .base<Component>()
        .field("releaseOnStart", &Ragdoll::releaseOnStart)
        .field("source", &Ragdoll::source)
        .field("released", &Ragdoll::released)
        .op("Release", &Ragdoll::Release)
        .op("ReleaseFrom", &Ragdoll::ReleaseFrom);

    // The op Fire is bound to the lower-case method fire, so the two spellings differ on purpose
    // of the outside name. It is also separate from the rider's own Fire, since names belong to
    // their type. Writing equipped sets the flag without running Equip or Unequip.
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

    // Stats, damage and the HUD's touch buttons.
    reg.type<Stats>("Stats")
        .base<Component>()
        .field("stats", &Stats::stats)
        .op("SetHealth", &Stats::SetHealth)
        .op("AddHealth", &Stats::AddHealth)
        .op("Refill", &Stats::Refill);
    // TakeDamage is the call a melee AI makes, with a positive amount, when its target has no
    // rider controller. The field stats here belongs to the receiver and is distinct from the one
    // of the same name on Stats. Writing dead changes the flag but does not run Revive.
    reg.type<DamageReceiver>("DamageReceiver")
        .base<Component>()
        .field("stats", &DamageReceiver::stats)
        .field("damageMultiplier", &DamageReceiver::damageMultiplier)
        .field("criticalMultiplier", &DamageReceiver::criticalMultiplier)
        .field("healthStat", &DamageReceiver::healthStat)
        .field("deathAtMinimum", &DamageReceiver::deathAtMinimum)
        .field("reactionTrigger", &DamageReceiver::reactionTrigger)
        .field("onDamaged", &DamageReceiver::onDamaged)
        .field("onDeath", &DamageReceiver::onDeath)
        .field("dead", &DamageReceiver::dead)
        .field("hits", &DamageReceiver::hits)
        .field("lastAmount", &DamageReceiver::lastAmount)
        .op("TakeDamage", &DamageReceiver::TakeDamage)
        .op("Revive", &DamageReceiver::Revive);
    // Tap is the operation to call for a press; writing presses changes the count alone and does
    // not invoke onPress.
    reg.type<TouchButton>("TouchButton")
        .base<Component>()
        .field("key", &TouchButton::key)
        .field("onPress", &TouchButton::onPress)
        .field("presses", &TouchButton::presses)
        .op("Tap", &TouchButton::Tap);

    // playerHorse decides which markers survive ShowOnlyPlayerHorse: with it set on none the map
    // ends up empty, and with it set on two both stay. A loaded value of shown lasts until a
    // Minimap operation next overwrites it.
    reg.type<MinimapItem>("MinimapItem")
        .base<Component>()
        .field("playerHorse", &MinimapItem::playerHorse)
        .field("shown", &MinimapItem::shown);
    // No fields, because the visible state lives in the markers; two maps in one world would
    // therefore share the same filter.
    reg.type<Minimap>("Minimap")
        .base<Component>()
        .op("ShowOnlyPlayerHorse", &Minimap::ShowOnlyPlayerHorse)
        .op("ShowAll", &Minimap::ShowAll);
    // indicatorTag is compared letter for letter: ShowOnlyTag("HorseIndicator") hides a target
    // left at the default "Untagged".
    reg.type<OffscreenTarget>("OffscreenTarget")
        .base<Component>()
        .field("indicatorTag", &OffscreenTarget::indicatorTag)
        .field("shown", &OffscreenTarget::shown);
    // AddTemporaryTarget refuses null and duplicates, but a list filled through the field skips
    // that check. RemoveTemporaryTarget erases the first match alone, so an object listed twice
    // would need two calls.
    reg.type<OffscreenIndicator>("OffscreenIndicator")
        .base<Component>()
        .field("temporaryTargets", &OffscreenIndicator::temporaryTargets)
        .op("ShowOnlyTag", &OffscreenIndicator::ShowOnlyTag)
        .op("ShowAll", &OffscreenIndicator::ShowAll)
        .op("AddTemporaryTarget", &OffscreenIndicator::AddTemporaryTarget)
        .op("RemoveTemporaryTarget", &OffscreenIndicator::RemoveTemporaryTarget);

    // The melee AI of men on foot (criminals, civilians) and the waypoint areas they walk.
    reg.type<WaypointArea>("WaypointArea")
        .base<Component>()
        .field("waypoints", &WaypointArea::waypoints);
    // Prefer the operations for changes during play. ChangeHealth at 0 sets dead and raises
    // onDeath, while writing health does neither. SetWaypointArea starts a new walk at once, while
    // writing waypointArea takes effect at the next choice of waypoint. Clearing target through
    // the field lets him go on to the goal he had, where SetTarget with null draws a fresh one.
    reg.type<MeleeAiController>("MeleeAiController")
        .base<Component>()
        .field("waypointArea", &MeleeAiController::waypointArea)
        .field("target", &MeleeAiController::target)
        .field("maxHealth", &MeleeAiController::maxHealth)
        .field("health", &MeleeAiController::health)
        .field("walkSpeed", &MeleeAiController::walkSpeed)
        .field("arriveDistance", &MeleeAiController::arriveDistance)
        .field("waitTime", &MeleeAiController::waitTime)
        .field("attackRange", &MeleeAiController::attackRange)
        .field("attackDamage", &MeleeAiController::attackDamage)
        .field("attackInterval", &MeleeAiController::attackInterval)
        .field("onAttack", &MeleeAiController::onAttack)
        .field("onDeath", &MeleeAiController::onDeath)
        .field("dead", &MeleeAiController::dead)
        .field("strikes", &MeleeAiController::strikes)
        .op("SetWaypointArea", &MeleeAiController::SetWaypointArea)
        .op("SetTarget", &MeleeAiController::SetTarget)
        .op("ChangeHealth", &MeleeAiController::ChangeHealth)
        .op("ResetHealth", &MeleeAiController::ResetHealth);

    // No operation starts or stops the timeline by name; finished and onFinished are what tell of
    // its end.
    reg.type<TimelinePlayer>("TimelinePlayer")
        .base<Component>()
        .field("duration", &TimelinePlayer::duration)
        .field("onFinished", &TimelinePlayer::onFinished)
        .field("finished", &TimelinePlayer::finished);

    // Path following: trains and anything else that runs a fixed line.
    reg.type<PathFollow>("PathFollow")
        .base<Component>()
        .field("points", &PathFollow::points)
        .field("closed", &PathFollow::closed)
        .field("speed", &PathFollow::speed)
        .field("acceleration", &PathFollow::acceleration)
        .field("faceForward", &PathFollow::faceForward)
        .field("distance", &PathFollow::distance)
        .field("currentSpeed", &PathFollow::currentSpeed)
        .field("laps", &PathFollow::laps)
        .op("SetSpeed", &PathFollow::SetSpeed)
        .op("Stop", &PathFollow::Stop);
    // The rope between two bodies.
    reg.type<Cable>("Cable")
        .base<Component>()
        .field("endA", &Cable::endA)
        .field("endB", &Cable::endB)
        .field("endATag", &Cable::endATag)
        .field("endAChild", &Cable::endAChild)
        .field("length", &Cable::length)
        .field("pullEndA", &Cable::pullEndA)
        .field("towEndB", &Cable::towEndB)
        .field("segments", &Cable::segments)
        .field("distance", &Cable::distance)
        .field("taut", &Cable::taut);
}

}  // namespace tr
