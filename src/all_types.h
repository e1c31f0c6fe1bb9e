#pragma once
// Every component type of the game, registered in one call. Whatever must see all of them uses
// this: the check of the shipped content, the content fuzzer, the benchmarks and the app.
//
// The list below is flat: each block registers its own layer's or subsystem's types and calls
// no other block, so this is the one place that says what the game registers and in what
// order. A type's base must be registered before it (the registry refuses one whose base is
// not), so the engine's blocks come first and each layer follows the ones it builds on.
// A layer that brings component types adds its block below (and its header above). Whatever
// includes this file must link every layer it names: the app, the benchmarks, the fuzzer and
// the shipped-content tests (tests/content/) link all layers.

#include "ai/ai_types.h"
#include "core/core_types.h"
#include "delivery/delivery_types.h"
#include "level/level_console.h"
#include "level/level_types.h"
#include "menus/autoplay/ride_command.h"
#include "menus/menus_types.h"
#include "platform/console/console_registry.h"
#include "platform/kernel/type_registry.h"
#include "platform/navigation/navigation_types.h"
#include "platform/packages/menu_package_types.h"
#include "platform/packages/package_types.h"
#include "platform/physics/physics_types.h"
#include "platform/platform_types.h"
#include "racing/racing_types.h"
#include "rider/rider_types.h"
#include "services/services_types.h"

namespace tr {

inline void registerAllTypes(TypeRegistry& reg = registry()) {
    registerPlatformTypes(reg);  // Component itself, UI, audio, animator: first, the base of all
    registerPhysicsTypes(reg);
    registerNavigationTypes(reg);
    registerPackageTypes(reg);
    registerMenuPackageTypes(reg);
    game::registerCoreTypes(reg);
    game::registerServicesTypes(reg);
    game::registerLevelTypes(reg);
    game::registerMenusTypes(reg);
    game::registerRiderTypes(reg);
    game::registerRacingTypes(reg);
    game::registerAiTypes(reg);
    game::registerDeliveryTypes(reg);
    // Not type blocks: the level's shared statics and message box, and the autoplay's ride,
    // for the console.
    game::registerLevelConsole(consoleRegistry());
    game::registerRideCommand(consoleRegistry());
}

}  // namespace tr
