/*
 * Turns enumeration values into their declared names by using the number as an index into one
 * table per enumeration. Each table must keep its enumeration's order, since nothing here checks
 * the pairing.
 */
#include "core/game_constants_and_enums.h"

#include <array>

namespace tr::game {

namespace {

template <size_t N, class E>
std::string_view lookup(const std::array<std::string_view, N>& names, E v) {
    auto i = static_cast<int32_t>(v);
    // The sign is tested before the cast, which would turn -1 into a huge index. For AdType, 2
    // gives "MREC" and 3 gives an empty view.
    return i >= 0 && static_cast<size_t>(i) < N ? names[static_cast<size_t>(i)]
                                                : std::string_view{};
}

// The stated size must match the enumeration: too many names fail to compile, but too few leave
// empty views at the end.
constexpr std::array<std::string_view, 12> kAdLocationNames = {
    "MainMenu",         "LevelPause",      "LevelFail",
    "LevelClear",       "MenuReward",      "MenuVehUnlockReward",
    "LevelClearReward", "LevelSkipReward", "RewindReward",
    "CloseAd",          "MenuTestDrive",   "MREC",
};
constexpr std::array<std::string_view, 3> kAdTypeNames = {"Interstitial", "Reward", "MREC"};
constexpr std::array<std::string_view, 6> kModeTypeNames = {
    "EasyParking", "Career", "HardParking", "InfiniteDrive", "FreeRoam", "Multiplayer",
};
constexpr std::array<std::string_view, 4> kTrackNames = {"Desert", "Forest", "City", "Snow"};

}  // namespace

std::string_view enumName(AdLocation v) {
    return lookup(kAdLocationNames, v);
}
std::string_view enumName(AdType v) {
    return lookup(kAdTypeNames, v);
}
std::string_view enumName(ModeType v) {
    return lookup(kModeTypeNames, v);
}
std::string_view enumName(InfinteModeTracksType v) {
    return lookup(kTrackNames, v);
}

}  // namespace tr::game
