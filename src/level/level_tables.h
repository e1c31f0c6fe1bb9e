#pragma once
// The level-number tables: what a level does differently by its levelNumber. Number 0 is the
// training level, 200 a level without a time limit; the others run from 1 to 38. Each table
// is data (level_tables.cpp); numbers a table does not name take its "any other" row.

#include <optional>
#include <string_view>

namespace tr::game::level_tables {

// What the level does with its intro before the first frame, after the health bar is set.
enum class StartStep {
    None,                      // the intro plays until the player skips it or it ends
    Skip,                      // the intro ends at once
    SkipThenStartHorseMoving,  // the intro ends at once; the horses start 2 s later
};
StartStep startStep(int levelNumber);

// Levels whose intro ends before anything else happens, and whose rider drops his items
// 0.3 s later (0, 9, 38).
bool skipsIntroFirst(int levelNumber);
// Levels that ride with the race tracker on the player's horse (11, 27-32).
bool hasRaceTracker(int levelNumber);
// Levels whose horse is not shown when the intro ends; the level shows it itself (0, 9, 16).
bool showsHorseLater(int levelNumber);
// Levels whose timer display is hidden when the intro ends (0, 200).
bool hidesTimer(int levelNumber);
// The level's time limit in seconds, or nullopt for a level without one.
std::optional<float> timeLimit(int levelNumber);

struct Message {
    std::string_view text;
    float seconds;
};
// The message shown when the level is completed, or nullopt.
std::optional<Message> clearMessage(int levelNumber);
// The message shown when the level's mid-level sequence ends (6 s), or nullopt.
std::optional<Message> secondTimeLineMessage(int levelNumber);

}  // namespace tr::game::level_tables
