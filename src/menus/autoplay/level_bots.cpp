/*
 * Holds two fixed tables, the modes with their unlock keys and the input routines that win certain
 * levels, and the helpers that search them and cut a routine into single commands. A caller finds
 * a routine by mode and level, splits it with routineLines, and checks each line with isInputLine
 * before running it. The lookups return pointers into the tables, so those stay valid after the
 * call.
 */
#include "menus/autoplay/level_bots.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace tr::game {

namespace {

// Four taps of W: walk, trot, canter, gallop.
constexpr const char* kGallop =
    "press W; frames 2; press W; frames 2; press W; frames 2; press W; frames 2";
// Two taps from a standstill, so it belongs after a halt; from a walk the same taps would end one
// gait higher.
constexpr const char* kCanter = "press W; frames 2; press W; frames 2";
// One tap of S fewer or more than the gait needs leaves the horse moving or backing, so each halt
// string is paired with the gait that precedes it in a routine.
constexpr const char* kHaltFromGallop =
    "press S; frames 2; press S; frames 2; press S; frames 2; press S";
constexpr const char* kHaltFromCanter = "press S; frames 2; press S; frames 2";
// S is also what `steer` leaves the horse at; the arrows' Down halts it the same way.
constexpr const char* kHaltByArrows = "press Down; frames 2; press Down; frames 2; press Down";
// Lock on the nearest gunman and empty four shots into him, a third of a second apart.
constexpr const char* kShootLocked =
    "press Tab; frames 1; press J; frames 20; press J; frames 20; press J; frames 20; press J; "
    "frames 20";

// The words a routine may use: the player's keys and touches, time passing, riding by keys.
constexpr std::array<std::string_view, 8> kInputWords = {"press",   "hold",  "release", "frames",
                                                         "seconds", "steer", "ride",    "tap"};

}  // namespace

// The order of the rows matters to callers that play the modes one after another, since each mode
// after the first is opened by the counter of the row before it.
std::span<const ModeLevels> modeLevels() {
    // Reading the Shooting row: mode number 2, seven levels, and it opens once
    // UnlockedSimulationLevels reaches 4, which means Simulation levels 1 to 5 are open. Training
    // has no opening key, so its null must be tested before use.
    static const ModeLevels modes[] = {
        {"Training", 0, 5, "UnlockedTrainingLevels", nullptr, 0},
        {"Simulation", 1, 12, "UnlockedSimulationLevels", "UnlockedTrainingLevels", 3},
        {"Shooting", 2, 7, "UnlockedShootingLevels", "UnlockedSimulationLevels", 4},
        {"Racing", 4, 6, "UnlockedRacingLevels", "UnlockedShootingLevels", 4},
        {"Bounty", 5, 5, "UnlockedBountyLevels", "UnlockedRacingLevels", 3},
    };
    return modes;
}

// The sizes are compared first, because std::equal is given no end for the second range and would
// read past a shorter name.
const ModeLevels* findMode(std::string_view name) {
    auto same = [&](std::string_view a) {
        return a.size() == name.size() &&
               std::equal(a.begin(), a.end(), name.begin(), [](char x, char y) {
                   // Passing a negative char to tolower is undefined, hence the cast through
                   // unsigned char.
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    // The loop variable is a reference, so the address returned is that of the static row and not
    // of a copy that dies with the loop.
    for (const ModeLevels& m : modeLevels())
        if (same(m.mode)) return &m;
    return nullptr;
}

// The table is built on the first call and kept for the rest of the program. Timed entries depend
// on where the entries before them left the horse, so changing one wait or ride shifts what all
// later lines of that routine meet.
std::span<const LevelBot> levelBots() {
    // The shooting routines gallop the street by the clock and halt out of the gunmen's reach
    // before locking on; the bounty routines ride up to the outlaw, rope him (4) and lead him
    // at a walk to the cell by the sheriff's office.
    static const LevelBot bots[] = {
        {"Shooting",
         1,
         {"frames 1; seconds 6.1; press 2; frames 2", kGallop, "seconds 17.5", kHaltFromGallop,
          "seconds 2; press Tab; frames 1; press J; frames 20; press J; frames 20; press J; frames "
          "20; press J; frames 1; seconds 2.9; seconds 0.2"}},
        {"Shooting",
         2,
         {"frames 1; seconds 6.1; press 2; frames 2",
          kGallop,
          "seconds 16.9",
          kHaltFromGallop,
          "frames 2; seconds 1.5",
          kShootLocked,
          kCanter,
          "seconds 5.9",
          kHaltFromCanter,
          "seconds 1",
          kShootLocked,
          kCanter,
          "seconds 6.1",
          kHaltFromCanter,
          "seconds 1",
          kShootLocked,
          kCanter,
          "seconds 5.4",
          kHaltFromCanter,
          "seconds 1",
          kShootLocked,
          kCanter,
          "seconds 9.1",
          kHaltFromCanter,
          "seconds 1",
          kShootLocked,
          kCanter,
          "seconds 5.4",
          kHaltFromCanter,
          "seconds 1",
          kShootLocked,
          "seconds 2.5; seconds 0.7"}},
        {"Shooting",
         3,
         {"frames 1; seconds 6.1; press 2; frames 2; steer 0 150; steer 0 290; steer 110 298; "
          "steer 130 330; steer 132 452; steer 166 467",
          kHaltByArrows, "seconds 0.5", kShootLocked, kShootLocked, "seconds 3"}},
        {"Shooting",
         4,
         {"frames 1; seconds 6.1; press 2; frames 2", kGallop, "seconds 12", kHaltFromGallop,
          "seconds 1.5; seconds 13.5", kShootLocked,
          "steer 0 290; steer -230 298; steer -250 270; steer -250 222", kHaltByArrows,
          "seconds 0.5", kShootLocked, "steer -248 205", kHaltByArrows, "seconds 0.5", kShootLocked,
          "seconds 3"}},
        {"Shooting",
         5,
         {"frames 1; seconds 6.1; press 2; frames 2; steer -8 -20; steer -4 -60; steer 200 -50; "
          "steer 245 -40; steer 300 -40; steer 450 -40; steer 470 -60; steer 470 -76",
          kHaltByArrows, "seconds 1", kShootLocked, "steer 470 -208", kHaltByArrows,
          "seconds 0.5; seconds 4.5", kShootLocked, "seconds 1.6", kShootLocked, "seconds 3"}},
        {"Shooting",
         6,
         {"frames 1; seconds 6.1; press 2; frames 2", kGallop, "seconds 24", kHaltFromGallop,
          "seconds 1.5; seconds 10", kShootLocked, kShootLocked,
          "steer 0 130; steer -8 20; steer -6 -20; steer -3 -60; steer 0 -360; steer 130 -374; "
          "steer 150 -400; steer 150 -424",
          kHaltByArrows, "seconds 0.5", kShootLocked,
          "press Tab; frames 1; press MouseLeft; frames 20; press MouseLeft; frames 20; press "
          "MouseLeft; frames 20; press MouseLeft; frames 20; seconds 3"}},
        {"Shooting",
         7,
         {"frames 1; seconds 6.1; press 2; frames 2",
          kGallop,
          "seconds 8",
          kHaltFromGallop,
          "seconds 1.5; seconds 11.5",
          kShootLocked,
          kShootLocked,
          "steer 0 272",
          kHaltByArrows,
          "seconds 1",
          kShootLocked,
          "steer 0 300; steer -140 298; steer -170 320; steer -170 354",
          kHaltByArrows,
          "seconds 0.5; seconds 8",
          kShootLocked,
          "steer -170 300; steer 110 298; steer 130 330; steer 133 452",
          kHaltByArrows,
          "seconds 0.5",
          kShootLocked,
          "seconds 3"}},
        {"Bounty",
         1,
         {"frames 2; ride /BountyLevel1/Criminal within 4 at trot for 15; seconds 1; press 4; "
          "frames 1; ride [0, 215] within 3 at walk for 30; ride [11, 262] within 1 at walk for "
          "60; seconds 2; seconds 2"}},
        {"Bounty",
         2,
         {"frames 2; ride /BountyLevel2/Criminal within 4 for 40; press 4; frames 1; ride [-20, "
          "296] within 4 at walk for 90; ride [11, 262] within 1 at walk for 60; seconds 2; "
          "seconds 2"}},
        {"Bounty",
         3,
         {"frames 2; seconds 3; ride /BountyLevel3/Criminal within 4 for 60; press 4; frames 1; "
          "ride [11, 392] within 1 at walk for 120; seconds 2; seconds 2"}},
        {"Bounty",
         4,
         {"frames 2; ride /BountyLevel4/Criminal within 4 at canter for 30; press 4; frames 1; "
          "ride /BountyLevel4/Criminal2 within 4 at walk for 60; tap /HUD/Controls/Weapons/Lasso; "
          "frames 2; ride [11, 262] within 1 at walk for 120; seconds 2.5; seconds 2"}},
        {"Bounty",
         5,
         {"frames 2; ride /BountyLevel5/Criminal within 4 for 60; press 4; frames 1; ride "
          "/BountyLevel5/Criminal2 within 4 at walk for 120; press 4; frames 1; ride [11, 392] "
          "within 1 at walk for 60; seconds 2.5; seconds 2"}},
    };
    return bots;
}

// The mode name is first resolved through findMode, so "shooting" finds the rows spelled
// "Shooting". An unknown mode gives null just like a level without a routine, so a caller cannot
// tell the two apart from the result.
const LevelBot* findLevelBot(std::string_view mode, int level) {
    const ModeLevels* m = findMode(mode);
    if (!m) return nullptr;
    for (const LevelBot& b : levelBots())
        if (std::string_view(b.mode) == m->mode && b.level == level) return &b;
    return nullptr;
}

// Splits each entry at its semicolons and trims spaces: "press W; frames 2" becomes "press W" and
// "frames 2". Entry borders also end a line, so a command cannot run over two entries.
std::vector<std::string> routineLines(const LevelBot& bot) {
    std::vector<std::string> lines;
    for (std::string_view entry : bot.routine) {
        while (!entry.empty()) {
            const size_t end = entry.find(';');
            // With no semicolon left, end is npos and substr takes the whole rest, which makes the
            // last command need no terminator.
            std::string_view line = entry.substr(0, end);
            while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
            while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
            // Empty pieces, such as those from a doubled or trailing semicolon, are dropped here,
            // so no blank command reaches the caller.
            if (!line.empty()) lines.emplace_back(line);
            // Leaving here matters: npos + 1 wraps to 0, so remove_prefix would take nothing away
            // and the loop would not end.
            if (end == std::string_view::npos) break;
            entry.remove_prefix(end + 1);
        }
    }
    return lines;
}

// Judges the first word alone and leaves the arguments to whoever runs the line. The match is
// exact, so "Press W" is refused, and so is a line with a leading space, whose first word is
// empty; routineLines has trimmed those.
bool isInputLine(std::string_view line, std::string& why) {
    const std::string_view word = line.substr(0, line.find(' '));
    if (std::find(kInputWords.begin(), kInputWords.end(), word) != kInputWords.end()) return true;
    why = fmt::format(
        "'{}' is not input a player gives (press, hold, release, frames, seconds, "
        "steer, ride, tap)",
        word);
    return false;
}

}  // namespace tr::game
