#include "services/ads_manager.h"

#include "platform/kernel/log.h"

namespace tr::game {

void AdsManager::ShowADS() {
    log().info("AdsManager: ShowADS asked; no ad SDK is connected yet");
}

}  // namespace tr::game
