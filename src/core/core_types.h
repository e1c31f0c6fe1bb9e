#pragma once

namespace tr {
class TypeRegistry;
}

namespace tr::game {
// Registers the core layer's component types (game event listeners); safe to call again.
void registerCoreTypes(TypeRegistry& reg);
}  // namespace tr::game
