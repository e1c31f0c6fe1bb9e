#pragma once
// What a hit carries from the one who deals it to the one who takes it: the rider's shots and
// sword, the horse's damage receivers and the game's own relays all speak this record.

#include <glm/glm.hpp>

#include "platform/kernel/ref.h"

namespace tr {

class SceneObject;

struct DamageRecord {
    Ref<SceneObject> receiver;     // the object hit (the collider's object)
    glm::vec3 direction{0, 0, 1};  // unit direction the hit travelled
    Ref<SceneObject> damager;      // who dealt it
    glm::vec3 point{0, 0, 0};      // where it landed, world space
    float amount = 0;              // hit points it takes before any multiplier
};

}  // namespace tr
