#pragma once

namespace tr {
class TypeRegistry;
}

namespace tr::game {
// Registers the rider layer's component types (SprintToggle with its button operations); safe
// to call again.
void registerRiderTypes(TypeRegistry& reg);
}  // namespace tr::game
