#pragma once

namespace tr {
class TypeRegistry;
}

namespace tr::game {
// Registers the criminals', walkers' and civilians' component types; safe to call again.
void registerCriminalTypes(TypeRegistry& reg);
}  // namespace tr::game
