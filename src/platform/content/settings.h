#pragma once
// The game's settings from content/settings.json: ad-unit identifiers, store links, the video-ad
// game identifier and where the progress store lives. Every setting has the default the game
// ships with; the file may override any of them. Keys in the file are the member names below.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/sdk/ad_sdk.h"
#include "platform/sdk/device_info.h"
#include "platform/sdk/video_ad_sdk.h"

namespace tr {

struct Settings {
    // --- store links: the store host, "/store/apps/details" or "/store/apps/developer", "id" ---
    // The game's own listing (rating, sharing).
    std::string storeListingLink =
        "https://play.google.com/store/apps/details?id=com.tallowreach.western";
    // The maker's page of games ("more games"); spaces in the developer name are "+".
    std::string developerPageLink =
        "https://play.google.com/store/apps/developer?id=Tallowreach+Games";
    // The listing of the maker's other game that the delivery-run menus advertise.
    std::string otherGameLink =
        "https://play.google.com/store/apps/details?id=com.tallowreach.frontierfreight";

    // --- ad units of the ad orchestration: "<publisher>/<ten-digit unit number>" ---
    std::string AdUnitBannerLowEnd = "pub-5032817964410937/4170382915";   // medium-low tier banner
    std::string AdUnitIntLowEnd = "pub-5032817964410937/7718250364";      // medium-low interstitial
    std::string AdUnitBannerID = "pub-5032817964410937/2063917458";       // simple banner
    std::string AdUnitBannerMRECTID = "pub-5032817964410937/5291746083";  // medium rectangle
    std::string AdUnitBannerSmartID = "pub-5032817964410937/8846201379";  // smart banner
    std::string AdUnitIntHighFloor = "pub-5032817964410937/3379504126";  // interstitial, high floor
    std::string AdUnitIntMedFloor =
        "pub-5032817964410937/6902415837";  // interstitial, medium floor
    std::string AdUnitIntLowFloor = "pub-5032817964410937/9427063518";  // interstitial, low floor
    std::string AdUnitRewardedID = "pub-5032817964410937/1658290734";   // rewarded ad

    // --- the older ad manager of the delivery runs ---
    std::string AdsManagerInterstitialID = "pub-5032817964410937/4805172693";
    std::string AdsManagerBannerID = "pub-5032817964410937/7530849216";
    // The video-ad network's game identifier, passed to its initialisation.
    std::string VideoAdGameId = "4419203";

    // --- what the device and the ad SDKs' stand-ins answer (blocks, not text) ---
    DeviceSettings device;       // "device": memory, screen, reachability, installed apps
    AdSdkSettings adSdk;         // "adSdk": fills, latencies, reward outcome
    VideoAdSettings videoAdSdk;  // "videoAdSdk": readiness and show result

    // --- the progress store ---
    // The store's file; empty means the user's data folder (defaultStorePath()).
    std::string storeFile;
};

// What a setting's value must look like.
enum class SettingForm {
    Link,    // a web link, "https://..." or "http://..."
    AdUnit,  // "<publisher>/<ten digits>"
    Name,    // any text that is not empty
    Path,    // any text; empty means the default place
};

struct SettingInfo {
    const char* key;
    std::string Settings::*member;
    SettingForm form;
};

// Every setting, in the order the file lists them.
const std::vector<SettingInfo>& settingTable();

// Reads a settings document over `out`. False, with `error` set and `out` unchanged, when a key
// is unknown or a value does not have its setting's form.
bool readSettings(const nlohmann::json& doc, const std::string& file, Settings& out,
                  std::string& error);
// The settings as a document (what settings.json holds).
nlohmann::json writeSettings(const Settings& s);

// The settings the game runs with: the defaults until a front end applies the content's.
// Using settings also hands the device and SDK blocks to their stand-ins.
const Settings& currentSettings();
void useSettings(const Settings& s);

}  // namespace tr
