/*
 * Turns an engine's wheels by its path speed and makes wagons retrace the path of the car ahead. A
 * wagon keeps two lists in step, positions and rotations: onStart seeds them with its own pose,
 * and each late update appends the leader's pose at the back when it has moved and takes one from
 * the front when the list is long enough.
 */
#include "ai/train_controller.h"

#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/time.h"
#include "platform/kernel/transform.h"
#include "platform/kernel/world.h"
#include "platform/packages/path_follow.h"

namespace tr::game {

void TrainController::onCreate() {
    spRef = getComponent<PathFollow>();
    if (!spRef)
        world().log().errorf("train '{}': no path to follow on the engine, the wheels stand still",
                             object().name());
}

void TrainController::onUpdate() {
    PathFollow* path = spRef.get();
    if (!path) return;
    // A speed of 10, a wheelRotateSpeed of 20 and a frame of 0.02 s give 4 degrees about x.
    const float degrees = path->currentSpeed * wheelRotateSpeed * world().time().deltaTime;
    if (degrees == 0) return;
    for (const Ref<SceneObject>& wheel : wheelsToRotateList)
        if (SceneObject* w = wheel.get()) w->transform().rotate({degrees, 0, 0});
}

void trainFollower::onCreate() {
    storedPositions.clear();
    storedRotations.clear();
    if (!player) world().log().errorf("wagon '{}': the car it follows is not set", object().name());
    if (followDistance == 0) world().log().error("Please set distance higher then 0");
}

void trainFollower::onStart() {
    storedPositions.push_back(transform().position());
    storedRotations.push_back(transform().rotation());
}

void trainFollower::onLateUpdate() {
    if (storedPositions.empty()) {
        if (!warnedBlank_) world().log().error("blank list");
        warnedBlank_ = true;  // once: the list never fills again by itself
        return;
    }
    SceneObject* lead = player.get();
    if (lead) {
        const glm::vec3 p = lead->transform().position();
        const glm::vec3 d = p - storedPositions.back();
        // A standing leader adds nothing, so the wagon stops too instead of closing up.
        if (glm::dot(d, d) >= 1e-10f) {
            storedPositions.push_back(p);
            storedRotations.push_back(lead->transform().rotation());
        }
    }
    // followDistance counts stored poses, not metres. With 3, the wagon takes its first pose at
    // the third entry and then stays two recorded moves behind the leader.
    if (static_cast<int64_t>(storedPositions.size()) >= followDistance) {
        transform().setPositionAndRotation(storedPositions.front(), storedRotations.front());
        storedPositions.erase(storedPositions.begin());
        storedRotations.erase(storedRotations.begin());
    }
}

}  // namespace tr::game
