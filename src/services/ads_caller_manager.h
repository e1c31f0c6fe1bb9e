#pragma once
// AdsCallerManager: the one object that talks to the ad SDK. It lives across scene loads
// (the first one made wins; later copies destroy themselves), initialises the SDK, builds and
// loads banners, interstitials and the rewarded ad, and once a frame serves the ad-call flags
// that the rest of the game writes (ZOVAdCaller). It fits the device: nothing at all on
// low-end devices; one small banner and one interstitial unit in the medium-low tier (513 to
// 1749 MB); otherwise up to three banner kinds and a ladder of three interstitial units with
// falling price floors. As a game-event listener its reaction hides every banner.
//
// PlayservicesChecker records, in "Pservices", whether the device's store app is there.

#include <memory>
#include <string>

#include "core/game_event.h"
#include "platform/kernel/ref.h"
#include "platform/sdk/ad_sdk.h"

namespace tr::game {

class AdsCallerManager : public GameEventListenerMB {
  public:
    GameEvent* onRewardComplete = nullptr;  // raised when the player earned a reward

    static inline Ref<AdsCallerManager> _instance;

    std::shared_ptr<BannerView> bannerView;         // the simple banner
    std::shared_ptr<BannerView> mRECBannerView;     // the medium rectangle
    std::shared_ptr<BannerView> smartBannerView;    // the smart banner
    std::shared_ptr<BannerView> smartBannerLowEnd;  // the medium-low tier's small banner
    std::shared_ptr<InterstitialAd> intHighFloor;
    std::shared_ptr<InterstitialAd> intMedFloor;
    std::shared_ptr<InterstitialAd> intLowFloor;
    std::shared_ptr<InterstitialAd> intLowEnd;
    std::shared_ptr<RewardedAd> rewardBasedVideo;

    bool UseBanner = true;
    bool UseMREC = true;
    bool useSmartBanner = false;

    // Ad units: the settings' values when the object is made; content may override them.
    std::string AdUnitBannerLowEnd;
    std::string AdUnitIntLowEnd;
    std::string AdUnitBannerID;
    std::string AdUnitBannerMRECTID;
    std::string AdUnitBannerSmartID;
    std::string AdUnitIntHighFloor;
    std::string AdUnitIntMedFloor;
    std::string AdUnitIntLowFloor;
    std::string AdUnitRewardedID;

    int RammmSize = 512;       // MB: no ad work at all at this much memory or less
    int SecondRamSize = 1750;  // MB: the medium-low tier's bound (the test uses 1750 itself)

    bool IsBannerActive = false;
    bool isMRECActive = false;
    bool isSmartBannerActive = false;  // the smart banner and the medium-low small banner

    AdsCallerManager();

    // The singleton; when none is set yet, the first one in `world`'s loaded scenes, which
    // then lives across scene loads. Null when there is none.
    static AdsCallerManager* Instance(World& world);

    // Flag writers for buttons and event lists: show only one banner kind.
    void showSimpleBanner();
    void showRectBanner();
    void showSmartBanner();

    void ShowBanner();
    void ShowSmartBanner();
    void ShowBannerLowEnd();
    void ShowMRECBanner();
    void HideBanner();
    void HideSmartBanner();
    void HideBannerLowEnd();
    void HideMRECBanner();

    void PauseAdCall() { ShowIntAd(); }
    void LevelCompleteAdCall() { ShowIntAd(); }
    void LevelFailedAdCall() { ShowIntAd(); }
    // The interstitial ladder: shows the best loaded unit and reloads around it.
    void ShowIntAd();
    void RewardedAdShowMultiple();
    void RequestInterstitial(const std::string& adID);
    void RequestRewardBasedVideo();

    void InitBanner();
    void InitMRECBanner();
    void InitSmartBanner();
    void InitMedLowBanner();

    static AdRequest CreateAdRequest();
    static bool IsMedLowEnd(World& world);
    bool InternetRamCheck();
    bool CheckBannerProps();

    void OnEventRaised() override;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

  private:
    void initComplete();
    void subscribe(BannerView& b, void (AdsCallerManager::*onLoaded)());
    void subscribeMrec(BannerView& b);
    void subscribe(InterstitialAd& i);
    void subscribe(RewardedAd& r);
    // Reads a flag; when it holds 1, puts it back to 0 and says so.
    static bool take(const char* flag);
    bool initStarted_ = false;
};

class PlayservicesChecker : public Component {
  public:
    bool serviceavlbl = false;

    // Whether `bundleID` can be launched on this device; false on any failure (logged).
    bool IsAppInstalled(const std::string& bundleID);

    void onCreate() override;
    void onStart() override;
};

}  // namespace tr::game
