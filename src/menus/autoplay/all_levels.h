#pragma once
// The autoplay of one level (`tallowreach autoplay --level MODE:N`): which level a choice names,
// and the testers' unlock that opens it on a fresh store when a player would have had to clear
// the levels before it first.

#include <optional>
#include <string>
#include <string_view>

namespace tr {
class KeyValueStore;
}

namespace tr::game {

struct ModeLevels;

struct LevelChoice {
    const ModeLevels* mode = nullptr;
    int level = 0;  // from 1
};

// Free roam's two parts (`FreeRoam:bet`, `FreeRoam:mission`, levels 1 and 2 of it) and the
// delivery runs' missions (`Delivery:1` .. `Delivery:7`), chosen like levels; neither is in
// modeLevels(), since no level list of the mode menu holds them.
const ModeLevels& freeRoamParts();
const ModeLevels& deliveryRuns();
constexpr int kFreeRoamBets = 1, kFreeRoamMissions = 2;

// Reads "MODE:N" (the mode in any case, N from 1 to its number of levels; Free roam's part by
// its name, bet or mission); on a bad one, nothing and `why` says what is wrong.
std::optional<LevelChoice> parseLevelChoice(std::string_view text, std::string& why);

// Opens `choice`'s level in `store` the way the testers do, by raising the unlock entries it
// needs (never lowering one). Returns what it raised, "KEY = VALUE, ...", or "" when the level
// was open already.
std::string openForTesters(KeyValueStore& store, const LevelChoice& choice);

}  // namespace tr::game
