#pragma once
// The autoplay of one level (`tallowreach autoplay --level MODE:N`): which level a spec names,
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

struct LevelSpec {
    const ModeLevels* mode = nullptr;
    int level = 0;  // from 1
};

// Reads "MODE:N" (the mode in any case, N from 1 to its number of levels); on a bad spec,
// nothing and `why` says what is wrong.
std::optional<LevelSpec> parseLevelSpec(std::string_view spec, std::string& why);

// Opens `spec`'s level in `store` the way the testers do, by raising the unlock entries it
// needs (never lowering one). Returns what it raised, "KEY = VALUE, ...", or "" when the level
// was open already.
std::string openForTesters(KeyValueStore& store, const LevelSpec& spec);

}  // namespace tr::game
