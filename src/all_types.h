#pragma once
// Every component type of the game, registered in one call. Whatever must see all of them uses
// this: the check of the shipped content, the content fuzzer, the benchmarks and the app.
//
// A layer that brings component types adds its registration call below (and its header above).
// Whatever includes this file must link every layer it names: the app, the benchmarks, the
// fuzzer and the shipped-content tests (tests/content/) link all layers.

#include "core/core_types.h"
#include "level/level_types.h"
#include "menus/menus_types.h"
#include "platform/kernel/type_registry.h"
#include "platform/platform_types.h"
#include "services/services_types.h"

namespace tr {

inline void registerAllTypes(TypeRegistry& reg = registry()) {
    registerPlatformTypes(reg);
    game::registerCoreTypes(reg);
    game::registerServicesTypes(reg);
    game::registerLevelTypes(reg);
    game::registerMenusTypes(reg);
}

}  // namespace tr
