#pragma once

namespace tr {
class TypeRegistry;
}

namespace tr::game {
// Registers the menu component types (splash loader, loading bar, animated panel, music,
// main menu, mode and level selection, showroom); safe to call again. The package stand-ins
// they drive have their own block (registerMenuPackageTypes), registered beside this one.
void registerMenusTypes(TypeRegistry& reg);
}  // namespace tr::game
