#pragma once

namespace tr {
class TypeRegistry;
// Registers the physics and navigation component types (rigid body, colliders, hinge joint,
// navigation mesh surface and obstacle, agent) with their content fields and operations.
// Registers the engine's platform types first; safe to call again.
void registerPhysicsTypes(TypeRegistry& reg);
}  // namespace tr
