#include "services/ads_manager.h"

#include "platform/content/settings.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/sdk/video_ad_sdk.h"

namespace tr::game {

AdsManager::AdsManager() {
    const Settings& s = currentSettings();
    VideoAdGameId = s.VideoAdGameId;
    InterstitialUnit = s.AdsManagerInterstitialID;
    BannerUnit = s.AdsManagerBannerID;
}

void AdsManager::onCreate() {
    // No check for an older one: the newest manager is the one the runs call.
    instance = Ref<AdsManager>(this);
    // A manager standing alone lives across scenes. One inside a run's HUD stays with its
    // scene: keeping it would keep the whole HUD, whose run manager would go on pausing and
    // muting the scenes after it; the next scene's own manager takes over.
    if (!object().parent()) object().dontDestroyOnLoad();
}

void AdsManager::onStart() {
    VideoAdSdk::of(world()).Initialize(VideoAdGameId);
    RequestInterstitial();
}

void AdsManager::RequestInterstitial() {
    // The previous one is dropped, not destroyed.
    interstitial = AdSdk::of(world()).createInterstitial(InterstitialUnit);
    interstitial->LoadAd(AdRequestBuilder().Build());
}

void AdsManager::RequestBanner() {
    bannerView = AdSdk::of(world()).createBanner(BannerUnit, AdSize::Banner(), AdPosition::Top);
    bannerView->LoadAd(AdRequestBuilder().Build());
}

void AdsManager::ShowADS() {
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        return;
    }
    // The load begun here can only serve a later call, since this one does not look at it again;
    // if the video is not ready either, nothing is shown.
    RequestInterstitial();
    auto& video = VideoAdSdk::of(world());
    if (video.IsReady()) video.Show("", VideoAdShowOptions{[](VideoAdResult) {}});
}

}  // namespace tr::game
