/*
 * Loads, shows and hides banner, interstitial and rewarded ads, mostly at the request of integer
 * flags in the key-value store. The start initializes the ad SDK, whose callback moves to the main
 * loop and loads a set of ads chosen by device memory. After that each update takes the flags that
 * are set and acts on them, so a caller needs only the store and no pointer to the manager. A
 * raised game event hides the banners directly. A small second component records whether the store
 * app is installed.
 */
#include "services/ads_caller_manager.h"

#include <exception>

#include <fmt/format.h>

#include "core/player_prefs_manager.h"
#include "platform/content/settings.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/sdk/device_info.h"
#include "platform/store/key_value_store.h"
#include "services/optimizations_anr.h"

namespace tr::game {

namespace {

KeyValueStore& store() {
    return PlayerPrefsManager::store();
}

bool servicesBlocked() {
    // A key that was never written reads as 0, which means not blocked; any other value blocks.
    return store().getInt("PServicesDB", 0) != 0;
}

void setFlag(const char* key) {
    store().setInt(key, 1);
}

}  // namespace

AdsCallerManager::AdsCallerManager() {
    const Settings& s = currentSettings();
    AdUnitBannerLowEnd = s.AdUnitBannerLowEnd;
    AdUnitIntLowEnd = s.AdUnitIntLowEnd;
    AdUnitBannerID = s.AdUnitBannerID;
    AdUnitBannerMRECTID = s.AdUnitBannerMRECTID;
    AdUnitBannerSmartID = s.AdUnitBannerSmartID;
    AdUnitIntHighFloor = s.AdUnitIntHighFloor;
    AdUnitIntMedFloor = s.AdUnitIntMedFloor;
    AdUnitIntLowFloor = s.AdUnitIntLowFloor;
    AdUnitRewardedID = s.AdUnitRewardedID;
}

// Searches the world only while no instance is known, then remembers the result and keeps its
// object across scene loads. Returns null when the world has none, so callers must check.
AdsCallerManager* AdsCallerManager::Instance(World& world) {
    if (!_instance) {
        if (auto* found = world.findObjectOfType<AdsCallerManager>()) {
            _instance = Ref<AdsCallerManager>(found);
            found->object().dontDestroyOnLoad();
        }
    }
    return _instance.get();
}

bool AdsCallerManager::take(const char* flag) {
    // A flag is a one-shot request: the first take of a 1 writes 0 and returns true, and the next
    // returns false. Values other than 1 are left as they are.
    if (store().getInt(flag, 0) != 1) return false;
    store().setInt(flag, 0);
    return true;
}

// --- conditions ---

bool AdsCallerManager::InternetRamCheck() {
    // The memory test is strict: a device with exactly `RammmSize` fails here, and `initComplete`
    // turns it away too.
    auto& device = DeviceInfo::of(world());
    return !servicesBlocked() && device.internetReachable() &&
           device.systemMemorySize() > RammmSize;
}

bool AdsCallerManager::IsMedLowEnd(World& world) {
    auto& device = DeviceInfo::of(world);
    if (servicesBlocked() || !device.internetReachable()) return false;
    const int mb = device.systemMemorySize();
    // True from 513 to 1749; both 512 and 1750 are outside. A blocked or offline device has
    // already returned false, so false does not by itself mean plenty of memory.
    return mb > 512 && mb < 1750;
}

bool AdsCallerManager::CheckBannerProps() {
    auto& device = DeviceInfo::of(world());
    // Width and height are compared separately, so 1280 by 720 passes while 720 by 1280 fails on
    // its width.
    return device.screenWidth() >= 1280 && device.screenHeight() >= 720 && !servicesBlocked();
}

AdRequest AdsCallerManager::CreateAdRequest() {
    // Every load in this class uses this request, so a change here reaches all the ad formats.
    return AdRequestBuilder()
        .AddTestDevice("SIMULATOR")
        .AddTestDevice("0123456789ABCDEF0123456789ABCDEF")
        .AddKeyword("game")
        .SetGender(AdGender::Male)
        .SetBirthday(AdDate{1985, 1, 1})
        .TagForChildDirectedTreatment(false)
        .AddExtra("color_bg", "9B30FF")
        .Build();
}

// --- life ---

void AdsCallerManager::onCreate() {
    // `Instance` may have registered this very object already. Then neither branch applies, and
    // only a different object is destroyed as a duplicate.
    if (!_instance) {
        _instance = Ref<AdsCallerManager>(this);
        object().dontDestroyOnLoad();
    } else if (_instance.get() != this) {
        world().destroy(&object());
    }
    // Clears the mark that an earned reward sets to 1; a low-end device keeps the stored value.
    if (!OptimizationsANR::IsLowEnd(world())) store().setInt("RewardWacthed", 0);
}

void AdsCallerManager::onStart() {
    // A copy that is going away starts nothing.
    if (destroyed() || _instance.get() != this || initStarted_) return;
    if (OptimizationsANR::IsLowEnd(world()) || !DeviceInfo::of(world()).internetReachable()) return;
    // Set before the SDK answers, so a second start during initialization does not initialize
    // again.
    initStarted_ = true;
    // The callbacks may outlive this component, so they hold a Ref and test it. `sdk` is captured
    // by reference and has to outlive the first callback.
    Ref<AdsCallerManager> self(this);
    AdSdk& sdk = AdSdk::of(world());
    // The SDK calls back from its own side; the work is handed to the game's main loop.
    sdk.Initialize([self, &sdk](const AdInitializationStatus&) {
        sdk.RunOnMainLoop([self] {
            if (self) self->initComplete();
        });
    });
}

void AdsCallerManager::initComplete() {
    if (DeviceInfo::of(world()).systemMemorySize() <= RammmSize) return;
    // The middle memory tier gets at most one banner and one interstitial. Other devices that pass
    // get up to three banner kinds and three interstitials. Both load a rewarded ad.
    if (IsMedLowEnd(world())) {
        // `InitMedLowBanner` does not test `UseBanner` itself, unlike `InitBanner`, so the test
        // has to stand here.
        if (UseBanner) InitMedLowBanner();
        RequestInterstitial(AdUnitIntLowEnd);
    } else {
        if (UseBanner) InitBanner();
        if (UseMREC) InitMRECBanner();
        if (useSmartBanner) InitSmartBanner();
        RequestInterstitial(AdUnitIntHighFloor);
        RequestInterstitial(AdUnitIntMedFloor);
        RequestInterstitial(AdUnitIntLowFloor);
    }
    RequestRewardBasedVideo();
}

void AdsCallerManager::onUpdate() {
    // Returning before any flag is taken leaves the requests stored, so one made offline is served
    // by a later update once the conditions hold.
    if (OptimizationsANR::IsLowEnd(world()) || !InternetRamCheck()) return;
    // The `||` stops at the first flag that was set; a second one stays stored until the next
    // update, which avoids two attempts in one.
    if (take("PauseAdCallDB") || take("LvlCompleteAdCallDB") || take("LvlFailedAdCallDB"))
        ShowIntAd();
    const bool medLow = IsMedLowEnd(world());
    // `take` comes first in the condition, so the flag is used up even on a device that then
    // ignores it. Show is handled before hide: with both flags set, the rectangle ends up hidden.
    if (take("MRECAdCallDBShow") && !medLow) ShowMRECBanner();
    if (take("MRECAdCallDBHide") && !medLow && UseMREC && mRECBannerView) {
        mRECBannerView->Hide();
        isMRECActive = false;
    }
    if (take("SmartBannerAdCallDBShow") && !medLow) ShowSmartBanner();
    if (take("SmartBannerAdCallDBHide") && !medLow && smartBannerView) {
        smartBannerView->Hide();
        isSmartBannerActive = false;
    }
    if (take("BannerAdCallDBShow")) ShowBanner();
    if (take("BannerAdCallDBHide") && !medLow && bannerView) {
        bannerView->Hide();
        IsBannerActive = false;
    }
    if (take("BannerAdRegenerate")) {
        if (medLow)
            InitMedLowBanner();
        else
            InitBanner();
    }
    if (take("RewardAdCallDB")) RewardedAdShowMultiple();
}

// --- flag writers ---

void AdsCallerManager::showSimpleBanner() {
    // No view is touched here. The three flags ask for one banner kind and for the other two to
    // go, and a later update carries them out.
    setFlag("MRECAdCallDBHide");
    setFlag("SmartBannerAdCallDBHide");
    setFlag("BannerAdCallDBShow");
}

void AdsCallerManager::showRectBanner() {
    setFlag("SmartBannerAdCallDBHide");
    setFlag("BannerAdCallDBHide");
    setFlag("MRECAdCallDBShow");
}

void AdsCallerManager::showSmartBanner() {
    setFlag("SmartBannerAdCallDBShow");
    setFlag("BannerAdCallDBHide");
    setFlag("MRECAdCallDBHide");
}

// --- banners ---

void AdsCallerManager::ShowBanner() {
    if (CheckBannerProps() && bannerView) {
        bannerView->Show();
        IsBannerActive = true;
    }
}

void AdsCallerManager::ShowSmartBanner() {
    if (CheckBannerProps() && smartBannerView) {
        smartBannerView->Show();
        isSmartBannerActive = true;
    }
}

void AdsCallerManager::ShowBannerLowEnd() {
    // The low-end banner shares `isSmartBannerActive` with the smart banner, so that flag alone
    // does not tell which of them is up.
    if (CheckBannerProps() && smartBannerLowEnd) {
        smartBannerLowEnd->Show();
        isSmartBannerActive = true;
    }
}

void AdsCallerManager::ShowMRECBanner() {
    if (UseMREC && CheckBannerProps() && mRECBannerView) {
        mRECBannerView->Show();
        isMRECActive = true;
    }
}

void AdsCallerManager::HideBanner() {
    // Hiding does not ask for `CheckBannerProps`, so a banner can still be taken down after
    // services become blocked.
    if (!bannerView) return;
    bannerView->Hide();
    IsBannerActive = false;
}

void AdsCallerManager::HideSmartBanner() {
    if (!smartBannerView) return;
    smartBannerView->Hide();
    isSmartBannerActive = false;
}

void AdsCallerManager::HideBannerLowEnd() {
    if (!smartBannerLowEnd) return;
    smartBannerLowEnd->Hide();
    isSmartBannerActive = false;
}

void AdsCallerManager::HideMRECBanner() {
    if (!UseMREC || !mRECBannerView) return;
    mRECBannerView->Hide();
    isMRECActive = false;
}

// `onLoaded` may be null. The ordinary and low-end banners pass their show function and appear
// once loaded; the smart banner passes null and waits for a request.
void AdsCallerManager::subscribe(BannerView& b, void (AdsCallerManager::*onLoaded)()) {
    Ref<AdsCallerManager> self(this);
    b.events.OnAdLoaded = [self, onLoaded] {
        if (!self) return;
        self->world().log().info("HandleAdLoaded event received");
        if (onLoaded) (self.get()->*onLoaded)();
    };
    b.events.OnAdFailedToLoad = [this, self](const std::string& msg) {
        if (self) world().log().info("HandleFailedToReceiveAd event received with message: " + msg);
    };
    b.events.OnAdOpening = [this, self] {
        if (self) world().log().info("HandleAdOpened event received");
    };
    b.events.OnAdClosed = [this, self] {
        if (self) world().log().info("HandleAdClosed event received");
    };
    b.events.OnAdLeavingApplication = [this, self] {
        if (self) world().log().info("HandleAdLeftApplication event received");
    };
}

void AdsCallerManager::subscribeMrec(BannerView& b) {
    // This must come first: it sets its own `OnAdLoaded`, which would otherwise replace the one
    // assigned below.
    subscribe(b, nullptr);
    Ref<AdsCallerManager> self(this);
    // A fresh rectangle is hidden at the next poll; a later show flag brings it back.
    b.events.OnAdLoaded = [this, self] {
        if (!self) return;
        world().log().info("HandleAdLoaded event received ---> MRECAdCallDBHide");
        setFlag("MRECAdCallDBHide");
    };
}

void AdsCallerManager::InitBanner() {
    if (!UseBanner || !InternetRamCheck()) return;
    // The old view is destroyed before its pointer is overwritten, since afterwards this class
    // could no longer reach it.
    if (bannerView) bannerView->Destroy();
    bannerView = AdSdk::of(world()).createBanner(AdUnitBannerID, AdSize::Banner(), AdPosition::Top);
    // The handlers go on before `LoadAd`, so the result of the load cannot arrive ahead of them.
    subscribe(*bannerView, &AdsCallerManager::ShowBanner);
    bannerView->LoadAd(CreateAdRequest());
}

void AdsCallerManager::InitMRECBanner() {
    if (!UseMREC || !InternetRamCheck()) return;
    if (mRECBannerView) mRECBannerView->Destroy();
    mRECBannerView = AdSdk::of(world()).createBanner(AdUnitBannerMRECTID, AdSize::MediumRectangle(),
                                                     AdPosition::BottomLeft);
    subscribeMrec(*mRECBannerView);
    mRECBannerView->LoadAd(CreateAdRequest());
}

void AdsCallerManager::InitSmartBanner() {
    if (!useSmartBanner || !InternetRamCheck()) return;
    if (smartBannerView) smartBannerView->Destroy();
    smartBannerView = AdSdk::of(world()).createBanner(AdUnitBannerSmartID, AdSize::SmartBanner(),
                                                      AdPosition::Top);
    subscribe(*smartBannerView, nullptr);
    smartBannerView->LoadAd(CreateAdRequest());
}

void AdsCallerManager::InitMedLowBanner() {
    if (!InternetRamCheck()) return;
    if (smartBannerLowEnd) smartBannerLowEnd->Destroy();
    smartBannerLowEnd =
        AdSdk::of(world()).createBanner(AdUnitBannerLowEnd, AdSize::Banner(), AdPosition::Top);
    subscribe(*smartBannerLowEnd, &AdsCallerManager::ShowBannerLowEnd);
    smartBannerLowEnd->LoadAd(CreateAdRequest());
}

// --- interstitials ---

void AdsCallerManager::ShowIntAd() {
    if (IsMedLowEnd(world())) {
        // An empty slot only starts a load and shows nothing this time. An ad that is still
        // loading is left to finish.
        if (!intLowEnd) {
            RequestInterstitial(AdUnitIntLowEnd);
        } else if (intLowEnd->IsLoaded()) {
            intLowEnd->Show();
            RequestInterstitial(AdUnitIntLowEnd);
        }
        return;
    }
    // The high floor slot stands for all three: while it is empty, none is shown and all are
    // requested.
    if (!intHighFloor) {
        RequestInterstitial(AdUnitIntHighFloor);
        RequestInterstitial(AdUnitIntMedFloor);
        RequestInterstitial(AdUnitIntLowFloor);
        return;
    }
    // The floors are tried from high to low, and the one shown is requested again together with
    // those above it. If the medium ad is shown, high and medium are reloaded and low is kept.
    if (intHighFloor->IsLoaded()) {
        intHighFloor->Show();
        RequestInterstitial(AdUnitIntHighFloor);
    } else if (intMedFloor && intMedFloor->IsLoaded()) {
        intMedFloor->Show();
        RequestInterstitial(AdUnitIntHighFloor);
        RequestInterstitial(AdUnitIntMedFloor);
    } else if (intLowFloor && intLowFloor->IsLoaded()) {
        intLowFloor->Show();
        RequestInterstitial(AdUnitIntHighFloor);
        RequestInterstitial(AdUnitIntMedFloor);
        RequestInterstitial(AdUnitIntLowFloor);
    }
}

void AdsCallerManager::subscribe(InterstitialAd& i) {
    Ref<AdsCallerManager> self(this);
    // Each handler holds its own copy of `say`, which checks the Ref before it uses `this`.
    auto say = [this, self](const std::string& text) {
        if (self) world().log().info(text);
    };
    i.events.OnAdLoaded = [say] { say("HandleInterstitialLoaded event received"); };
    i.events.OnAdFailedToLoad = [say](const std::string& msg) {
        say("HandleInterstitialFailedToLoad event received with message: " + msg);
    };
    i.events.OnAdOpening = [say] { say("HandleInterstitialOpened event received"); };
    i.events.OnAdClosed = [say] { say("HandleInterstitialClosed event received"); };
    i.events.OnAdLeavingApplication = [say] {
        say("HandleInterstitialLeftApplication event received");
    };
}

void AdsCallerManager::RequestInterstitial(const std::string& adID) {
    std::shared_ptr<InterstitialAd>* slot = nullptr;
    // The slot is found by comparing ids and the first match wins, so the four ids must differ for
    // each slot to be filled. An id that matches none still loads an ad, but no member keeps it.
    if (adID == AdUnitIntHighFloor)
        slot = &intHighFloor;
    else if (adID == AdUnitIntMedFloor)
        slot = &intMedFloor;
    else if (adID == AdUnitIntLowFloor)
        slot = &intLowFloor;
    else if (adID == AdUnitIntLowEnd)
        slot = &intLowEnd;
    if (slot && *slot) (*slot)->Destroy();
    auto ad = AdSdk::of(world()).createInterstitial(adID);
    subscribe(*ad);
    ad->LoadAd(CreateAdRequest());
    if (slot) *slot = std::move(ad);
}

// --- rewarded ---

void AdsCallerManager::subscribe(RewardedAd& r) {
    Ref<AdsCallerManager> self(this);
    auto say = [this, self](const std::string& text) {
        if (self) world().log().info(text);
    };
    r.events.OnAdLoaded = [say] { say("HandleRewardedAdLoaded event received"); };
    r.events.OnAdFailedToLoad = [say](const std::string& msg) {
        say("HandleRewardedAdFailedToLoad event received with message: " + msg);
    };
    r.events.OnAdOpening = [say] { say("HandleRewardedAdOpening event received"); };
    r.events.OnAdFailedToShow = [say](const std::string& msg) {
        say("HandleRewardedAdFailedToShow event received with message: " + msg);
    };
    r.events.OnUserEarnedReward = [this, self](const AdRewardItem& reward) {
        if (!self) return;
        world().log().info(fmt::format("HandleRewardBasedVideoRewarded event received for {} {}",
                                       reward.Amount, reward.Type));
        // The mark is stored before the event is raised, so a listener that reads it already finds
        // 1.
        store().setInt("RewardWacthed", 1);
        if (onRewardComplete) onRewardComplete->Raise();
    };
    r.events.OnAdClosed = [say] { say("HandleRewardedAdClosed event received"); };
}

void AdsCallerManager::RequestRewardBasedVideo() {
    rewardBasedVideo = AdSdk::of(world()).createRewarded(AdUnitRewardedID);
    subscribe(*rewardBasedVideo);
    rewardBasedVideo->LoadAd(CreateAdRequest());
}

void AdsCallerManager::RewardedAdShowMultiple() {
    // An ad that is not loaded is skipped without waiting, and a new one is requested in either
    // case.
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) rewardBasedVideo->Show();
    RequestRewardBasedVideo();
}

// --- the game event ---

void AdsCallerManager::OnEventRaised() {
    // All four banner kinds are covered whatever the device tier, and the base class runs its own
    // response only after they are hidden.
    if (bannerView) {
        bannerView->Hide();
        IsBannerActive = false;
    }
    if (UseMREC && mRECBannerView) {
        mRECBannerView->Hide();
        isMRECActive = false;
    }
    if (smartBannerView) {
        smartBannerView->Hide();
        isSmartBannerActive = false;
    }
    if (smartBannerLowEnd) {
        smartBannerLowEnd->Hide();
        isSmartBannerActive = false;
    }
    GameEventListenerMB::OnEventRaised();
}

// --- the store app ---

bool PlayservicesChecker::IsAppInstalled(const std::string& bundleID) {
    // A query that throws a standard exception is logged and counts as not installed, so startup
    // goes on.
    try {
        world().log().info(" ********LaunchOtherApp ");
        return DeviceInfo::of(world()).isAppInstalled(bundleID);
    } catch (const std::exception& e) {
        world().log().error(std::string("exception") + e.what());
        return false;
    }
}

void PlayservicesChecker::onCreate() {
    // This is the package name of the Google Play Store app. The answer has to be ready before
    // `onStart` stores it.
    serviceavlbl = IsAppInstalled("com.android.vending");
}

void PlayservicesChecker::onStart() {
    // The stored value is inverted: 0 means the app is there, 1 that it is not.
    store().setInt("Pservices", serviceavlbl ? 0 : 1);
}

}  // namespace tr::game
