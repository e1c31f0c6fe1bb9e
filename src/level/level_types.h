#pragma once

namespace tr {
class TypeRegistry;
}

namespace tr::game {
// Registers the level-play component types (game controller, level manager, timer,
// checkpoints, menus, message box) with the physics types and package stand-ins level content
// uses, and gives the console the shared statics and the message box; safe to call again.
void registerLevelTypes(TypeRegistry& reg);
}  // namespace tr::game
