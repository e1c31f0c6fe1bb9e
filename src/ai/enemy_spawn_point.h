#pragma once
// EnemySpawnPoint: where a level puts a gunman. When the level is built it makes the gunman
// template (Gunman) here, as its child, and hands him what belongs to the level: his run-away
// targets, his start switches and the level's own death events, which run after the
// gunman's own. Why: a level template cannot hold another template, and a gunman's template
// cannot name the level's objects; the spawn point is the level's side of him. Level events
// that flip a gunman's switches call the spawn point, which passes them on.

#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/ref.h"

namespace tr {
class SceneObject;
class Template;
}  // namespace tr

namespace tr::game {

class EnemyAI;

class EnemySpawnPoint : public Component {
  public:
    const Template* gunman = nullptr;             // the gunman's template
    std::vector<Ref<SceneObject>> TargetsToMove;  // his run-away targets; empty: the level's goals
    bool canRun = true;                           // his start switches
    bool canFollowPlayer = false;
    float MaxDistToShoot = -1;        // metres; below 0 the template's own
    EventList eventsToInvokeWhenDie;  // the level's part of his death
    Ref<SceneObject> spawned;         // reading: the gunman made here

    // The gunman made here; null before, without a template, or once he is gone.
    EnemyAI* enemy() const;
    void canFollowPlayerNow();
    void canRunAnyWay();

    void onCreate() override;
};

}  // namespace tr::game
