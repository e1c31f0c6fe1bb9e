#pragma once
// AdsManager: the delivery-run scenes' own ad component, called directly when a run is paused.
// It knows nothing of the ad-call flags: ShowADS shows a loaded interstitial of the ad SDK, or
// else starts a new interstitial load and, as a fall-back, plays the video network's default
// placement when that is ready. Loads and shows are not watched: no event is subscribed and
// the video's result is ignored. Every new AdsManager takes over `instance` and lives across
// scene loads.

#include <memory>
#include <string>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/sdk/ad_sdk.h"

namespace tr::game {

class AdsManager : public Component {
  public:
    static inline Ref<AdsManager> instance;  // the most recently created manager

    // The video network's game identifier and the two ad units: the settings' values when the
    // object is made; content may override them.
    std::string VideoAdGameId;
    std::string InterstitialUnit;
    std::string BannerUnit;

    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<BannerView> bannerView;

    AdsManager();

    // Shows an interstitial now, or a video when no interstitial is loaded.
    void ShowADS();
    void RequestInterstitial();
    // A standard banner at the top centre; for content wiring.
    void RequestBanner();

    void onCreate() override;
    void onStart() override;
};

}  // namespace tr::game
