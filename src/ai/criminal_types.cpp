/*
 * Binds the C++ members of the criminals, walkers and civilians to string names, so that code
 * holding a type registry can find their fields and operations by name. One function does it all,
 * with one chain per component type: the type's name, its Component base, then its fields and
 * operations. Nothing here creates a component or runs its behaviour. A member left out of its
 * chain stays an ordinary C++ member without a registered name.
 */
#include "ai/criminal_types.h"

#include "ai/civilian_melee_ai.h"
#include "ai/civilian_respawn.h"
#include "ai/criminal_catch.h"
#include "ai/walker_mover.h"
#include "platform/kernel/type_registry.h"

namespace tr::game {

void registerCriminalTypes(TypeRegistry& reg) {
    using E = EnemyCatchByPlayer;
    // The strings are separate from the member pointers: renaming a C++ member breaks the build
    // here, but a changed string still compiles and only alters the name others look up. The
    // private health_ and heldPoses_ are not bound, so the health kept without a healthImg has no
    // field name.
    reg.type<E>("EnemyCatchByPlayer")
        .base<Component>()
        .field("healthImg", &E::healthImg)
        .field("healthDecreaseValue", &E::healthDecreaseValue)
        .field("dist", &E::dist)
        .field("navMesh", &E::navMesh)
        .field("Hips", &E::Hips)
        .field("player", &E::player)
        .field("myAnim", &E::myAnim)
        .field("rbs", &E::rbs)
        .field("eventsToInvokeWhenDie", &E::eventsToInvokeWhenDie)
        .field("eventsToInvokeWhenGameOver", &E::eventsToInvokeWhenGameOver)
        .field("isDead", &E::isDead)
        .field("iAmCatched", &E::iAmCatched)
        .field("isHanging", &E::isHanging)
        .field("ropePoint", &E::ropePoint)
        .field("assignDestAtStart", &E::assignDestAtStart)
        .field("thisRb", &E::thisRb)
        .field("assignedDes", &E::assignedDes)
        .op("NowFollowPlayerPlayer", &E::NowFollowPlayerPlayer)
        .op("assignDestionManual", &E::assignDestionManual)
        .op("setAssignDest", &E::setAssignDest)
        .op("decreaseHealth", &E::decreaseHealth)
        .op("setAiBackToNormal", &E::setAiBackToNormal)
        .op("resetHat", &E::resetHat)
        .op("CheckIfLieOnBack", &E::CheckIfLieOnBack);

    using W = navAgentMover;
    // Some operation names, such as setAssignDest and resetHat, also occur on EnemyCatchByPlayer.
    // Each is bound to its own class's method, so a change to one chain leaves the other alone.
    reg.type<W>("navAgentMover")
        .base<Component>()
        .field("nAgent", &W::nAgent)
        .field("animator", &W::animator)
        .field("destination", &W::destination)
        .field("Aimer", &W::Aimer)
        .field("HitEffect", &W::HitEffect)
        .field("checkForReset", &W::checkForReset)
        .field("canWalkAfterHit", &W::canWalkAfterHit)
        .field("speed", &W::speed)
        .field("assignedDes", &W::assignedDes)
        .op("Hit", &W::Hit)
        .op("dead", &W::dead)
        .op("checkDifferenceFromRider", &W::checkDifferenceFromRider)
        .op("checkDifferenceFromHorse", &W::checkDifferenceFromHorse)
        .op("changeSpeed", &W::changeSpeed)
        .op("assignDesToAi", &W::assignDesToAi)
        .op("setAssignDest", &W::setAssignDest)
        .op("setAiBackToNormal", &W::setAiBackToNormal)
        .op("resetHat", &W::resetHat)
        .op("CheckIfLieOnBack", &W::CheckIfLieOnBack);

    reg.type<MakeItAliveAgain>("MakeItAliveAgain")
        .base<Component>()
        .field("rbOfHat", &MakeItAliveAgain::rbOfHat)
        .field("checking", &MakeItAliveAgain::checking)
        .op("startChecking", &MakeItAliveAgain::startChecking)
        .op("enableHatAfterTime", &MakeItAliveAgain::enableHatAfterTime)
        .op("hatEnabler", &MakeItAliveAgain::hatEnabler)
        .op("createNewOneAndDestroyThisOne", &MakeItAliveAgain::createNewOneAndDestroyThisOne);

    reg.type<ItemsGiverOnDead>("ItemsGiverOnDead")
        .base<Component>()
        .field("called", &ItemsGiverOnDead::called)
        .op("giveSomeItem", &ItemsGiverOnDead::giveSomeItem);

    // The watch can be switched on through the startChecking operation or by setting the flag
    // field; both end in the same bool.
    reg.type<CatchCriminal>("CatchCriminal")
        .base<Component>()
        .field("vc", &CatchCriminal::vc)
        .field("startCheckingHealth", &CatchCriminal::startCheckingHealth)
        .op("startChecking", &CatchCriminal::startChecking);

    // This type has no operations: it acts outward through its two event lists. The run-time
    // tracking (seenAt_, inside_, the buttons and their tap count) is left unbound, while the
    // once-only latch `called` is a field.
    reg.type<CriminalCatchZone>("CriminalCatchZone")
        .base<Component>()
        .field("noticeTag", &CriminalCatchZone::noticeTag)
        .field("key", &CriminalCatchZone::key)
        .field("onNoticed", &CriminalCatchZone::onNoticed)
        .field("onNear", &CriminalCatchZone::onNear)
        .field("called", &CriminalCatchZone::called);

    // CatchCriminal's vc refers to this type.
    reg.type<MeleeAiController>("MeleeAiController")
        .base<Component>()
        .field("waypointArea", &MeleeAiController::waypointArea)
        .field("stats", &MeleeAiController::stats)
        .op("ResetHealth", &MeleeAiController::ResetHealth);
}

}  // namespace tr::game
