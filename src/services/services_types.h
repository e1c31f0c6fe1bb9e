#pragma once

namespace tr {
class TypeRegistry;
}

namespace tr::game {
// Registers the services layer's component types (analytics start-up, the review prompt, the
// ad orchestration and the older ad manager, the device-tier components) and the console
// statics of the device and ad SDK stand-ins' settings; safe to call again.
void registerServicesTypes(TypeRegistry& reg);
}  // namespace tr::game
