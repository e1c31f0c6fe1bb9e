#pragma once
// The delivery-run scenes' component types: the run's manager, menus and horse choice, the
// small scene utilities, and the story levels (talk triggers, typist, countdown, thief chase).

namespace tr {
class TypeRegistry;
}

namespace tr::game {

void registerDeliveryTypes(TypeRegistry& reg);

// Each block registers its own classes; registerDeliveryTypes calls them in order.
void registerDeliveryManagerTypes(TypeRegistry& reg);  // manager, menus, horse choice, utilities
void registerDeliveryStoryTypes(TypeRegistry& reg);    // talk triggers, typist, countdown, thief

}  // namespace tr::game
