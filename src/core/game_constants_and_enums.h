#pragma once
// The enumerations the ad code and the level flow pass around, declared beside the empty
// holder class GameConstantsAndEnums. Values count from 0 in declaration order. The names of
// AdLocation and AdType are stored as text by the ad-call channel ("AdLocation",
// "AdCall_{0}"), so enumName() spells them exactly as declared.

#include <cstdint>
#include <string_view>

namespace tr::game {

class GameConstantsAndEnums {};

// Where in the game an ad is requested.
enum class AdLocation : int32_t {
    MainMenu,
    LevelPause,
    LevelFail,
    LevelClear,
    MenuReward,
    MenuVehUnlockReward,
    LevelClearReward,
    LevelSkipReward,
    RewindReward,
    CloseAd,
    MenuTestDrive,
    MREC,
};

// The kind of ad.
enum class AdType : int32_t {
    Interstitial,
    Reward,
    MREC,
};

enum class ModeType : int32_t {
    EasyParking,
    Career,
    HardParking,
    InfiniteDrive,
    FreeRoam,
    Multiplayer,
};

enum class InfinteModeTracksType : int32_t {
    Desert,
    Forest,
    City,
    Snow,
};

// The value's name exactly as declared ("LevelPause", "Interstitial", ...); empty for a value
// outside the enumeration.
std::string_view enumName(AdLocation v);
std::string_view enumName(AdType v);
std::string_view enumName(ModeType v);
std::string_view enumName(InfinteModeTracksType v);

}  // namespace tr::game
