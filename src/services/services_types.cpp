#include "services/services_types.h"

#include "platform/kernel/type_registry.h"
#include "services/init_ga.h"
#include "services/show_review_manager.h"

namespace tr::game {

void registerServicesTypes(TypeRegistry& reg) {
    reg.type<InitGA>("InitGA").base<Component>();
    reg.type<ShowReviewManager>("ShowReviewManager")
        .base<Component>()
        .op("showReviewCard", &ShowReviewManager::showReviewCard);
}

}  // namespace tr::game
