#pragma once

namespace tr {
class TypeRegistry;
}

namespace tr::game {
// Registers the rider layer's component types (sprint toggle, weapon HUD, dismount, ragdoll,
// follow camera, tutorial); safe to call again.
void registerRiderTypes(TypeRegistry& reg);
}  // namespace tr::game
