#include "soak.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "all_types.h"
#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "platform/content/content_library.h"
#include "platform/input.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/store/key_value_store.h"

namespace tr::app {

namespace {

// The game thread's own CPU time: a frame's cost without the time other programs on the
// machine took the core away, which would read as the game slowing down.
double threadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

constexpr double kMinute = 60;
// Frame costs are counted in bins of 0.05 µs up to 1 ms (a longer frame counts as 1 ms).
constexpr double kCostBinMicros = 0.05;
constexpr size_t kCostBins = 20000;

// A fixed piece of work timed beside every frame, so that a machine that slows down (another
// program on the core's sibling, a lower clock) is told from a game that does: sums over a
// buffer the size of a frame's working set, a few µs.
class Yardstick {
  public:
    Yardstick() : data_(16 * 1024, 1) {}
    double micros() {
        const double c0 = threadCpuMicros();
        uint64_t sum = 0;
        for (size_t i = 0; i < data_.size(); i += 3) sum += data_[i] * (sum | 1);
        sink_ = sum;
        return threadCpuMicros() - c0;
    }

  private:
    std::vector<uint32_t> data_;
    volatile uint64_t sink_ = 0;
};

// The median of `n` frames counted in `bins`, µs (the middle of its bin).
double medianMicros(const std::vector<uint32_t>& bins, int64_t n) {
    int64_t seen = 0;
    for (size_t i = 0; i < bins.size(); ++i) {
        seen += bins[i];
        if (2 * seen > n) return (static_cast<double>(i) + 0.5) * kCostBinMicros;
    }
    return static_cast<double>(bins.size()) * kCostBinMicros;
}

long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;  // KB on Linux
}

// FNV-1a over every object's name, active state and world pose: two runs that agree on this
// every second agree on where everything is.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void floats(const float* f, size_t n) { bytes(f, n * sizeof(float)); }
};

std::string snapshot(const World& world) {
    Digest d;
    size_t active = 0;
    for (const SceneObject* o : world.objects()) {
        if (!o) continue;
        d.bytes(o->name().data(), o->name().size());
        const bool on = o->activeInHierarchy();
        active += on ? 1 : 0;
        d.bytes(&on, 1);
        const glm::vec3 p = o->transform().position();
        const glm::quat q = o->transform().rotation();
        const float v[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
        d.floats(v, 7);
    }
    // The player's horse in plain figures, so a reader of the trace sees the ride.
    glm::vec3 horse{0};
    if (const SceneObject* h = world.findWithTag("Horse")) horse = h->transform().position();
    return fmt::format("t={:.3f} objects={} active={} horse=({:.2f}, {:.2f}) digest={:016x}\n",
                       world.time().time, world.objects().size(), active, horse.x, horse.z, d.h);
}

// The rider's pattern, repeating every 30 s of frames: up to a canter, a right turn, a left
// turn, back down to a walk. Driven by the frame number so every run presses the same keys.
void ride(Input& in, int64_t frame) {
    const int64_t f = frame % 1800;
    if (f == 0 || f == 2 || f == 4) in.press("W");
    if (f == 1 || f == 3 || f == 5) in.release("W");
    if (f == 600) in.press("D");
    if (f == 840) in.release("D");
    if (f == 1200) in.press("A");
    if (f == 1320) in.release("A");
    if (f == 1500 || f == 1502) in.press("S");
    if (f == 1501 || f == 1503) in.release("S");
}

}  // namespace

TraceWriter::TraceWriter(const World& world, const std::string& path, bool keep)
    : world_(world), toFile_(!path.empty()), keep_(keep), digest_(Digest{}.h) {
    if (toFile_) file_.open(path, std::ios::binary);
}

void TraceWriter::line(const LogLine& l) {
    const char* tag = l.level == LogLevel::Error     ? "error"
                      : l.level == LogLevel::Warning ? "warning"
                                                     : "info";
    chunk_ += fmt::format("t={:.3f} {}: {}\n", world_.time().time, tag, l.text);
}

void TraceWriter::second() {
    chunk_ += snapshot(world_);
    handOn();
}

void TraceWriter::handOn() {
    Digest d{digest_};
    d.bytes(chunk_.data(), chunk_.size());
    digest_ = d.h;
    if (toFile_) file_ << chunk_;
    if (keep_) kept_ += chunk_;
    chunk_.clear();
}

bool TraceWriter::finish() {
    handOn();
    return !toFile_ || static_cast<bool>(file_.flush());
}

SoakRun soakLevel(const AppOptions& options, const SoakOptions& soak, bool keepTrace) {
    const double seconds = soak.seconds;
    SoakRun run;
    registerAllTypes(registry());
    game::Constants::reset();
    game::Constants::ModeNumber = soak.mode;
    game::Constants::CurrentLevel = soak.level;
    auto store = KeyValueStore::openInMemory();
    game::PlayerPrefsManager::useStore(store.get());
    Log& log = tr::log();
    log.clear();
    log.setEchoToStderr(false);
    {
        WorldOptions wo;
        wo.seed = options.seed;
        World world(wo);
        TraceWriter trace(world, soak.tracePath, keepTrace);
        // What the soak's leak test keeps on purpose, freed with the run.
        std::vector<std::unique_ptr<char[]>> leaked;
        log.setEcho([&](const LogLine& l) {
            trace.line(l);
            // The first few errors are said at once too: they are why the run fails.
            if (l.level == LogLevel::Error && ++run.errors <= 10)
                std::cerr << fmt::format("soak: t={:.3f} error: {}\n", world.time().time, l.text);
            if (l.level == LogLevel::Warning) ++run.warnings;
        });
        ContentLibrary content(world, findContentRoot(options.contentDir));
        // A level that refuses to start logs an error line, which fails the run below.
        run.loaded =
            content.load() && world.scenes().loadNow("GamePlay") && world.find("GameController");
        if (run.loaded) {
            const int64_t total = static_cast<int64_t>(seconds / wo.frameLength + 0.5);
            const int64_t perTenth = total / 10 > 0 ? total / 10 : 1;
            const int64_t perSecond = static_cast<int64_t>(1 / wo.frameLength + 0.5);
            // This tenth's frames, µs of CPU, as a histogram of fixed size (filled with zeros
            // now, so its pages are in the resident set before the first minute's sample).
            std::vector<uint32_t> costs(kCostBins, 0);
            double costSum = 0, yardSum = 0;
            Yardstick yardstick;
            run.rssSamples.reserve(12);  // before the first minute's sample, like every buffer
            if (soak.leakKbPerSecond > 0) leaked.reserve(static_cast<size_t>(seconds) + 1);
            for (int64_t f = 0; f < total; ++f) {
                ride(world.input(), f);
                const double c0 = threadCpuMicros();
                world.step();
                const double cost = threadCpuMicros() - c0;
                costSum += cost;
                yardSum += yardstick.micros();
                ++costs[std::min(static_cast<size_t>(cost / kCostBinMicros), kCostBins - 1)];
                if ((f + 1) % perSecond == 0) {
                    trace.second();
                    if (soak.leakKbPerSecond > 0) {
                        const size_t n = static_cast<size_t>(soak.leakKbPerSecond) * 1024;
                        leaked.push_back(std::make_unique<char[]>(n));
                        std::memset(leaked.back().get(), 1, n);  // resident, not just reserved
                    }
                }
                // The kept lines are the trace's now; keeping them would read as growth.
                log.clear();
                if (run.rssAfterMinuteKb == 0 && world.time().unscaledTime + 1e-6 >= kMinute) {
                    run.rssAfterMinuteKb = residentKb();
                    run.rssSamples.push_back({world.time().unscaledTime, run.rssAfterMinuteKb});
                }
                if ((f + 1) % perTenth == 0 && run.tenthMeanMicros.size() < 10) {
                    run.tenthMeanMicros.push_back(costSum / static_cast<double>(perTenth));
                    run.tenthMedianMicros.push_back(medianMicros(costs, perTenth));
                    run.tenthYardstick.push_back(costSum / yardSum);
                    run.tenthRssKb.push_back(residentKb());
                    run.rssSamples.push_back({world.time().unscaledTime, run.tenthRssKb.back()});
                    std::fill(costs.begin(), costs.end(), 0);
                    costSum = yardSum = 0;
                }
            }
            run.frames = total;
            run.rssEndKb = residentKb();  // before the soak's own buffers go
            run.rssSamples.push_back({world.time().unscaledTime, run.rssEndKb});
        }
        run.traceUnwritten = !trace.finish();
        run.traceDigest = trace.digest();
        run.trace = trace.kept();
        if (run.rssAfterMinuteKb == 0) run.rssAfterMinuteKb = run.rssEndKb;
        log.setEcho(nullptr);
    }
    // The kernel's high-water mark lags the resident set by a little; whichever is higher.
    run.peakRssKb = peakRssKb();
    for (long kb : run.tenthRssKb) run.peakRssKb = std::max(run.peakRssKb, kb);
    log.setEchoToStderr(true);
    game::PlayerPrefsManager::useStore(nullptr);
    return run;
}

std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ga = static_cast<bool>(std::getline(ia, la));
        const bool gb = static_cast<bool>(std::getline(ib, lb));
        if (!ga && !gb) return {};
        if (!ga || !gb || la != lb)
            return fmt::format("line {}: \"{}\" against \"{}\"", line, ga ? la : "(end)",
                               gb ? lb : "(end)");
    }
}

int runSoak(const AppOptions& options, const SoakOptions& soak) {
    if (soak.after.size() == 2) {
        SoakOptions first = soak;
        first.mode = soak.after[0];
        first.level = soak.after[1];
        first.tracePath.clear();
        if (!soakLevel(options, first, false).loaded) {
            std::cerr << fmt::format("soak: mode {} level {} did not load\n", first.mode,
                                     first.level);
            return 1;
        }
    }
    const auto wall0 = std::chrono::steady_clock::now();
    SoakRun run = soakLevel(options, soak, soak.twice);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    if (!run.loaded) {
        std::cerr << fmt::format("soak: mode {} level {} did not load\n", soak.mode, soak.level);
        return 1;
    }
    std::cout << fmt::format(
        "soak: {:.0f} s of mode {} level {}, {} frames in {:.1f} s of wall time\n", soak.seconds,
        soak.mode, soak.level, run.frames, wall);
    for (size_t i = 0; i < run.tenthMeanMicros.size(); ++i)
        std::cout << fmt::format(
            "soak: tenth {}: frame {:.1f} us mean, {:.1f} us median (CPU), {:.2f} yardsticks, "
            "resident {:.1f} MB\n",
            i + 1, run.tenthMeanMicros[i], run.tenthMedianMicros[i], run.tenthYardstick[i],
            static_cast<double>(run.tenthRssKb[i]) / 1024);
    std::cout << fmt::format(
        "soak: resident {:.1f} MB after the first minute, {:.1f} MB at the end, peak {:.1f} MB\n",
        static_cast<double>(run.rssAfterMinuteKb) / 1024, static_cast<double>(run.rssEndKb) / 1024,
        static_cast<double>(run.peakRssKb) / 1024);
    std::cout << fmt::format("soak: {} error lines, {} warning lines\n", run.errors, run.warnings);

    bool ok = true;
    if (run.traceUnwritten) {
        std::cerr << "soak: cannot write the trace to " << soak.tracePath << "\n";
        ok = false;
    }
    if (run.errors > 0) {
        std::cerr << fmt::format("soak: the game logged {} error lines\n", run.errors);
        ok = false;
    }
    for (const std::string& why :
         {memoryGrowth(run.rssSamples),
          frameSlowdown(run.tenthMeanMicros, run.tenthMedianMicros, run.tenthYardstick)})
        if (!why.empty()) {
            std::cerr << "soak: " << why << "\n";
            ok = false;
        }
    if (soak.twice) {
        SoakOptions second = soak;
        second.tracePath.clear();  // the file keeps the first world's trace
        SoakRun again = soakLevel(options, second, true);
        const std::string diff = firstDifference(run.trace, again.trace);
        if (!diff.empty()) {
            std::cerr << "soak: the second world played differently: " << diff << "\n";
            ok = false;
        } else {
            std::cout << "soak: a second world played the same, byte for byte\n";
        }
    }
    std::cout << (ok ? "soak: steady\n" : "soak: not steady\n");
    return ok ? 0 : 1;
}

}  // namespace tr::app
