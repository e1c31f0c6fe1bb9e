/*
 * Makes the gunman once, in onCreate, and keeps a reference to him in spawned. The two switch
 * methods go through enemy(), which looks up the object and its EnemyAI afresh on each call, so a
 * switch flipped before he is made or after he is gone does nothing.
 */
#include "ai/enemy_spawn_point.h"

#include "ai/enemy_ai.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"
#include "platform/kernel/world.h"

namespace tr::game {

EnemyAI* EnemySpawnPoint::enemy() const {
    SceneObject* o = spawned.get();
    return o ? o->getComponent<EnemyAI>() : nullptr;
}

void EnemySpawnPoint::canFollowPlayerNow() {
    if (EnemyAI* ai = enemy()) ai->canFollowPlayerNow();
}

void EnemySpawnPoint::canRunAnyWay() {
    if (EnemyAI* ai = enemy()) ai->canRunAnyWay();
}

void EnemySpawnPoint::onCreate() {
    if (!gunman) {
        world().log().errorf("gunman spawn {}: no gunman template; nobody stands here",
                             object().path());
        return;
    }
    SceneObject* made =
        world().instantiate(*gunman, transform().position(), transform().rotation(), &object());
    if (!made) {
        world().log().errorf("gunman spawn {}: the gunman could not be made", object().path());
        return;
    }
    spawned = made;
    EnemyAI* ai = made->getComponent<EnemyAI>();
    if (!ai) {
        world().log().errorf("gunman spawn {}: the template {} has no EnemyAI", object().path(),
                             made->name());
        return;
    }
    // These three replace the template's values outright, even with an empty target list.
    ai->TargetsToMove = TargetsToMove;
    ai->canRun = canRun;
    ai->canFollowPlayer = canFollowPlayer;
    // Zero counts as a set distance and is copied; the default -1 is not.
    if (MaxDistToShoot >= 0) ai->MaxDistToShoot = MaxDistToShoot;
    for (const EventCall& call : eventsToInvokeWhenDie.calls)
        ai->eventsToInvokeWhenDie.calls.push_back(call);
}

}  // namespace tr::game
