/*
 * Turns a tester's MODE:N text into a mode and level, and raises stored progress far enough to
 * open that choice. The parser tries the free-roam and delivery records defined here before the
 * general mode lookup, and explains a refusal through `why`. A successful choice can then go to
 * openForTesters, which reads its mode's keys and writes only values that are too low.
 */
#include "menus/autoplay/all_levels.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "menus/autoplay/level_bots.h"
#include "platform/store/key_value_store.h"

namespace tr::game {

namespace {

bool sameWord(std::string_view a, std::string_view b) {
    // The size test must come first: std::equal reads as many characters from `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Static storage keeps the address valid after a LevelChoice has taken it.
const ModeLevels& freeRoamParts() {
    static const ModeLevels parts{"FreeRoam", 3, 2, nullptr, nullptr, 0};
    return parts;
}

const ModeLevels& deliveryRuns() {
    static const ModeLevels runs{"Delivery", -1, 7, nullptr, nullptr, 0};
    return runs;
}

std::optional<LevelChoice> parseLevelChoice(std::string_view text, std::string& why) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        why = fmt::format("'{}' is not MODE:N (e.g. Shooting:3)", text);
        return std::nullopt;
    }
    const std::string_view name = text.substr(0, colon), number = text.substr(colon + 1);
    LevelChoice out;
    if (sameWord(name, freeRoamParts().mode)) {
        out.mode = &freeRoamParts();
        if (sameWord(number, "bet"))
            out.level = kFreeRoamBets;
        else if (sameWord(number, "mission"))
            out.level = kFreeRoamMissions;
        else {
            why = fmt::format(
                "'{}': FreeRoam has bet (a bet race won, one lost) and mission (two "
                "timed missions)",
                number);
            return std::nullopt;
        }
        return out;
    }
    out.mode = sameWord(name, deliveryRuns().mode) ? &deliveryRuns() : findMode(name);
    if (!out.mode) {
        std::string modes;
        for (const ModeLevels& m : modeLevels())
            modes += (modes.empty() ? "" : ", ") + std::string(m.mode);
        why = fmt::format("'{}' is not a mode with levels ({}, {}, {})", name, modes,
                          freeRoamParts().mode, deliveryRuns().mode);
        return std::nullopt;
    }
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), out.level);
    // The end check refuses trailing characters: "3x" parses as 3 but stops before the "x". An
    // empty or overflowing number sets `ec`.
    if (ec != std::errc() || end != number.data() + number.size() || out.level < 1 ||
        out.level > out.mode->levels) {
        why = fmt::format("'{}': {} has levels 1 to {}", number, out.mode->mode, out.mode->levels);
        return std::nullopt;
    }
    return out;
}

std::string openForTesters(KeyValueStore& store, const LevelChoice& choice) {
    std::string raised;
    // Skips a null key and never lowers progress; a missing key counts as 0.
    auto atLeast = [&](const char* key, int value) {
        if (!key || store.getInt(key, 0) >= value) return;
        store.setInt(key, value);
        raised += fmt::format("{}{} = {}", raised.empty() ? "" : ", ", key, value);
    };
    // The mode menu asks only for the entry of the mode before it.
    atLeast(choice.mode->opensFromKey, choice.mode->opensAt);
    // Level 3 needs a stored 2; level 1 needs 0, so a missing key stays unwritten.
    atLeast(choice.mode->unlockedKey, choice.level - 1);
    return raised;
}

}  // namespace tr::game
