#pragma once
// tallowreach soak --seconds S: Free roam played headless for S seconds of game time, the horse
// ridden by a fixed pattern of keys, to show that a long session neither grows nor slows.
// It watches the process's memory (resident set), error lines and the frame cost, and writes a
// trace (objects' places once a game second, every log line stamped with game time) that two
// runs with the same seed must reproduce byte for byte.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "game_session.h"
#include "soak_checks.h"

namespace tr {
class World;
struct LogLine;
}  // namespace tr

namespace tr::app {

// The trace of a run, as the soak and the autoplay write it: every log line stamped with game
// time, and once a game second the number of objects, how many are active, the player's
// horse's place and a digest of every object's name, active state and world pose. Handed on a
// second at a time (to the file, when one is named), so a long run's memory is the game's.
class TraceWriter {
  public:
    // `path` empty: no file. With `keep`, the whole trace is kept too (kept()).
    TraceWriter(const World& world, const std::string& path, bool keep);
    // A log line, stamped with the world's game time.
    void line(const LogLine& l);
    // Ends a game second: its snapshot, then the second's lines and snapshot handed on.
    void second();
    // Hands on what is left; false when a file was named and could not be written.
    bool finish();
    uint64_t digest() const { return digest_; }
    const std::string& kept() const { return kept_; }

  private:
    void handOn();
    const World& world_;
    std::ofstream file_;
    bool toFile_;
    bool keep_;
    std::string chunk_;  // this second's lines (its buffer kept from second to second)
    std::string kept_;
    uint64_t digest_;
};

struct SoakOptions {
    double seconds = 120;   // --seconds: game time to play
    std::string tracePath;  // --trace: where the trace goes (nothing written when empty)
    bool twice = false;     // --twice: a second world after the first, whose trace must match
    // --mode, --level: another level of the gameplay scene instead (the traces of the
    // determinism tests); Free roam by default.
    int mode = 3;
    int level = 0;
    // --after M L: first play mode M level L for the same time in a world of its own, which
    // must leave nothing behind that changes the run after it.
    std::vector<int> after;
    // --leak-kb-per-second N, for the test of the memory check only: the soak itself keeps N KB
    // more every game second (freed when the run ends), a leak the check must catch.
    long leakKbPerSecond = 0;
};

// What one run saw.
struct SoakRun {
    bool loaded = false;  // Free roam came up
    std::string trace;    // kept only when asked (keepTrace), else only its digest
    uint64_t traceDigest = 0;
    bool traceUnwritten = false;  // --trace named a file that could not be written
    size_t errors = 0;            // error lines the game logged
    size_t warnings = 0;          // warning lines
    // Mean and median cost of a frame in each tenth of the run, µs of the game thread's CPU
    // time (a wall clock would charge the game for the other programs on the machine).
    std::vector<double> tenthMeanMicros;
    std::vector<double> tenthMedianMicros;
    // The mean frame in each tenth over the mean of a fixed piece of work timed beside it.
    std::vector<double> tenthYardstick;
    // Resident set at the end of each tenth, and once the first minute of game time is over, KB.
    std::vector<long> tenthRssKb;
    std::vector<RssSample> rssSamples;  // all of those, in time order
    long rssAfterMinuteKb = 0;
    long rssEndKb = 0;
    long peakRssKb = 0;  // the process's high-water mark (getrusage)
    int64_t frames = 0;
};

// One run of `seconds` game seconds of a level (Free roam unless `soak` says otherwise) in a
// fresh world seeded from `options`. The trace is written out second by second to --trace (so
// a long run's memory is the game's, not the trace's), and kept whole with `keepTrace`.
SoakRun soakLevel(const AppOptions& options, const SoakOptions& soak, bool keepTrace);

// The first line where two traces differ, "" when they are the same.
std::string firstDifference(const std::string& a, const std::string& b);

// The command: prints the run's figures, exit status 0 when the run held steady (and, with
// --twice, both runs wrote the same trace), 1 otherwise.
int runSoak(const AppOptions& options, const SoakOptions& soak);

}  // namespace tr::app
