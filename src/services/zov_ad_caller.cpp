/*
 * Turns ad requests from the game into integer flags in the player store, without touching the ad
 * SDK. AdsCallerManager picks the flags up and resets them. SetAdCall also records the request's
 * location and its on/off state under separate keys, which GetAdCall reads; completion has its own
 * pair of methods and keys.
 */
#include "services/zov_ad_caller.h"

#include <string>

#include "core/player_prefs_manager.h"
#include "platform/store/key_value_store.h"

namespace tr::game {

namespace {

// The value AdsCallerManager's take() looks for before it puts a flag back to 0.
constexpr int32_t kRaised = 1;

// The text an enumerator is stored as: its name, or its decimal number outside the enumeration.
template <class E>
std::string storedName(E v) {
    // A value of 7 with no enumerator is stored as "7", so its call key becomes "AdCall_7".
    std::string_view name = enumName(v);
    return name.empty() ? std::to_string(static_cast<int32_t>(v)) : std::string(name);
}

std::string adCallKey(AdType adType) {
    return "AdCall_" + storedName(adType);
}
std::string adCompleteCallKey(AdType adType) {
    return "AdCompleteCall_" + storedName(adType);
}

// The flag SetAdCall raises; empty when it raises none.
std::string_view flagFor(AdType adType, AdLocation adLocation, bool onOrNot) {
    // onOrNot matters only for MREC. Reward and interstitial calls raise the same flag for either
    // value, and an interstitial's flag depends on the location.
    switch (adType) {
        case AdType::MREC:
            return onOrNot ? "MRECAdCallDBShow" : "MRECAdCallDBHide";
        case AdType::Reward:
            return "RewardAdCallDB";
        case AdType::Interstitial:
            switch (adLocation) {
                case AdLocation::MainMenu:
                    return "LoadAdCallDB";
                case AdLocation::LevelPause:
                    return "PauseAdCallDB";
                case AdLocation::LevelFail:
                    return "LvlFailedAdCallDB";
                case AdLocation::LevelClear:
                    return "LvlCompleteAdCallDB";
                default:
                    // Other locations have no interstitial flag; the empty view tells SetAdCall to
                    // raise nothing.
                    return {};
            }
    }
    return {};
}

void raise(std::string_view flag) {
    PlayerPrefsManager::store().setInt(flag, kRaised);
}

}  // namespace

void ZOVAdCaller::showHideSimpleBanner(bool on) {
    // Show and hide are separate keys, and raising one leaves the other as it was.
    raise(on ? "BannerAdCallDBShow" : "BannerAdCallDBHide");
}

void ZOVAdCaller::showHideRectBanner(bool on) {
    raise(on ? "MRECAdCallDBShow" : "MRECAdCallDBHide");
}

void ZOVAdCaller::showHideSmarttBanner(bool on) {
    raise(on ? "SmartBannerAdCallDBShow" : "SmartBannerAdCallDBHide");
}

void ZOVAdCaller::SetAdCall(AdType adType, AdLocation adLocation, bool onOrNot) {
    KeyValueStore& store = PlayerPrefsManager::store();
    if (auto flag = flagFor(adType, adLocation, onOrNot); !flag.empty()) raise(flag);
    // After LevelPause and then CloseAd, lastAdLocation is still LevelPause, while the stored
    // location is "CloseAd".
    if (adLocation != AdLocation::CloseAd) lastAdLocation = adLocation;
    store.setString(ADLOCATIONKEY, storedName(adLocation));
    store.setInt(adCallKey(adType), onOrNot ? 1 : 0);
}

bool ZOVAdCaller::GetAdCall(AdType adType) {
    return PlayerPrefsManager::store().getInt(adCallKey(adType), 0) == 1;
}

void ZOVAdCaller::SetAdCompleteCall(AdType adType, bool onOrNot) {
    // The separate prefix keeps completion apart from the call state, so setting one never alters
    // the other.
    PlayerPrefsManager::store().setInt(adCompleteCallKey(adType), onOrNot ? 1 : 0);
}

bool ZOVAdCaller::GetAdCompleteCall(AdType adType) {
    return PlayerPrefsManager::store().getInt(adCompleteCallKey(adType), 0) == 1;
}

}  // namespace tr::game
