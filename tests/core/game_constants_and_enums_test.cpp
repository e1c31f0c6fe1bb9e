// The shared enumerations: values in declaration order from 0, and names spelled exactly as
// the ad-call channel stores them.

#include "core/game_constants_and_enums.h"

#include <gtest/gtest.h>

#include <string_view>
#include <type_traits>
#include <vector>

namespace tr::game {
namespace {

// Ties the shared enumerations to their numbers and names. The compile-time checks fix the
// underlying type and require the holder class to carry no data; the tests then go from number to
// name and from enumerator to number. Both directions matter, because a name list alone would not
// notice two enumerators swapped against their names.
static_assert(std::is_empty_v<GameConstantsAndEnums>);
static_assert(std::is_same_v<std::underlying_type_t<AdLocation>, int32_t>);
static_assert(std::is_same_v<std::underlying_type_t<AdType>, int32_t>);
static_assert(std::is_same_v<std::underlying_type_t<ModeType>, int32_t>);
static_assert(std::is_same_v<std::underlying_type_t<InfinteModeTracksType>, int32_t>);

// Every value from 0 has the expected name, and the one past the end has none.
template <class E>
void expectNames(const std::vector<std::string_view>& names) {
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(enumName(static_cast<E>(i)), names[i]) << "value " << i;
    // The list length is the first unused value, 3 for AdType, so an enumerator appended with a
    // name but not listed here fails.
    EXPECT_EQ(enumName(static_cast<E>(names.size())), "");
    EXPECT_EQ(enumName(static_cast<E>(-1)), "");
}

TEST(GameEnums, NamesInDeclarationOrder) {
    expectNames<AdLocation>({"MainMenu", "LevelPause", "LevelFail", "LevelClear", "MenuReward",
                             "MenuVehUnlockReward", "LevelClearReward", "LevelSkipReward",
                             "RewindReward", "CloseAd", "MenuTestDrive", "MREC"});
    expectNames<AdType>({"Interstitial", "Reward", "MREC"});
    expectNames<ModeType>(
        {"EasyParking", "Career", "HardParking", "InfiniteDrive", "FreeRoam", "Multiplayer"});
    expectNames<InfinteModeTracksType>({"Desert", "Forest", "City", "Snow"});
}

TEST(GameEnums, ValuesAreTheirPositions) {
    // Numbers repeat between the enumerations: MREC is 11 as an AdLocation but 2 as an AdType, so
    // a bare number needs its enumeration.
    EXPECT_EQ(static_cast<int32_t>(AdLocation::LevelPause), 1);
    EXPECT_EQ(static_cast<int32_t>(AdLocation::CloseAd), 9);
    EXPECT_EQ(static_cast<int32_t>(AdLocation::MREC), 11);
    EXPECT_EQ(static_cast<int32_t>(AdType::MREC), 2);
    EXPECT_EQ(static_cast<int32_t>(ModeType::Multiplayer), 5);
    EXPECT_EQ(static_cast<int32_t>(InfinteModeTracksType::Snow), 3);
}

}  // namespace
}  // namespace tr::game
