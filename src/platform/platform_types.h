#pragma once

namespace tr {
class TypeRegistry;
// Registers the engine's own component types (UI, audio, animator, render hint); safe to call
// again.
void registerPlatformTypes(TypeRegistry& reg);
}  // namespace tr
