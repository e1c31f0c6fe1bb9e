#pragma once

namespace tr {
class TypeRegistry;
// Registers the package stand-ins the menus drive (particle system, shine effect); safe to
// call again. Tweens, the share sheet and the application services are world systems and need
// no registration.
void registerMenuPackageTypes(TypeRegistry& reg);
}  // namespace tr
