// The key-value store's costs: a cached read (goal: under 50 ns), and a durable set next to
// a bare SQLite upsert of one row with the same settings (WAL, synchronous=FULL, exclusive
// locking, BEGIN IMMEDIATE, prepared statement). Counters: the set's mean and 99th-percentile
// latency, the bare upsert's, and their ratio (goal: at most 1.2).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/log.h"
#include "platform/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "tr-store-bench-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const char* name) const { return path_ / name; }

  private:
    fs::path path_;
};

std::unique_ptr<tr::KeyValueStore> openStore(const fs::path& p) {
    tr::log().setEchoToStderr(false);
    tr::KeyValueStoreOptions o;
    o.path = p;
    return tr::KeyValueStore::open(o).store;
}

// One row upserted the way the store does it, with nothing around it.
class BareUpsert {
  public:
    BareUpsert(const fs::path& p, bool exclusive) {
        sqlite3_open(p.c_str(), &db_);
        if (exclusive)
            sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
        sqlite3_exec(
            db_,
            "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
            "CREATE TABLE kv(key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT "
            "NULL) WITHOUT ROWID",
            nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr);
        sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr);
        sqlite3_prepare_v2(
            db_,
            "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO "
            "UPDATE SET type = excluded.type, value = excluded.value",
            -1, &upsert_, nullptr);
    }
    ~BareUpsert() {
        sqlite3_finalize(begin_);
        sqlite3_finalize(commit_);
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    void set(const std::string& key, int value) {
        sqlite3_step(begin_);
        sqlite3_reset(begin_);
        sqlite3_bind_blob(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, 1);
        sqlite3_bind_int(upsert_, 3, value);
        sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        sqlite3_step(commit_);
        sqlite3_reset(commit_);
    }

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

double mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

// A read comes from the in-memory copy; so does a set that changes nothing (it commits nothing).
constexpr double kReadGoalNs = 50;
// A durable set costs at most this much more than a bare prepared upsert on the same disk.
constexpr double kGoalRatioToBareUpsert = 1.2;

// Runs `op` as the benchmark's loop and reports ns_per_op and ratio = measured / goal (at most 1
// meets it).
template <class Op>
void runAgainstGoal(benchmark::State& state, double goalNs, Op op) {
    auto t0 = Clock::now();
    for (auto _ : state) op();
    std::chrono::duration<double, std::nano> took = Clock::now() - t0;
    const double perOp =
        took.count() / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["ns_per_op"] = perOp;
    state.counters["goal_ns"] = goalNs;
    state.counters["ratio"] = perOp / goalNs;
}

void CachedRead(benchmark::State& state) {
    ScratchDir dir;
    auto store = openStore(dir / "progress.db");
    for (int i = 0; i < 200; ++i) store->setInt("Character" + std::to_string(i), i % 2);
    store->setInt("cash", 1200);
    runAgainstGoal(state, kReadGoalNs, [&] { benchmark::DoNotOptimize(store->getInt("cash", 0)); });
}
BENCHMARK(CachedRead);

void CachedReadOfText(benchmark::State& state) {
    ScratchDir dir;
    auto store = openStore(dir / "progress.db");
    store->setString("AdLocation", "LevelPause");
    runAgainstGoal(state, kReadGoalNs,
                   [&] { benchmark::DoNotOptimize(store->getString("AdLocation")); });
}
BENCHMARK(CachedReadOfText);

void SetThatChangesNothing(benchmark::State& state) {
    ScratchDir dir;
    auto store = openStore(dir / "progress.db");
    store->setInt("cash", 1200);
    runAgainstGoal(state, kReadGoalNs, [&] { store->setInt("cash", 1200); });
}
BENCHMARK(SetThatChangesNothing);

// The reported time is the store's set; the bare upserts run in the same loop, taking turns
// with it so that both see the same disk.
void DurableSetAgainstBareUpsert(benchmark::State& state) {
    ScratchDir dir;
    auto store = openStore(dir / "progress.db");
    BareUpsert bare(dir / "bare.db", true);
    BareUpsert bareNormalLocking(dir / "bare-normal.db", false);
    std::vector<double> storeUs, bareUs, normalUs;
    int value = 0;
    const std::string key = "cash";
    for (auto _ : state) {
        ++value;
        auto t0 = Clock::now();
        store->setInt(key, value);
        auto t1 = Clock::now();
        bare.set(key, value);
        auto t2 = Clock::now();
        bareNormalLocking.set(key, value);
        auto t3 = Clock::now();
        std::chrono::duration<double, std::micro> s = t1 - t0, b = t2 - t1, n = t3 - t2;
        storeUs.push_back(s.count());
        bareUs.push_back(b.count());
        normalUs.push_back(n.count());
        state.SetIterationTime(s.count() / 1e6);
    }
    if (store->unsavedCount() != 0) state.SkipWithError("the store could not save");
    state.counters["set_mean_us"] = mean(storeUs);
    state.counters["set_p99_us"] = percentile(storeUs, 0.99);
    state.counters["bare_mean_us"] = mean(bareUs);
    state.counters["bare_p99_us"] = percentile(bareUs, 0.99);
    state.counters["ratio_mean"] = mean(storeUs) / mean(bareUs);
    state.counters["ratio_median"] = percentile(storeUs, 0.5) / percentile(bareUs, 0.5);
    state.counters["bare_normal_locking_mean_us"] = mean(normalUs);
    // The median: one slow fsync of either side should not decide the comparison.
    state.counters["ratio"] = percentile(storeUs, 0.5) / percentile(bareUs, 0.5);
    state.counters["goal_ratio"] = kGoalRatioToBareUpsert;
}
BENCHMARK(DurableSetAgainstBareUpsert)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
