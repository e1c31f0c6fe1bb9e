#pragma once

namespace tr {
class TypeRegistry;
}

namespace tr::game {
// Registers the menu component types (splash loader, loading bar, animated panel, music,
// main menu, mode and level selection, showroom) and the package stand-ins they drive; safe
// to call again.
void registerMenusTypes(TypeRegistry& reg);
}  // namespace tr::game
