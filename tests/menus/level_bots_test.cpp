// The autoplay's levels: a level choice names an existing level or says what is wrong; the
// testers' unlock raises just the entries the mode menu and level list ask for; and every
// level's routine is input a player could give, for a level that exists.

#include <gtest/gtest.h>

#include <string>

#include "menus/autoplay/all_levels.h"
#include "menus/autoplay/level_bots.h"
#include "platform/store/key_value_store.h"
#include "platform/store/store_test_support.h"

namespace tr::game {
namespace {

// Mode names match whatever their case, but only in full: "Shoot" and "Free" are refused although
// modes begin with them. The number must fill the rest of the text and lie between 1 and the
// mode's last level, so "Bounty:2x", "Bounty:" and "Racing:0" all get the range message.
TEST(LevelChoice, ReadsModeAndLevelOrSaysWhatIsWrong) {
    struct Case {
        const char* choice;
        const char* mode;  // null: refused
        int level;
        const char* why;  // part of the refusal
    };
    // FreeRoam takes words in place of numbers: "bet" becomes level 1 and "mission" level 2, while
    // the plain number in "FreeRoam:1" is refused.
    const Case cases[] = {
        {"Shooting:3", "Shooting", 3, ""},
        {"bounty:5", "Bounty", 5, ""},
        {"SIMULATION:12", "Simulation", 12, ""},
        {"Training:1", "Training", 1, ""},
        {"Shooting:8", nullptr, 0, "Shooting has levels 1 to 7"},
        {"Racing:0", nullptr, 0, "Racing has levels 1 to 6"},
        {"Bounty:2x", nullptr, 0, "Bounty has levels 1 to 5"},
        {"Bounty:", nullptr, 0, "Bounty has levels 1 to 5"},
        {"Shoot:1", nullptr, 0, "'Shoot' is not a mode with levels"},
        {"Shooting", nullptr, 0, "is not MODE:N"},
        {"FreeRoam:bet", "FreeRoam", 1, ""},
        {"freeroam:MISSION", "FreeRoam", 2, ""},
        {"FreeRoam:1", nullptr, 0, "FreeRoam has bet"},
        {"FreeRoam:race", nullptr, 0, "FreeRoam has bet"},
        {"Delivery:7", "Delivery", 7, ""},
        {"delivery:1", "Delivery", 1, ""},
        {"Delivery:8", nullptr, 0, "Delivery has levels 1 to 7"},
        {"Free:1", nullptr, 0, "FreeRoam, Delivery"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        std::string why;
        const auto choice = parseLevelChoice(c.choice, why);
        if (!c.mode) {
            EXPECT_FALSE(choice);
            // Only a part of the message is compared, so its wording around that part may change
            // without breaking the case.
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
            continue;
        }
        // A fatal check, because the next lines dereference the choice; a failure here also ends
        // the test before the remaining cases.
        ASSERT_TRUE(choice) << why;
        // Compares the characters, not the pointers, and expects the mode's own spelling:
        // "bounty:5" must come back as "Bounty".
        EXPECT_STREQ(choice->mode->mode, c.mode);
        EXPECT_EQ(choice->level, c.level);
    }
}

// A level needs its mode open and the levels before it done. On an empty store Shooting:3 raises
// the Simulation entry to 4 to open the mode and the Shooting entry to 2, one less than the level.
// Level 1 needs no entry of its own mode.
TEST(LevelChoice, TestersUnlockRaisesOnlyWhatTheLevelNeeds) {
    struct Case {
        const char* choice;
        const char* storedKey;  // an entry already in the store, or null
        int storedValue;
        const char* raised;
        const char* key;  // an entry to read after
        int value;
    };
    // For Racing:2 the stored 4 already exceeds the 1 that the level needs, so only the Shooting
    // entry is raised and reported.
    const Case cases[] = {
        {"Training:1", nullptr, 0, "", "UnlockedTrainingLevels", 0},
        {"Simulation:1", nullptr, 0, "UnlockedTrainingLevels = 3", "UnlockedTrainingLevels", 3},
        {"Shooting:3", nullptr, 0, "UnlockedSimulationLevels = 4, UnlockedShootingLevels = 2",
         "UnlockedShootingLevels", 2},
        {"Bounty:1", nullptr, 0, "UnlockedRacingLevels = 3", "UnlockedRacingLevels", 3},
        // Progress already made is never taken back.
        {"Shooting:2", "UnlockedSimulationLevels", 9, "UnlockedShootingLevels = 1",
         "UnlockedSimulationLevels", 9},
        {"Racing:2", "UnlockedRacingLevels", 4, "UnlockedShootingLevels = 4",
         "UnlockedRacingLevels", 4},
        // Free roam and the delivery runs are open on a fresh store; nothing is written.
        {"FreeRoam:bet", nullptr, 0, "", "cash", 0},
        {"Delivery:5", nullptr, 0, "", "levelscleared", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // Each case gets its own directory and store, so entries raised by one case can't satisfy
        // the next. The store is declared after the directory and is therefore destroyed first.
        testing::TempDir dir;
        KeyValueStoreOptions o;
        o.path = dir / "progress.db";
        auto store = KeyValueStore::open(o).store;
        ASSERT_TRUE(store);
        if (c.storedKey) store->setInt(c.storedKey, c.storedValue);
        std::string why;
        const auto choice = parseLevelChoice(c.choice, why);
        ASSERT_TRUE(choice) << why;
        EXPECT_EQ(openForTesters(*store, *choice), c.raised);
        // A missing entry reads as 0, which is how the cases that raise nothing show that their
        // entry was left alone.
        EXPECT_EQ(store->getInt(c.key, 0), c.value);
        // The second call finds every entry high enough and reports nothing, so repeating the
        // unlock is harmless.
        EXPECT_EQ(openForTesters(*store, *choice), "") << "open now";
    }
}

TEST(LevelBots, RoutinesAreInputForLevelsThatExist) {
    for (const LevelBot& bot : levelBots()) {
        SCOPED_TRACE(std::string(bot.mode) + " " + std::to_string(bot.level));
        const ModeLevels* mode = findMode(bot.mode);
        ASSERT_TRUE(mode);
        EXPECT_GE(bot.level, 1);
        EXPECT_LE(bot.level, mode->levels);
        // Compares addresses: if two routines named the same mode and level, the lookup could
        // return only one of them and the other would fail here.
        EXPECT_EQ(findLevelBot(bot.mode, bot.level), &bot) << "one routine a level";
        const auto lines = routineLines(bot);
        EXPECT_FALSE(lines.empty());
        for (const std::string& line : lines) {
            std::string why;
            EXPECT_TRUE(isInputLine(line, why)) << line << ": " << why;
        }
    }
}

// Accepted lines stand for what a player does: keys, steering, taps, riding to a target. Lines
// that write state or call a method directly are refused, and so is "pressW", where no space parts
// the verb from its key.
TEST(LevelBots, OnlyInputIsAccepted) {
    struct Case {
        const char* line;
        bool input;
    };
    const Case cases[] = {
        {"press W", true},
        {"ride /BountyLevel1/Criminal within 4", true},
        {"steer 0 150", true},
        {"tap /HUD/Controls/Weapons/Lasso", true},
        {"set static Constants.CurrentLevel 2", false},
        {"store set cash 5000", false},
        {"call /Horse HorseController.Die", false},
        {"set /Horse position [0, 0, 200]", false},
        {"pressW", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(isInputLine(c.line, why), c.input) << c.line;
        if (!c.input) {
            EXPECT_NE(why.find("is not input"), std::string::npos) << c.line;
        }
    }
}

// A routine is a list of strings, each holding one or more commands parted by semicolons. The
// second string here, "; seconds 1;", has empty pieces at both ends; they are dropped, so it
// yields just "seconds 1", and the order is kept across strings.
TEST(LevelBots, RoutineLinesSplitAndTrim) {
    const LevelBot bot{"Shooting", 1, {"press 2;  frames 2 ", "; seconds 1;", "press J"}};
    EXPECT_EQ(routineLines(bot),
              (std::vector<std::string>{"press 2", "frames 2", "seconds 1", "press J"}));
}

}  // namespace
}  // namespace tr::game
