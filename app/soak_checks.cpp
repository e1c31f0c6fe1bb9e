/*
 * Turns a soak's memory samples and per-tenth frame figures into verdicts: each function returns a
 * sentence saying what went wrong, or an empty string when the figures held or were too few to
 * judge.
 */
#include "soak_checks.h"

#include <fmt/format.h>

namespace tr::app {

std::string memoryGrowth(const std::vector<RssSample>& samples) {
    size_t base = 0;
    while (base < samples.size() && samples[base].seconds + 1e-6 < kSettleSeconds) ++base;
    if (base >= samples.size()) return {};
    const long grew = samples.back().kb - samples[base].kb;
    if (grew > kRssSlackKb) return fmt::format("memory grew by {} KB after the first minute", grew);
    // Samples taken at the same moment (the first minute's and a tenth's) are one step.
    size_t steps = 0, rises = 0, falls = 0;
    for (size_t i = base + 1; i < samples.size(); ++i) {
        if (samples[i].seconds < samples[i - 1].seconds + 1e-6) continue;
        ++steps;
        if (samples[i].kb > samples[i - 1].kb) ++rises;
        if (samples[i].kb < samples[i - 1].kb) ++falls;
    }
    // Level steps count in the total but not as rises: 5 steps need 4 rises (16 >= 15), since 3
    // give only 12.
    if (grew > kRssCreepKb && steps >= 4 && falls == 0 && 4 * rises >= 3 * steps)
        return fmt::format(
            "memory grew by {} KB after the first minute, higher at {} of {} samples", grew, rises,
            steps);
    return {};
}

std::string frameSlowdown(const std::vector<double>& mean, const std::vector<double>& median,
                          const std::vector<double>& yardsticks) {
    if (mean.size() < 10 || median.size() < 10 || yardsticks.size() < 10) return {};
    // Reads index 9, so the size check above must come first. With 100 us in the second tenth,
    // exactly 150 us in the last still passes.
    auto slower = [](const std::vector<double>& v) { return v[9] > kFlatFrameRatio * v[1]; };
    if (slower(mean) && slower(median) && slower(yardsticks))
        return fmt::format("frames slowed from {:.1f} us to {:.1f} us", mean[1], mean[9]);
    return {};
}

}  // namespace tr::app
