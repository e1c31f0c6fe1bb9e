#include "delivery/delivery_types.h"
#include "platform/kernel/type_registry.h"

namespace tr::game {

void registerDeliveryManagerTypes(TypeRegistry&) {}

}  // namespace tr::game
