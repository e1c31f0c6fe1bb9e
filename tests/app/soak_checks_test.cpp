// The soak's verdicts on made-up figures: a leak, fast or slow, fails the memory check, and
// what a healthy run looks like (noise, settling in the first minute, one late doubling) does
// not; the frame check fails a game that slows, not a machine that does.

#include "soak_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tr::app {
namespace {

// The samples a two-minute soak takes (the end of each tenth, the first minute's, the end),
// with the resident set `kb(t)` at game second t.
std::vector<RssSample> twoMinutes(const std::function<long(double)>& kb, double until = 120) {
    std::vector<RssSample> s;
    for (double t = 12; t <= until + 1e-9; t += 12) {
        if (t == 60) s.push_back({60, kb(60)});  // the first minute's own sample comes first
        s.push_back({t, kb(t)});
    }
    s.push_back({until, kb(until)});
    return s;
}

TEST(SoakMemoryCheck, FailsLeaksAndPassesSteadyRuns) {
    struct Case {
        const char* name;
        std::function<long(double)> kb;
        const char* says;  // "" when the run holds, else what the error line says
        double until = 120;
    };
    const long noise[] = {0, 180, -120, 260, -40, 90, -200, 150, 30, -90, 240};
    const Case cases[] = {
        {"flat", [](double) { return 23000L; }, ""},
        {"noisy but flat", [&](double t) { return 23000 + noise[static_cast<int>(t / 12) % 11]; },
         ""},
        {"a slow steady leak (12 KB a second)",
         [](double t) { return 23000 + static_cast<long>(12 * t); },
         "grew by 720 KB after the first minute, higher at 5 of 5"},
        {"a fast leak (60 KB a second)", [](double t) { return 23000 + static_cast<long>(60 * t); },
         "grew by 3600 KB"},
        {"a step after the first minute", [](double t) { return t < 90 ? 23000L : 26000L; },
         "grew by 3000 KB after the first minute"},
        {"one container doubling late", [](double t) { return t < 90 ? 23000L : 24000L; }, ""},
        {"growth inside the first minute only",
         [](double t) { return t < 60 ? 15000 + static_cast<long>(100 * t) : 21000L; }, ""},
        {"a run shorter than a minute, growing",
         [](double t) { return 15000 + static_cast<long>(100 * t); }, "", 48},
    };
    for (const Case& c : cases) {
        const std::string why = memoryGrowth(twoMinutes(c.kb, c.until));
        if (*c.says == 0) {
            EXPECT_EQ(why, "") << c.name;
        } else {
            EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
        }
    }
}

TEST(SoakFrameCheck, FailsAGameThatSlowsNotAMachine) {
    const std::vector<double> flat(10, 12.0);
    std::vector<double> slower = flat;
    slower[9] = 24;
    std::vector<double> atTheLimit = flat;
    atTheLimit[9] = 18;
    struct Case {
        const char* name;
        std::vector<double> mean, median, yardsticks;
        bool fails;
    };
    const Case cases[] = {
        {"flat", flat, flat, flat, false},
        {"the game slows", slower, slower, slower, true},
        {"a stretch of stalls (the mean alone)", slower, flat, flat, false},
        {"the machine slows (not against the yardstick)", slower, slower, flat, false},
        {"at the limit", atTheLimit, atTheLimit, atTheLimit, false},
        {"fewer than ten tenths", {12, 12, 30}, {12, 12, 30}, {1, 1, 3}, false},
    };
    for (const Case& c : cases) {
        const std::string why = frameSlowdown(c.mean, c.median, c.yardsticks);
        EXPECT_EQ(!why.empty(), c.fails) << c.name << ": " << why;
        if (c.fails) {
            EXPECT_NE(why.find("from 12.0 us to 24.0 us"), std::string::npos) << why;
        }
    }
}

}  // namespace
}  // namespace tr::app
