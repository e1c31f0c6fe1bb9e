#pragma once

namespace tr {
class TypeRegistry;
}

namespace tr::game {
// Registers the level-play component types (game controller, level manager, timer,
// checkpoints, menus, message box); safe to call again. Level content also carries physics
// types and package stand-ins: their blocks are registered beside this one (all_types.h).
void registerLevelTypes(TypeRegistry& reg);
}  // namespace tr::game
