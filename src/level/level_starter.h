#pragma once
// LevelStarter: a trigger volume at the way into a level. When the horse rides in, the horse
// stops under physics and a short sequence plays; at its end (startLevel) the horse is placed
// at the real start, the level's message shows, the level's objects appear and the starter
// removes itself with its root.

#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr::game {

class LevelStarter : public Component {
  public:
    Ref<SceneObject> TimeLine;       // the start sequence
    Ref<SceneObject> ItsParent;      // the starter's own root
    Ref<SceneObject> teleportPoint;  // where the horse starts the level
    std::vector<Ref<SceneObject>> ThingsToEnable;
    std::string MessageToShow;
    float MessageToShowTime = 0;  // seconds

    // `other` has entered the volume.
    void entered(SceneObject& other);
    void startLevel();
    void onTriggerEnter(Collider& other) override;
};

}  // namespace tr::game
