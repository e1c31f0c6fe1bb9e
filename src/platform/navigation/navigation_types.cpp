// The content names, fields and operations of the navigation components.

#include "platform/navigation/navigation_types.h"

#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"

namespace tr {

// Ties the names content uses for the four navigation components to their C++ members. Fields are
// bound by member pointer. Operations are either member functions that take no value or lambdas
// that unpack one Value and forward it to the agent. For a lambda, the declared ValueKind and the
// std::get inside must agree, because std::get throws on another alternative.
void registerNavigationTypes(TypeRegistry& reg) {
    reg.type<NavMeshSurface>("NavMeshSurface")
        .base<Component>()
        .field("center", &NavMeshSurface::center)
        .field("size", &NavMeshSurface::size)
        .op("BuildNavMesh", &NavMeshSurface::buildNavMesh);
    using Config = NavMeshBuildConfig;
    // The field names match those of NavMeshBuildSettings; a setting added there can be set
    // through this component only once it is listed here too.
    reg.type<Config>("NavMeshBuildConfig")
        .base<Component>()
        .field("agentRadius", &Config::agentRadius)
        .field("agentHeight", &Config::agentHeight)
        .field("agentClimb", &Config::agentClimb)
        .field("agentSlope", &Config::agentSlope)
        .field("cellSize", &Config::cellSize)
        .field("cellHeight", &Config::cellHeight)
        .field("tileSize", &Config::tileSize)
        .field("minRegionArea", &Config::minRegionArea);
    reg.type<NavMeshObstacle>("NavMeshObstacle")
        .base<Component>()
        .field("shape", &NavMeshObstacle::shape)
        .field("center", &NavMeshObstacle::center)
        .field("size", &NavMeshObstacle::size)
        .field("radius", &NavMeshObstacle::radius)
        .field("height", &NavMeshObstacle::height);
    reg.type<NavMeshAgent>("NavMeshAgent")
        .base<Component>()
        .field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("avoidOthers", &NavMeshAgent::avoidOthers)
        .field("updatePosition", &NavMeshAgent::updatePosition)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .op("SetDestination", ValueKind::Object,
            [](NavMeshAgent& a, const Value& v) {
                // Walks to an object's position; no object is a bad call, logged.
                SceneObject* target = std::get<Ref<SceneObject>>(v).get();
                // A reference that yields no object leaves the agent's current destination as it
                // was; the log line names the agent by its object path.
                if (!target) {
                    a.world().log().errorf("NavMeshAgent on '{}': SetDestination needs an object",
                                           a.object().path());
                    return;
                }
                // Hands on the target's position at this moment, not the object, so following a
                // moving target takes repeated calls.
                a.setDestination(target->transform().position());
            })
        .op("SetSpeed", ValueKind::Float,
            [](NavMeshAgent& a, const Value& v) {
                // A whole number may arrive as an int although the operation is declared Float,
                // and std::get<float> would throw on it; 3 becomes 3.0f here.
                a.speed = std::holds_alternative<int>(v) ? static_cast<float>(std::get<int>(v))
                                                         : std::get<float>(v);
            })
        .op("Warp", ValueKind::Object,
            [](NavMeshAgent& a, const Value& v) {
                // Unlike SetDestination, an empty reference is ignored without a log line and the
                // agent stays where it is.
                if (SceneObject* target = std::get<Ref<SceneObject>>(v).get())
                    a.warp(target->transform().position());
            })
        .op("Stop", &NavMeshAgent::stop)
        .op("Resume", &NavMeshAgent::resume)
        .op("ResetPath", &NavMeshAgent::resetPath);
}

}  // namespace tr
