/*
 * Binds the names of the particle system's and shine effect's settings to their members, so that
 * the registry can reach them.
 */
#include "platform/packages/menu_package_types.h"

#include "platform/kernel/type_registry.h"
#include "platform/packages/particle_system.h"
#include "platform/packages/ui_effects.h"

namespace tr {

void registerMenuPackageTypes(TypeRegistry& reg) {
    reg.type<ParticleSystem>("ParticleSystem")
        .base<Component>()
        .field("simulationSpeed", &ParticleSystem::simulationSpeed)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .op("Play", &ParticleSystem::play)
        .op("Stop", &ParticleSystem::stop);
    // Two timings and no operations: the effect is set up through its fields alone.
    reg.type<ShineEffect>("ShineEffect")
        .base<Component>()
        .field("duration", &ShineEffect::duration)
        .field("interval", &ShineEffect::interval);
}

}  // namespace tr
