#pragma once

namespace tr {
class TypeRegistry;
}

namespace tr::game {
// Registers the services layer's component types (InitGA, ShowReviewManager with its
// operation "showReviewCard"); safe to call again.
void registerServicesTypes(TypeRegistry& reg);
}  // namespace tr::game
