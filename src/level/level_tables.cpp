/*
 * Answers questions about a level number from constant tables, which keeps per-level choices out
 * of the flow code. A row pairs inclusive number ranges with a result; rowFor finds the row, and
 * among tests a plain set of ranges. A level found nowhere gets StartStep::None, false or nullopt,
 * so an unlisted number is not an error. Adding a row also means raising the size written in its
 * array's type.
 */
#include "level/level_tables.h"

#include <algorithm>
#include <array>

namespace tr::game::level_tables {

namespace {

// Level numbers lo..hi, both included; the default names none (for a row's unused slots).
struct Numbers {
    int lo = 1, hi = 0;
    bool has(int n) const { return n >= lo && n <= hi; }
};

// The first matching row wins, so a level entered in two rows gets the earlier one. The result
// points into the table itself, so it is valid as long as the table is.
template <class Row, size_t N>
const Row* rowFor(const std::array<Row, N>& table, int levelNumber) {
    auto it = std::find_if(table.begin(), table.end(), [&](const Row& r) {
        return std::any_of(r.numbers.begin(), r.numbers.end(),
                           [&](const Numbers& n) { return n.has(levelNumber); });
    });
    return it == table.end() ? nullptr : &*it;
}

template <size_t N>
bool among(const std::array<Numbers, N>& numbers, int levelNumber) {
    return std::any_of(numbers.begin(), numbers.end(),
                       [&](const Numbers& n) { return n.has(levelNumber); });
}

// None of these levels has a row in kStartSteps, so onStart runs skipButton just once for them.
constexpr std::array<Numbers, 3> kSkipsIntroFirst{{{0, 0}, {9, 9}, {38, 38}}};
// These are the same numbers as in the first row of kStartSteps, so the race tracker levels also
// skip their intro in onStart.
constexpr std::array<Numbers, 2> kRaceTracker{{{11, 11}, {27, 32}}};
constexpr std::array<Numbers, 3> kHorseShownLater{{{0, 0}, {9, 9}, {16, 16}}};
// skipButton asks about this just when timeLimit gives nothing. Neither level has a row in
// kTimeLimits; giving one a limit would stop skipButton from hiding its timer text.
constexpr std::array<Numbers, 2> kTimerHidden{{{0, 0}, {200, 200}}};

struct StartRow {
    std::array<Numbers, 2> numbers;
    StartStep step;
};
constexpr std::array<StartRow, 3> kStartSteps{{
    {{{{11, 11}, {27, 32}}}, StartStep::Skip},
    {{{{18, 18}, {33, 37}}}, StartStep::SkipThenStartHorseMoving},
    {{{{200, 200}}}, StartStep::Skip},
}};

struct TimeRow {
    std::array<Numbers, 3> numbers;
    float seconds;
};
// Slots left out of a row keep the default range, 1 to 0, and match nothing. Level 24 falls within
// 23 to 24 and gets 240 s; level 15 has no row, so skipButton starts no timer for it.
constexpr std::array<TimeRow, 11> kTimeLimits{{
    {{{{5, 5}, {9, 9}}}, 120},
    {{{{21, 21}}}, 150},
    {{{{8, 8}, {38, 38}}}, 180},
    {{{{10, 10}, {22, 22}}}, 200},
    {{{{12, 12}}}, 210},
    {{{{4, 4}, {23, 24}}}, 240},
    {{{{14, 14}, {17, 17}, {20, 20}}}, 270},
    {{{{13, 13}}}, 280},
    {{{{16, 16}, {25, 25}}}, 300},
    {{{{19, 19}}}, 330},
    {{{{18, 18}}}, 400},
}};

struct MessageRow {
    std::array<Numbers, 3> numbers;
    Message message;
};
// Level 34 is found through the range 33 to 35, and level 23 through the third slot of the row it
// shares with 17 and 19.
constexpr std::array<MessageRow, 24> kClearMessages{{
    {{{{1, 1}}}, {"Well done. First phase of training is finished...", 5}},
    {{{{2, 2}}}, {"Well done. Second phase of training is finished...", 5}},
    {{{{3, 3}}}, {"Well done. Third phase of training is finished...", 5}},
    {{{{4, 4}}}, {"Well done. You have completed the track in time...", 5}},
    {{{{5, 5}}}, {"Congratz. You have completed the final test of horse riding....", 5}},
    {{{{6, 6}}}, {"well done. Your basic training for combat is finished...", 5}},
    {{{{7, 7}}}, {"Congratz. You have completed the training of horse riding combat...", 5}},
    {{{{8, 8}}},
     {"You delivered on time, Mr. Carter is very happy. Cash is added into your account.", 6}},
    {{{{9, 9}}}, {"Well done, You gained more respect in town.", 5}},
    {{{{10, 10}}},
     {"Well done, she is very happy that you delivered just on time. cash is added into you "
      "account.",
      7}},
    {{{{11, 11}}},
     {"Well done, both packages were delivered on time. cash is added into you account.", 7}},
    {{{{12, 12}}},
     {"Good! both packages were delivered on very short time. cash is added into you account.", 7}},
    {{{{13, 13}}},
     {"Good! you gained more trust of Mr. Vavezaz. cash is added into you account.", 6}},
    {{{{14, 14}}},
     {"Well done, All packages were delivered on time. cash is added into you account.", 6}},
    {{{{15, 15}}}, {"Well done, Mr. Vavezaz is very happy. Reward is added into your account.", 6}},
    {{{{16, 16}}},
     {"Well done, All packages are delivered on time. Reward is added into your account.", 7}},
    {{{{17, 17}, {19, 19}, {23, 23}}},
     {"Well done, Mr. Carter is very happy. Reward is added into your account.", 5}},
    {{{{20, 20}}},
     {"Good! you have found very important asset of Mr. Carter. Reward is added into your "
      "account.",
      5}},
    {{{{21, 21}}}, {"well done! Town is now safe. Reward is added into your account.", 5}},
    {{{{22, 22}}}, {"well done! Reward is added into your account.", 5}},
    {{{{24, 24}}}, {"Good job cowboy! Reward is added into your account.", 5}},
    {{{{25, 25}}}, {"Good job cowboy! Town is now safe. Reward is added into your account.", 5}},
    {{{{33, 35}}}, {"Good job cowboy! You bringed the criminal behind the bars", 5}},
    {{{{36, 37}}}, {"Good job cowboy! You bringed both criminals behind the bars", 5}},
}};  // 0, 18, 26-32, 38 and the rest show nothing

constexpr float kSecondTimeLineSeconds = 6;
struct SecondTimeLineRow {
    std::array<Numbers, 1> numbers;
    std::string_view text;
};
constexpr std::array<SecondTimeLineRow, 5> kSecondTimeLineMessages{{
    {{{{13, 13}}},
     "Mr. Vavezaz have a Gold gift for his friend so be carefull and you have to deliver it to "
     "him."},
    {{{{15, 15}}},
     "Mr.Vavezaz's horse behaving mad these days so find and bring it back to Mr. Vavezaz's "
     "home."},
    {{{{17, 17}}}, "There is a special horse delivery for Mr. Carter. Deliver the horse to him"},
    {{{{19, 19}}},
     "Hurry up!There are two horse at the stations you have to get them both to Mr. Carter."},
    {{{{20, 20}}},
     "Both horses of Mr. Carter are behaving mad so find and bring them back before they both "
     "ran far away !"},
}};

}  // namespace

StartStep startStep(int levelNumber) {
    const StartRow* row = rowFor(kStartSteps, levelNumber);
    return row ? row->step : StartStep::None;
}

bool skipsIntroFirst(int levelNumber) {
    return among(kSkipsIntroFirst, levelNumber);
}
bool hasRaceTracker(int levelNumber) {
    return among(kRaceTracker, levelNumber);
}
bool showsHorseLater(int levelNumber) {
    return among(kHorseShownLater, levelNumber);
}
bool hidesTimer(int levelNumber) {
    return among(kTimerHidden, levelNumber);
}

std::optional<float> timeLimit(int levelNumber) {
    const TimeRow* row = rowFor(kTimeLimits, levelNumber);
    // nullopt rather than 0 marks a level without a limit, and skipButton then goes on to ask
    // hidesTimer.
    if (!row) return std::nullopt;
    return row->seconds;
}

std::optional<Message> clearMessage(int levelNumber) {
    const MessageRow* row = rowFor(kClearMessages, levelNumber);
    if (!row) return std::nullopt;
    return row->message;
}

// The rows carry text alone, so the shared 6 seconds are added here. The text views a string
// literal, which outlives the call.
std::optional<Message> secondTimeLineMessage(int levelNumber) {
    const SecondTimeLineRow* row = rowFor(kSecondTimeLineMessages, levelNumber);
    if (!row) return std::nullopt;
    return Message{row->text, kSecondTimeLineSeconds};
}

}  // namespace tr::game::level_tables
