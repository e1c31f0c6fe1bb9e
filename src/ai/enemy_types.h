#pragma once

namespace tr {
class TypeRegistry;
}

namespace tr::game {
// Registers the gunmen's component types (EnemyAI, EnemyFireClip, EnemySpawnPoint); safe to call
// again.
void registerEnemyTypes(TypeRegistry& reg);
}  // namespace tr::game
