#pragma once

namespace tr {
class TypeRegistry;
}

namespace tr::game {
// Registers the world's movers: catchable animals and their anchor, entry zones, gliders,
// road traffic, train engines and wagons.
void registerMoverTypes(TypeRegistry& reg);
}  // namespace tr::game
