/*
 * Ties strings to the members of four component types, so that they can be reached by name. Each
 * chain names the type, gives Component as its base, then lists fields as member pointers and
 * operations as method pointers. The strings match the C++ names, but the two are separate:
 * renaming a member leaves its string as it was, and content written with that string depends on
 * it. EnemySpawnPoint's enemy() and onCreate() are not registered.
 */
#include "ai/enemy_types.h"

#include "ai/enemy_ai.h"
#include "ai/enemy_fire_clip.h"
#include "ai/enemy_spawn_point.h"
#include "ai/template_spawner.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/kernel/type_registry.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui.h"

namespace tr::game {

void registerEnemyTypes(TypeRegistry& reg) {
    // TargetsToMove, canRun, canFollowPlayer, MaxDistToShoot and eventsToInvokeWhenDie are the
    // fields a spawn point overwrites or adds to after making a gunman.
    reg.type<EnemyAI>("EnemyAI")
        .base<Component>()
        .field("Featherps", &EnemyAI::Featherps)
        .field("bloodEffect", &EnemyAI::bloodEffect)
        .field("gunMuzzle", &EnemyAI::gunMuzzle)
        .field("myAnim", &EnemyAI::myAnim)
        .field("startraypoint", &EnemyAI::startraypoint)
        .field("MaxDistToShoot", &EnemyAI::MaxDistToShoot)
        .field("healthImg", &EnemyAI::healthImg)
        .field("healthDecreaseValue", &EnemyAI::healthDecreaseValue)
        .field("dist", &EnemyAI::dist)
        .field("navMesh", &EnemyAI::navMesh)
        .field("lookAtSpeed", &EnemyAI::lookAtSpeed)
        .field("canFollowPlayer", &EnemyAI::canFollowPlayer)
        .field("canRun", &EnemyAI::canRun)
        .field("audioSrc", &EnemyAI::audioSrc)
        .field("Hips", &EnemyAI::Hips)
        .field("eventsToInvokeWhenDie", &EnemyAI::eventsToInvokeWhenDie)
        .field("TargetsToMove", &EnemyAI::TargetsToMove)
        .field("player", &EnemyAI::player)
        .field("setLocation", &EnemyAI::setLocation)
        .field("isDead", &EnemyAI::isDead)
        .field("horseTouched", &EnemyAI::horseTouched)
        .field("assignedDes", &EnemyAI::assignedDes)
        .op("Fireanim", &EnemyAI::Fireanim)
        .op("Runanim", &EnemyAI::Runanim)
        .op("Idleanim", &EnemyAI::Idleanim)
        .op("startRunning", &EnemyAI::startRunning)
        .op("canFollowPlayerNow", &EnemyAI::canFollowPlayerNow)
        .op("canRunAnyWay", &EnemyAI::canRunAnyWay)
        .op("audiplay", &EnemyAI::audiplay)
        .op("shake", &EnemyAI::shake)
        .op("stopshake", &EnemyAI::stopshake)
        .op("Hit", &EnemyAI::Hit)
        .op("decreaseHealth", &EnemyAI::decreaseHealth)
        .op("sethorseTouched", &EnemyAI::sethorseTouched)
        .op("setAssignDest", &EnemyAI::setAssignDest);
    // Fields only: no method of this type is registered as an operation.
    reg.type<EnemyFireClip>("EnemyFireClip")
        .base<Component>()
        .field("animator", &EnemyFireClip::animator)
        .field("firstShot", &EnemyFireClip::firstShot)
        .field("interval", &EnemyFireClip::interval)
        .field("shakeTime", &EnemyFireClip::shakeTime)
        .field("onShot", &EnemyFireClip::onShot)
        .field("onShotEnd", &EnemyFireClip::onShotEnd)
        .field("shots", &EnemyFireClip::shots);
    // Both operations carry the same names as EnemyAI's, so the object they are called on matters:
    // the spawn point passes the call on, and drops it when there is no gunman.
    reg.type<EnemySpawnPoint>("EnemySpawnPoint")
        .base<Component>()
        .field("gunman", &EnemySpawnPoint::gunman)
        .field("TargetsToMove", &EnemySpawnPoint::TargetsToMove)
        .field("canRun", &EnemySpawnPoint::canRun)
        .field("canFollowPlayer", &EnemySpawnPoint::canFollowPlayer)
        .field("MaxDistToShoot", &EnemySpawnPoint::MaxDistToShoot)
        .field("eventsToInvokeWhenDie", &EnemySpawnPoint::eventsToInvokeWhenDie)
        .field("spawned", &EnemySpawnPoint::spawned)
        .op("canFollowPlayerNow", &EnemySpawnPoint::canFollowPlayerNow)
        .op("canRunAnyWay", &EnemySpawnPoint::canRunAnyWay);
    // relay is also the name onCreate hands to invokeRepeating, so the string there and the one
    // here have to stay the same. spawned is filled by onCreate, one entry per object made.
    reg.type<TemplateSpawner>("TemplateSpawner")
        .base<Component>()
        .field("prefab", &TemplateSpawner::prefab)
        .field("repeatCalls", &TemplateSpawner::repeatCalls)
        .field("repeatEvery", &TemplateSpawner::repeatEvery)
        .field("spawned", &TemplateSpawner::spawned)
        .op("relay", &TemplateSpawner::relay);
}

}  // namespace tr::game
