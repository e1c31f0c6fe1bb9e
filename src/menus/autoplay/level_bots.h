#pragma once
// How the autoplay wins each level, by input alone. A level is won either by riding its
// checkpoints in order (the playthrough's own riding, for Training's rides and the Simulation
// levels) or by a routine: lines of input that a player's hands would give, in the console's
// words (press, hold, release, frames, seconds, and `ride` and `steer`, which ride by the
// keys), plus `tap PATH` for a button on screen. Nothing else is accepted, so a routine can
// neither move an object nor edit the store.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tr::game {

struct LevelBot {
    const char* mode;  // as the mode menu names it
    int level;         // 1-based, as the level list numbers it
    // Input lines, each entry one or more lines joined by "; ". Empty: ride the checkpoints.
    std::vector<const char*> routine;
};

// Every mode with levels and how many it has, in the order they open.
struct ModeLevels {
    const char* mode;
    int modeNumber;  // Constants::ModeNumber while one of its levels is played
    int levels;
    // The store entry counting its open levels beyond the first.
    const char* unlockedKey;
    // The entry of the mode before it that opens this mode, and the value it must reach.
    const char* opensFromKey;
    int opensAt;
};
std::span<const ModeLevels> modeLevels();
// The mode called `name` (any case), or null.
const ModeLevels* findMode(std::string_view name);

std::span<const LevelBot> levelBots();
// The routine for level `level` of `mode`, or null when that level is ridden by checkpoints.
const LevelBot* findLevelBot(std::string_view mode, int level);

// The routine's lines, one command each, in order.
std::vector<std::string> routineLines(const LevelBot& bot);
// True when `line` is input a player could give (see above); otherwise `why` says what is
// wrong with it.
bool isInputLine(std::string_view line, std::string& why);

}  // namespace tr::game
