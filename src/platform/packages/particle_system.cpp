/*
 * Adds scaled frame time times speed while playing; a negative speed counts as 0, so it cannot
 * rewind the total.
 */
#include "platform/packages/particle_system.h"

#include "platform/kernel/world.h"

namespace tr {

void ParticleSystem::onEnable() {
    if (playOnAwake) playing_ = true;
}

void ParticleSystem::onUpdate() {
    if (!playing_) return;
    const float speed = simulationSpeed < 0 ? 0 : simulationSpeed;
    simulated_ += static_cast<double>(world().time().deltaTime) * speed;
}

}  // namespace tr
