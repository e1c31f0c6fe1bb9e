/*
 * Initialises the analytics SDK at start, once its queue file has been settled.
 */
#include "services/init_ga.h"

#include "platform/sdk/analytics_sdk.h"
#include "services/custom_analytics.h"

namespace tr::game {

void InitGA::onStart() {
    analyticsSdkBesideStore().initialise();
    CustomAnalytics::isInitiated = true;
}

}  // namespace tr::game
