/*
 * Steers chasers towards a target each frame and handles what they touch. The agent is fetched in
 * onStart and re-aimed in onUpdate, while collision and trigger callbacks share one reached method
 * per class, so both kinds of contact have the same effect. A thief's arrival ends the run through
 * the static GameManager::GameOver.
 */
#include "delivery/chasers.h"

#include "delivery/game_manager.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"

namespace tr::game {

void Move::onStart() {
    navMesh = getComponent<NavMeshAgent>();
}

void Move::onUpdate() {
    SceneObject* target = player.get();
    if (!target) return;
    const glm::vec3 at = target->transform().position();
    // stop only ends the re-aiming; the test on x below still runs.
    if (!stop && navMesh) navMesh->setDestination(at);
    // Only an exact meeting on x removes the chaser: it is what the chase scenes were tuned to.
    if (transform().position().x == at.x) world().destroy(&object());
}

void thief::onStart() {
    navMesh = getComponent<NavMeshAgent>();
}

void thief::onUpdate() {
    if (stop) return;
    SceneObject* target = player.get();
    if (!target || !navMesh) return;
    navMesh->setDestination(target->transform().position());
    if (navMesh->remainingDistance() < StandDistance) {
        // For good: the thief stands here even if the target rides away again.
        stop = true;
        navMesh->stop();
    }
}

void thief::reached(SceneObject& other) {
    // Contacts that arrive once the thief is already destroyed are ignored.
    if (!other.compareTag("Destinatoin") || object().destroyed()) return;
    GameManager::GameOver = true;
    world().destroy(&object());
}

void thief::onCollisionEnter(const Collision& c) {
    if (c.collider) reached(c.object());
}

void thief::onTriggerEnter(Collider& other) {
    reached(other.object());
}

void destroy_man::reached(SceneObject& other) {
    // Here the marker goes, not the chaser, so it is the marker's destroyed state that filters
    // repeats.
    if (!other.compareTag("endpoint") || other.destroyed()) return;
    world().log().info("reached position");
    world().destroy(&other);
}

void destroy_man::onCollisionEnter(const Collision& c) {
    if (c.collider) reached(c.object());
}

void destroy_man::onTriggerEnter(Collider& other) {
    reached(other.object());
}

}  // namespace tr::game
