#pragma once

namespace tr {
class TypeRegistry;
// Registers the package stand-ins that level play drives (horse controller, material changer,
// AI driver, free-look camera, rider controller and inventory, minimap, off-screen indicator,
// sequence player); safe to call again.
void registerPackageTypes(TypeRegistry& reg);
}  // namespace tr
