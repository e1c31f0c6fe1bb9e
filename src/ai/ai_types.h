#pragma once

namespace tr {
class TypeRegistry;
}

namespace tr::game {
// Registers the opponents' and the world's movers' component types (gunmen, criminals and
// civilians, followers, traffic and trains); safe to call again.
void registerAiTypes(TypeRegistry& reg);
}  // namespace tr::game
