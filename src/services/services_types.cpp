/*
 * Describes the services components to the type registry by name, base, fields and callable
 * operations, then adds three settings objects to the console. Core types go in first because one
 * component here derives from a core listener. Names are plain strings paired with member
 * pointers, so renaming a C++ member leaves the registered name as it was until the string is
 * changed too. Members that are not listed, such as SDK objects and singletons, are not registered
 * here.
 */
#include "services/services_types.h"

#include <nlohmann/json.hpp>

#include "core/core_types.h"
#include "platform/console/console_registry.h"
#include "platform/kernel/type_registry.h"
#include "platform/sdk/ad_sdk.h"
#include "platform/sdk/device_info.h"
#include "platform/sdk/video_ad_sdk.h"
#include "services/ads_caller_manager.h"
#include "services/ads_manager.h"
#include "services/init_ga.h"
#include "services/optimizations_anr.h"
#include "services/show_review_manager.h"

namespace tr::game {

namespace {

// A stand-in's settings as one console static: printed as JSON, set by a JSON object whose
// keys replace the ones given (`set static Device.settings {"memoryMb": 800}`).
template <class S>
void registerSettingsStatic(const char* name, S& (*settings)(), nlohmann::json (*write)(const S&),
                            bool (*read)(const nlohmann::json&, S&, std::string&)) {
    // The lambdas hold copies of the function pointers, so they stay valid after this function
    // returns. They call settings() at each use, so reads and writes go to whatever object it
    // returns at that moment.
    consoleRegistry().registerStatic(
        StaticInfo{name, "settings", [settings, write] { return write(settings()); },
                   [settings, read](const nlohmann::json& j, ResolveContext&, std::string& err) {
                       // The reader's success value and its error text pass straight back to the
                       // console; the resolve context is not used.
                       return read(j, settings(), err);
                   }});
}

}  // namespace

void registerServicesTypes(TypeRegistry& reg) {
    registerCoreTypes(reg);  // the ad orchestration is a game-event listener
    reg.type<InitGA>("InitGA").base<Component>();
    // showReviewCard is the one entry point: the two routines are private, and the client and
    // ticket they share are not registered as fields.
    reg.type<ShowReviewManager>("ShowReviewManager")
        .base<Component>()
        .op("showReviewCard", &ShowReviewManager::showReviewCard);

    using M = AdsCallerManager;
    // The operations come in two sorts. Those starting with a lower-case "show" write ad-call
    // flags, while ShowBanner, HideBanner and their like act directly. RequestInterstitial takes
    // the ad unit as an argument here, unlike the AdsManager operation of the same name, which
    // uses its own field. The banner and interstitial objects are left out, as is the static
    // instance.
    reg.type<M>("AdsCallerManager")
        .base<GameEventListenerMB>()
        .field("onRewardComplete", &M::onRewardComplete)
        .field("UseBanner", &M::UseBanner)
        .field("UseMREC", &M::UseMREC)
        .field("useSmartBanner", &M::useSmartBanner)
        .field("AdUnitBannerLowEnd", &M::AdUnitBannerLowEnd)
        .field("AdUnitIntLowEnd", &M::AdUnitIntLowEnd)
        .field("AdUnitBannerID", &M::AdUnitBannerID)
        .field("AdUnitBannerMRECTID", &M::AdUnitBannerMRECTID)
        .field("AdUnitBannerSmartID", &M::AdUnitBannerSmartID)
        .field("AdUnitIntHighFloor", &M::AdUnitIntHighFloor)
        .field("AdUnitIntMedFloor", &M::AdUnitIntMedFloor)
        .field("AdUnitIntLowFloor", &M::AdUnitIntLowFloor)
        .field("AdUnitRewardedID", &M::AdUnitRewardedID)
        .field("RammmSize", &M::RammmSize)
        .field("SecondRamSize", &M::SecondRamSize)
        .field("IsBannerActive", &M::IsBannerActive)
        .field("isMRECActive", &M::isMRECActive)
        .field("isSmartBannerActive", &M::isSmartBannerActive)
        .op("showSimpleBanner", &M::showSimpleBanner)
        .op("showRectBanner", &M::showRectBanner)
        .op("showSmartBanner", &M::showSmartBanner)
        .op("ShowBanner", &M::ShowBanner)
        .op("ShowSmartBanner", &M::ShowSmartBanner)
        .op("ShowBannerLowEnd", &M::ShowBannerLowEnd)
        .op("ShowMRECBanner", &M::ShowMRECBanner)
        .op("HideBanner", &M::HideBanner)
        .op("HideSmartBanner", &M::HideSmartBanner)
        .op("HideBannerLowEnd", &M::HideBannerLowEnd)
        .op("HideMRECBanner", &M::HideMRECBanner)
        .op("PauseAdCall", &M::PauseAdCall)
        .op("LevelCompleteAdCall", &M::LevelCompleteAdCall)
        .op("LevelFailedAdCall", &M::LevelFailedAdCall)
        .op("ShowIntAd", &M::ShowIntAd)
        .op("RewardedAdShowMultiple", &M::RewardedAdShowMultiple)
        .op("RequestInterstitial", &M::RequestInterstitial)
        .op("RequestRewardBasedVideo", &M::RequestRewardBasedVideo)
        .op("InitBanner", &M::InitBanner)
        .op("InitMRECBanner", &M::InitMRECBanner)
        .op("InitSmartBanner", &M::InitSmartBanner)
        .op("InitMedLowBanner", &M::InitMedLowBanner);
    // Only the result is registered; IsAppInstalled is left for C++ callers.
    reg.type<PlayservicesChecker>("PlayservicesChecker")
        .base<Component>()
        .field("serviceavlbl", &PlayservicesChecker::serviceavlbl);
    // The three strings already hold the settings' values from the constructor, so one that is not
    // overridden keeps its default.
    reg.type<AdsManager>("AdsManager")
        .base<Component>()
        .field("VideoAdGameId", &AdsManager::VideoAdGameId)
        .field("InterstitialUnit", &AdsManager::InterstitialUnit)
        .field("BannerUnit", &AdsManager::BannerUnit)
        .op("ShowADS", &AdsManager::ShowADS)
        .op("RequestInterstitial", &AdsManager::RequestInterstitial)
        .op("RequestBanner", &AdsManager::RequestBanner);

    // No operations are listed, since onStart runs the whole job. Setting testingEditor has a
    // lasting effect: it also writes the "LowEnd" key.
    reg.type<OptimizationsANR>("OptimizationsANR")
        .base<Component>()
        .field("allAnimations", &OptimizationsANR::allAnimations)
        .field("audioSources", &OptimizationsANR::audioSources)
        .field("disableInLowEnd", &OptimizationsANR::disableInLowEnd)
        .field("testingEditor", &OptimizationsANR::testingEditor);
    // Both fields may stay empty: onStart skips a null camera and null list entries.
    reg.type<OptimizeCameraLowEnd>("OptimizeCameraLowEnd")
        .base<Component>()
        .field("theCamera", &OptimizeCameraLowEnd::theCamera)
        .field("allVCams", &OptimizeCameraLowEnd::allVCams);
    // Has nothing to set: the memory bound and the clip distance are constants in onStart, and the
    // camera is taken from the component's own object.
    reg.type<RamChecker>("RamChecker").base<Component>();
    // deltaTime is running state rather than a setting. A value written here is only a new
    // starting point for the smoothing: 0.1 followed by a 0.02 s frame becomes 0.092.
    reg.type<FPSDisplay>("FPSDisplay").base<Component>().field("deltaTime", &FPSDisplay::deltaTime);

    // S is spelled out, so the accessor, writer and reader must all agree on the settings type or
    // the call does not compile.
    registerSettingsStatic<DeviceSettings>("Device.settings", &DeviceInfo::settings,
                                           &writeDeviceSettings, &readDeviceSettings);
    registerSettingsStatic<AdSdkSettings>("AdSdk.settings", &AdSdk::settings, &writeAdSdkSettings,
                                          &readAdSdkSettings);
    // Separate from AdsManager's VideoAdGameId, which is a field of the component and is handed
    // over in Initialize.
    registerSettingsStatic<VideoAdSettings>("VideoAdSdk.settings", &VideoAdSdk::settings,
                                            &writeVideoAdSettings, &readVideoAdSettings);
}

}  // namespace tr::game
