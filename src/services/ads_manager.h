#pragma once
// AdsManager: the delivery-run scenes' own ad component, called directly when a run is paused.

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr::game {

class AdsManager : public Component {
  public:
    static inline Ref<AdsManager> instance;  // the most recently created manager

    // Shows an interstitial now, or a video when no interstitial is loaded.
    void ShowADS();
};

}  // namespace tr::game
