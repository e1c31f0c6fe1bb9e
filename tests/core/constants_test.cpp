// The shared record of choices and flags: its start values, and reset() for tests.

#include "core/constants.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace tr::game {
namespace {

// Pins the field types and the start values of the shared static record. One helper holds the list
// of start values, and the test runs it twice, after a first reset and again after changing the
// fields, so a field that reset() forgets shows up in the second pass.
static_assert(std::is_same_v<decltype(Constants::ModeNumber), int32_t>);
static_assert(std::is_same_v<decltype(Constants::CurrentLevel), int32_t>);
static_assert(std::is_same_v<decltype(Constants::selectedCharacter), int32_t>);
static_assert(std::is_same_v<decltype(Constants::selectedHorse), int32_t>);

void expectStartValues() {
    EXPECT_FALSE(Constants::sprinting);
    EXPECT_TRUE(Constants::rightSide);
    EXPECT_EQ(Constants::selectedCharacter, 0);
    EXPECT_EQ(Constants::selectedHorse, 0);
    EXPECT_TRUE(Constants::inMainMenu);
    EXPECT_EQ(Constants::ModeNumber, 0) << "Training until a menu says otherwise";
    EXPECT_EQ(Constants::CurrentLevel, 0);
    EXPECT_FALSE(Constants::isGameOver);
}

TEST(Constants, StartValuesAndReset) {
    // The fields are static and outlive a test, so the first check needs a reset too.
    Constants::reset();
    expectStartValues();
    Constants::sprinting = true;
    Constants::rightSide = false;
    Constants::selectedCharacter = 3;
    Constants::selectedHorse = 2;
    Constants::inMainMenu = false;
    Constants::ModeNumber = 5;
    Constants::CurrentLevel = 4;
    Constants::isGameOver = true;
    // By now all eight checked fields differ from their start values.
    Constants::reset();
    expectStartValues();
}

}  // namespace
}  // namespace tr::game
