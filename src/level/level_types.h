#pragma once

namespace tr {
class TypeRegistry;
}

namespace tr::game {
// Registers the level-play component types (game controller, level manager, timer,
// checkpoints, menus, message box); safe to call again.
void registerLevelTypes(TypeRegistry& reg);
}  // namespace tr::game
