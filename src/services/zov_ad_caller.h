#pragma once
// ZOVAdCaller: how gameplay and menu code asks for ads. Nothing calls the ad orchestration
// directly; a request is an ad-call flag in the key-value store set to 1, which the
// orchestration reads once a frame, serves and puts back to 0. The writer only ever writes 1,
// so asking twice before the orchestration looks is one request: a flag is not a counter.
// Because the flags live in the progress store, a request that is not served at once stays
// pending, across a restart of the app too. The channel is one-way: the writer learns nothing
// about whether an ad was shown.
//
// Flags: "BannerAdCallDBShow"/"BannerAdCallDBHide", "MRECAdCallDBShow"/"MRECAdCallDBHide",
// "SmartBannerAdCallDBShow"/"SmartBannerAdCallDBHide", and from SetAdCall "PauseAdCallDB",
// "LvlFailedAdCallDB", "LvlCompleteAdCallDB", "RewardAdCallDB", "LoadAdCallDB". SetAdCall also
// writes the location's name to "AdLocation" and 1 or 0 to "AdCall_<type>"; SetAdCompleteCall
// writes "AdCompleteCall_<type>". A location or type outside its enumeration is written as its
// decimal number where a name would go.

#include <string_view>

#include "core/game_constants_and_enums.h"

namespace tr::game {

class ZOVAdCaller {
  public:
    // The store key holding the name of the latest SetAdCall's location.
    static constexpr std::string_view ADLOCATIONKEY = "AdLocation";

    // The location of the latest SetAdCall whose location was not CloseAd; MainMenu at start.
    static inline AdLocation lastAdLocation = AdLocation::MainMenu;

    // Asks for the simple banner to be shown (true) or hidden (false).
    static void showHideSimpleBanner(bool on);
    // Asks for the medium rectangle to be shown or hidden.
    static void showHideRectBanner(bool on);
    // Asks for the smart banner to be shown or hidden.
    static void showHideSmarttBanner(bool on);

    // The general request: raises the flag of the type (and, for interstitials, of the
    // location), remembers the location and records whether the call was on or off.
    // Interstitial and reward flags are raised whatever onOrNot says; for them onOrNot only
    // goes into "AdCall_<type>".
    static void SetAdCall(AdType adType, AdLocation adLocation, bool onOrNot);
    // True when the latest SetAdCall of that type had onOrNot true.
    static bool GetAdCall(AdType adType);
    static void SetAdCompleteCall(AdType adType, bool onOrNot);
    static bool GetAdCompleteCall(AdType adType);
};

}  // namespace tr::game
