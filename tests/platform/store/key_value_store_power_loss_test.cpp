// The power goes while the game saves. Unlike a kill -9, a power cut also loses what the kernel
// had not written out yet: only what was synced survives (power_loss_fs.h). Each round opens
// the store, makes sets (some while the disk is full, so that waiting changes go out together
// with a later set), and cuts the power at a chosen sync; then the folder is put back the way the
// disk holds it and the game starts again. Checked:
//  - every acknowledged set is there: the store holds exactly what it held after some set from
//    the last acknowledged one on (a set carrying waiting changes lands whole or not at all);
//  - every acknowledged set issued a sync of its file;
//  - a repair of a damaged file that open() finished is still in place after the cut (its
//    renames were synced), and the damaged file is never lost.
// CI=true runs a thousand rounds, a local run a hundred, as the kill test does.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/kernel/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/power_loss_fs.h"
#include "platform/store/store_test_support.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using testing::PowerLoss;
using Contents = std::map<std::string, StoreEntry>;

constexpr uint64_t kKeys = testing::kSeqKeys;
using testing::writeSeq;

Contents contentsOf(const KeyValueStore& s) {
    Contents c;
    s.forEach([&](std::string_view k, const StoreEntry& v) { c.emplace(std::string(k), v); });
    return c;
}

std::string describe(const Contents& c) {
    std::string out;
    for (const auto& [k, v] : c) {
        out += k + "=";
        if (const auto* i = std::get_if<int32_t>(&v)) out += std::to_string(*i);
        if (const auto* f = std::get_if<float>(&v)) out += fmt::format("{}f", *f);
        if (const auto* t = std::get_if<std::string>(&v)) out += t->substr(0, t->find(' ', 4));
        out += " ";
    }
    return out;
}

StoreOpenResult openStore(const fs::path& path) {
    KeyValueStoreOptions o;
    o.path = path;
    return KeyValueStore::open(o);
}

// The schema page garbled behind the file's header, as a failing disk might leave it: SQLite
// cannot read the file, the repair's page reader finds the entries on the other pages.
bool damage(const fs::path& path) {
    std::string b = testing::readBytes(path);
    if (b.size() < 8192) return false;
    for (size_t i = 100; i < 4096; ++i) b[i] = static_cast<char>(0xA5);
    testing::writeBytes(path, b);
    return true;
}

// The damaged files a repair kept aside (without their WALs).
std::vector<fs::path> keptAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& p : testing::filesNamed(dir, ".corrupt-"))
        if (!p.string().ends_with("-wal")) out.push_back(p);
    return out;
}

class KeyValueStorePowerLoss : public ::testing::Test {
  protected:
    void SetUp() override {
        log().setEchoToStderr(false);
        PowerLoss::install();
    }
    void TearDown() override {
        PowerLoss::uninstall();
        log().setEchoToStderr(true);
    }
};

TEST_F(KeyValueStorePowerLoss, AcknowledgedSetsAndFinishedRepairsSurvive) {
    const char* ci = std::getenv("CI");
    const int rounds = ci && std::string(ci) == "true" ? 1000 : 100;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(fmt::format("seed {}", seed));
    std::mt19937 rng(seed);
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };

    // The disk is a model here, so a memory file system serves (rewriting the folder every
    // round costs far more on a journaling one).
    std::error_code ec;
    const bool shm = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0;
    testing::TempDir dir(shm ? fs::path("/dev/shm") : fs::temp_directory_path());
    ASSERT_FALSE(dir.path().empty());
    const fs::path path = dir / "progress.db";
    // What the last start of the game found: the state every round must build on.
    // A store whose main file holds pages (so that damaging it is possible from the start).
    uint64_t next = 1;
    {
        StoreOpenResult first = openStore(path);
        ASSERT_TRUE(first) << first.message;
        for (; next <= kKeys; ++next) writeSeq(*first.store, next);
    }
    Contents durable = contentsOf(*openStore(path).store);
    size_t acknowledgedTotal = 0, repairsFinished = 0, cutsInFlush = 0, checkpoints = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(fmt::format("round {}", round));
        // Now and then the disk damages the file between two runs.
        std::string damagedBytes;
        const std::vector<fs::path> keptBefore = keptAside(dir.path());
        // What a repair of it rescues, found on a copy with the power on.
        Contents repaired;
        if (round % 8 == 7) {
            openStore(path);  // a run that closed cleanly: the main file holds everything
            if (damage(path)) {
                damagedBytes = testing::readBytes(path);
                testing::TempDir copy(dir.path().parent_path());
                testing::writeBytes(copy / "progress.db", damagedBytes);
                StoreOpenResult fixed = openStore(copy / "progress.db");
                ASSERT_TRUE(fixed && fixed.store->openReport().recovered) << fixed.message;
                repaired = contentsOf(*fixed.store);
                ASSERT_FALSE(repaired.empty()) << "the repair carries entries over";
            }
        }

        // Now and then a long run, so that the WAL fills up and SQLite checkpoints it into the
        // main file while the power may go.
        const bool longRun = round % 16 == 3;
        const int sets = longRun ? 600 : static_cast<int>(rng() % 24);
        const bool fullDisk = sets > 4 && chance(50);
        const int fullFrom =
            fullDisk ? static_cast<int>(rng() % static_cast<unsigned>(sets - 3)) : -1;
        const int fullTo = fullFrom + 1 + static_cast<int>(rng() % 3);
        PowerLoss::arm(dir.path());
        // Where the power goes: anywhere (open included), right after open returns, or a few
        // syncs after a full disk frees up, while the waiting changes go out.
        const int where = fullDisk && chance(70) ? 2 : static_cast<int>(rng() % 3);
        if (where == 0) PowerLoss::cutAtSync(1 + static_cast<long>(rng() % (longRun ? 700 : 40)));

        StoreOpenResult r = openStore(path);
        const bool opened = PowerLoss::on();
        ASSERT_TRUE(r || !opened) << r.message;
        const bool repairFinished = opened && r.store->openReport().recovered;
        ASSERT_EQ(repairFinished, opened && !damagedBytes.empty())
            << "the start repaired a file nothing had damaged: a power cut did, or an earlier "
               "repair did not survive one";
        if (opened && where == 1) PowerLoss::cutNow();

        // The store's contents after each set from the last acknowledged one on: after the cut
        // the next start must find one of them.
        std::vector<Contents> candidates;
        if (opened) {
            candidates.push_back(contentsOf(*r.store));
            const Contents& expected = damagedBytes.empty() ? durable : repaired;
            ASSERT_EQ(candidates.back(), expected)
                << "the start found " << describe(candidates.back()) << "\nnot "
                << describe(expected);
        } else {
            // Cut inside open(): the next start finds the store as it was, or finishes (or
            // redoes) the repair.
            candidates.push_back(damagedBytes.empty() ? durable : repaired);
        }
        for (int i = 0; i < sets && PowerLoss::on(); ++i) {
            if (i == fullFrom) PowerLoss::setDiskFull(true);
            if (i == fullTo) {
                PowerLoss::setDiskFull(false);
                if (where == 2) PowerLoss::cutAtSync(PowerLoss::syncs() + 1 + (rng() % 4));
            }
            const long fileSyncsBefore = PowerLoss::fileSyncs();
            const long mainSyncsBefore = PowerLoss::syncsOf(path);
            const bool carried = r.store->unsavedCount() > 0;
            const uint64_t seq = next++;
            writeSeq(*r.store, seq);
            if (!PowerLoss::on()) {
                candidates.push_back(contentsOf(*r.store));  // under way when the power went
                cutsInFlush += carried;
                break;
            }
            // A set that could not be saved rolled back: its state alone is never on the disk.
            if (r.store->unsavedCount() == 0) {
                ASSERT_GT(PowerLoss::fileSyncs(), fileSyncsBefore)
                    << "set " << seq << " was acknowledged without a sync reaching the disk";
                candidates.assign(1, contentsOf(*r.store));
                ++acknowledgedTotal;
            }
            checkpoints += PowerLoss::syncsOf(path) > mainSyncsBefore;
        }
        PowerLoss::cutNow();
        PowerLoss::setDiskFull(false);
        r.store.reset();  // the game is gone: nothing it does now reaches the disk
        PowerLoss::restart();

        // The power is back: the game starts again (and the power goes once more at once, so
        // this look changes nothing on the disk).
        PowerLoss::arm(dir.path());
        PowerLoss::cutAtSync(0);
        StoreOpenResult again = openStore(path);
        ASSERT_TRUE(again) << again.message;
        if (repairFinished) {
            ASSERT_FALSE(again.store->openReport().recovered)
                << "a repair that open() finished did not survive the power cut: the next start "
                   "repaired the file again";
            ++repairsFinished;
        } else if (damagedBytes.empty()) {
            ASSERT_FALSE(again.store->openReport().recovered) << "a power cut damaged the file";
        }
        ASSERT_TRUE(again.store->openReport().walKeptAside.empty())
            << "a power cut is not taken for a damaged WAL";
        if (repairFinished || again.store->openReport().recovered) {
            std::vector<fs::path> added;
            for (const auto& k : keptAside(dir.path()))
                if (std::find(keptBefore.begin(), keptBefore.end(), k) == keptBefore.end())
                    added.push_back(k);
            ASSERT_EQ(added.size(), 1u) << "the damaged file is kept aside exactly once";
            ASSERT_TRUE(testing::readBytes(added[0]) == damagedBytes)
                << "the damaged file is kept as it was";
            // Checked; out of the way, so that later rounds need not copy it about.
            std::error_code ec;
            fs::remove(added[0], ec);
            fs::remove(added[0].string() + "-wal", ec);
        }
        Contents found = contentsOf(*again.store);
        bool matches = false;
        for (const auto& c : candidates) matches = matches || c == found;
        ASSERT_TRUE(matches) << "after the power cut the store holds " << describe(found)
                             << "\nthe last acknowledged set left " << describe(candidates[0])
                             << "\nthe set under way would leave " << describe(candidates.back());
        durable = found;
        const bool repairedAgain = again.store->openReport().recovered;
        PowerLoss::cutNow();
        again.store.reset();
        PowerLoss::restart();
        if (repairedAgain) {
            // That start finished the repair; it too must outlast the next cut.
            PowerLoss::arm(dir.path());
            StoreOpenResult third = openStore(path);
            ASSERT_TRUE(third) << third.message;
            ASSERT_FALSE(third.store->openReport().recovered)
                << "a repair that open() finished did not survive the power cut: the next "
                   "start repaired the file again";
            ASSERT_EQ(contentsOf(*third.store), durable);
            PowerLoss::cutNow();
            third.store.reset();
            PowerLoss::restart();
        }
    }
    EXPECT_GT(acknowledgedTotal, 0u);
    std::printf(
        "%d rounds, %zu acknowledged sets, %zu finished repairs, %zu cuts while waiting "
        "changes went out, %zu checkpoints\n",
        rounds, acknowledgedTotal, repairsFinished, cutsInFlush, checkpoints);
}

}  // namespace
}  // namespace tr
