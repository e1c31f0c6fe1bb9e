/*
 * Makes fields and operations of seven component types reachable by name: the catch pair, the
 * entry zone, the glider, traffic and the two train parts. The strings follow the C++ member names
 * except for TrafficAI's assignNode. Private members and the trigger handlers are left out, so the
 * log flags and the steps of a catch have no name here.
 */
#include "ai/follower_types.h"

#include "ai/follower_catch.h"
#include "ai/traffic_ai.h"
#include "ai/train_controller.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/path_follow.h"
#include "platform/physics/rigid_body.h"

namespace tr::game {

void registerMoverTypes(TypeRegistry& reg) {
    reg.type<HorseToFollow>("HorseToFollow")
        .base<Component>()
        .field("cableBody", &HorseToFollow::cableBody)
        .field("myParent", &HorseToFollow::myParent);
    // info is also the string onStart gives to invokeRepeating, so both places have to use the
    // same one. setTarget called by name returns without doing anything while called is false.
    reg.type<HorseThatFollows>("HorseThatFollows")
        .base<Component>()
        .field("repetitiveMsg", &HorseThatFollows::repetitiveMsg)
        .field("cable", &HorseThatFollows::cable)
        .field("animalController", &HorseThatFollows::animalController)
        .field("called", &HorseThatFollows::called)
        .field("callInfoMsg", &HorseThatFollows::callInfoMsg)
        .field("enventsToInvoke", &HorseThatFollows::enventsToInvoke)
        .field("isRiderCableToo", &HorseThatFollows::isRiderCableToo)
        .field("riderCable", &HorseThatFollows::riderCable)
        .field("startDecTimer", &HorseThatFollows::startDecTimer)
        .field("horseCatched", &HorseThatFollows::horseCatched)
        .field("isHorse", &HorseThatFollows::isHorse)
        .op("setTarget", &HorseThatFollows::setTarget)
        .op("info", &HorseThatFollows::info);
    reg.type<AiFollowerEnabler>("AiFollowerEnabler")
        .base<Component>()
        .field("eventsToInvokeWhenEnterINTrigger",
               &AiFollowerEnabler::eventsToInvokeWhenEnterINTrigger);
    // _followOffset is measured again in onStart when a leader is set, which replaces a value
    // stored here.
    reg.type<BlendFollower>("BlendFollower")
        .base<Component>()
        .field("leader", &BlendFollower::leader)
        .field("followSharpness", &BlendFollower::followSharpness)
        .field("_followOffset", &BlendFollower::_followOffset);
    // The string assignNode maps to assignNodeChildren, the form that takes a parent object; the
    // C++ assignNode, which takes a vector of references, has no entry.
    reg.type<TrafficAI>("TrafficAI")
        .base<Component>()
        .field("nav", &TrafficAI::nav)
        .field("currentNode", &TrafficAI::currentNode)
        .field("lap", &TrafficAI::lap)
        .field("currentWaypoint", &TrafficAI::currentWaypoint)
        .field("totalWaypointPassed", &TrafficAI::totalWaypointPassed)
        .field("nextWaypointPassRadius", &TrafficAI::nextWaypointPassRadius)
        .field("car", &TrafficAI::car)
        .field("closeIndex", &TrafficAI::closeIndex)
        .op("ClosePoint", &TrafficAI::ClosePoint)
        .op("Navigation", &TrafficAI::Navigation)
        .op("assignNode", &TrafficAI::assignNodeChildren);
    // onCreate looks up spRef on its own object and overwrites whatever the field held.
    reg.type<TrainController>("TrainController")
        .base<Component>()
        .field("wheelsToRotateList", &TrainController::wheelsToRotateList)
        .field("wheelRotateSpeed", &TrainController::wheelRotateSpeed)
        .field("spRef", &TrainController::spRef);
    // Of the two lists only the positions are registered; storedRotations runs in step with them.
    reg.type<trainFollower>("trainFollower")
        .base<Component>()
        .field("player", &trainFollower::player)
        .field("followDistance", &trainFollower::followDistance)
        .field("storedPositions", &trainFollower::storedPositions);
}

}  // namespace tr::game
