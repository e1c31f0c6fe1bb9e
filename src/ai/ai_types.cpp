#include "ai/ai_types.h"

#include "ai/criminal_types.h"
#include "ai/enemy_types.h"
#include "ai/follower_types.h"
#include "platform/kernel/type_registry.h"

namespace tr::game {

// Each group of the layer registers its own types in its own file; this is the layer's one
// entry point, called from all_types.h.
void registerAiTypes(TypeRegistry& reg) {
    registerMoverTypes(reg);
    registerCriminalTypes(reg);
    registerEnemyTypes(reg);
}

}  // namespace tr::game
