#pragma once

namespace tr {
class TypeRegistry;
// Registers the navigation component types (navigation mesh surface and obstacle, agent) with
// their content fields and operations. Their base, Component, comes from
// registerPlatformTypes, which must have run; safe to call again.
void registerNavigationTypes(TypeRegistry& reg);
}  // namespace tr
