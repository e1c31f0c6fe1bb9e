#pragma once
// What the AI test worlds share: every type an AI world meets registered and the log quiet for
// the world's life, a flat walkable ground, the player's horse with its "Neck", a spawn point
// built the way a level builds one, and counting the log's lines.

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "ai/ai_types.h"
#include "ai/template_spawner.h"
#include "level/level_types.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation_types.h"
#include "platform/packages/package_types.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/platform_types.h"

namespace tr::game::test {

// Hold one ahead of the world: the engine's, physics', navigation's, packages', level's and AI's
// types (registering again is safe), and an empty log that echoes nothing until it goes.
struct AiTestScope {
    AiTestScope() {
        registerPlatformTypes(registry());
        registerPhysicsTypes(registry());
        registerNavigationTypes(registry());
        registerPackageTypes(registry());
        registerLevelTypes(registry());
        registerAiTypes(registry());
        tr::log().setEchoToStderr(false);
        tr::log().clear();
    }
    ~AiTestScope() { tr::log().setEchoToStderr(true); }
    AiTestScope(const AiTestScope&) = delete;
    AiTestScope& operator=(const AiTestScope&) = delete;
};

// A flat ground `size` metres square that a navigation mesh is built on; the caller builds it.
inline SceneObject* walkableGround(World& world, float size) {
    SceneObject* ground = world.createObject("Ground");
    ground->addComponent<PlaneCollider>()->size = {size, size};
    ground->addComponent<NavMeshSurface>();
    return ground;
}

// The player's horse as the AI finds it: an object tagged "Horse" with a "Neck" child at
// `neck` (where ropes tie and gunmen aim). Its body is the caller's.
inline SceneObject* playerHorse(World& world, const glm::vec3& neck) {
    SceneObject* horse = world.createObject("Horse");
    horse->setTag("Horse");
    world.createObject("Neck", horse)->transform().setLocalPosition(neck);
    return horse;
}

// A spawn point at `at` with one child per offset, making `prefab` at each and calling
// `repeatCall` on what it made every `every` seconds, built the way a level builds it.
inline TemplateSpawner* spawnPoint(World& world, const std::string& name, const glm::vec3& at,
                                   const std::vector<glm::vec3>& offsets, const Template* prefab,
                                   const std::string& repeatCall, float every) {
    SceneObject* sp = world.createDetached(name);
    sp->transform().setPosition(at);
    for (size_t i = 0; i < offsets.size(); ++i)
        world.createDetached("Spot" + std::to_string(i), sp)
            ->transform()
            .setLocalPosition(offsets[i]);
    auto* s = sp->addComponent<TemplateSpawner>();
    s->prefab = prefab;
    s->repeatCalls = {repeatCall};
    s->repeatEvery = every;
    world.activateBuilt(*sp);
    return s;
}

// Error lines of the log that contain `containing` (all of them for "").
inline int errorLines(const std::string& containing = "") {
    int n = 0;
    for (const auto& l : tr::log().lines())
        n += l.level == LogLevel::Error && l.text.find(containing) != std::string::npos;
    return n;
}

// Whether some line of the log contains `part`.
inline bool logged(const std::string& part) {
    for (const auto& l : tr::log().lines())
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace tr::game::test
