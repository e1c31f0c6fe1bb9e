#include "platform/packages/package_types.h"

#include "platform/kernel/scene_object.h"
#include "platform/packages/cable.h"
#include "platform/packages/damage_receiver.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/melee_ai.h"
#include "platform/packages/minimap.h"
#include "platform/packages/offscreen_indicator.h"
#include "platform/packages/path_follow.h"
#include "platform/packages/ragdoll.h"
#include "platform/packages/ranged_weapon.h"
#include "platform/packages/rider_controller.h"
#include "platform/packages/timeline.h"
#include "platform/packages/touch_button.h"

namespace tr {

// Each package registers its own types next to its component; this is the packages' one entry
// point, called from all_types.h.
void registerPackageTypes(TypeRegistry& reg) {
    registerHorseTypes(reg);
    registerRiderTypes(reg);
    registerRagdollTypes(reg);
    registerRangedWeaponTypes(reg);
    registerDamageTypes(reg);
    registerTouchButtonTypes(reg);
    registerMinimapTypes(reg);
    registerOffscreenIndicatorTypes(reg);
    registerMeleeAiTypes(reg);
    registerTimelineTypes(reg);
    registerPathFollowTypes(reg);
    registerCableTypes(reg);
}

}  // namespace tr
