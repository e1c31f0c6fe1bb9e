#pragma once

namespace tr {
class TypeRegistry;
// Registers the physics component types (rigid body, colliders, hinge joint) with their
// content fields and operations. Their base, Component, comes from registerPlatformTypes, which
// must have run; safe to call again.
void registerPhysicsTypes(TypeRegistry& reg);
}  // namespace tr
