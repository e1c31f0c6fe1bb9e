#include "delivery/delivery_types.h"

namespace tr::game {

void registerDeliveryTypes(TypeRegistry& reg) {
    // The utilities and the manager first: the story levels' components refer to them.
    registerDeliveryManagerTypes(reg);
    registerDeliveryStoryTypes(reg);
}

}  // namespace tr::game
