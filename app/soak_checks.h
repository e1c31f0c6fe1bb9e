#pragma once
// The soak's verdicts on what it measured, kept apart from the run so they can be tried on
// made-up figures: a leak the check lets through would otherwise only show in the field.

#include <string>
#include <vector>

namespace tr::app {

// The resident set at a moment of the run.
struct RssSample {
    double seconds = 0;  // game time
    long kb = 0;
};

// Memory may settle a little after the first minute (a container doubling once); more than
// this is growth.
constexpr long kRssSlackKb = 2048;
// A leak too slow to pass the slack in a short run still rises sample after sample: a rise of
// more than this with no fall, at nearly every sample after the first minute, is growth too.
constexpr long kRssCreepKb = 512;
constexpr double kSettleSeconds = 60;

// Why the resident set counts as growing after the first minute of game time; "" when it held.
// `samples` in time order; a run that ends within the first minute shows nothing.
std::string memoryGrowth(const std::vector<RssSample>& samples);

// The last tenth's frame may cost at most this much more than the second tenth's.
constexpr double kFlatFrameRatio = 1.5;

// Why the frames count as slower at the end than in the second tenth; "" when they held. Each
// list holds one figure per tenth of the run: the mean frame, the median frame, and the mean
// frame over a fixed piece of work timed beside it. A game that slows moves all three; a
// stretch of the machine's own stalls moves only the mean, and a machine that slows as a whole
// moves the yardstick's work as much as the frame, which leaves the third flat.
std::string frameSlowdown(const std::vector<double>& mean, const std::vector<double>& median,
                          const std::vector<double>& yardsticks);

}  // namespace tr::app
