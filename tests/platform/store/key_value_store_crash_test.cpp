// Killing the game in the middle of saving. A child process sets values and reports each
// set that returned saved; it is killed with SIGKILL at a random moment. Every reported set
// must be on disk afterwards, and the file must pass SQLite's quick check. CI=true runs a
// thousand rounds, a local run a hundred.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/kernel/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/store_test_support.h"

namespace tr {
namespace {

constexpr uint64_t kKeys = testing::kSeqKeys;
using testing::writeSeq;

// The set number a stored value names, or nullopt when it names none.
std::optional<uint64_t> seqOf(const StoreEntry& e) {
    if (const auto* i = std::get_if<int32_t>(&e)) return static_cast<uint64_t>(*i);
    if (const auto* f = std::get_if<float>(&e)) return static_cast<uint64_t>(*f);
    const auto& t = std::get<std::string>(e);
    uint64_t seq = 0;
    if (!t.starts_with("seq ")) return std::nullopt;
    auto [end, ec] = std::from_chars(t.data() + 4, t.data() + t.size(), seq);
    if (ec != std::errc() || end == t.data() + t.size() || *end != ' ') return std::nullopt;
    return seq;
}

[[noreturn]] void childWrites(const std::filesystem::path& path, uint64_t first, int out) {
    log().setEchoToStderr(false);
    KeyValueStoreOptions o;
    o.path = path;
    StoreOpenResult r = KeyValueStore::open(o);
    if (!r) ::_exit(2);
    for (uint64_t seq = first;; ++seq) {
        writeSeq(*r.store, seq);
        if (r.store->unsavedCount() == 0 && ::write(out, &seq, sizeof seq) != sizeof seq)
            ::_exit(3);
    }
}

TEST(KeyValueStoreCrash, AcknowledgedSetsSurviveSigkill) {
    const char* ci = std::getenv("CI");
    const int rounds = ci && std::string(ci) == "true" ? 1000 : 100;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(fmt::format("seed {}", seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> killAfterUs(0, 20000);

    testing::TempDir dir;
    const auto path = dir / "progress.db";
    std::vector<std::optional<uint64_t>> stored(kKeys);  // the set each key must show
    uint64_t next = 1;
    size_t acknowledgedTotal = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(fmt::format("round {}", round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            childWrites(path, next, fds[1]);
        }
        ::close(fds[1]);
        timespec wait{0, killAfterUs(rng) * 1000};
        ::nanosleep(&wait, nullptr);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << status;

        std::vector<uint64_t> acknowledged;
        uint64_t seq = 0;
        while (::read(fds[0], &seq, sizeof seq) == sizeof seq) acknowledged.push_back(seq);
        ::close(fds[0]);
        for (size_t i = 0; i < acknowledged.size(); ++i) {
            ASSERT_EQ(acknowledged[i], next + i) << "sets are acknowledged in order";
            stored[acknowledged[i] % kKeys] = acknowledged[i];
        }
        acknowledgedTotal += acknowledged.size();
        // At most one set was under way when the kill came: it may or may not have landed.
        const uint64_t underWay = next + acknowledged.size();

        KeyValueStoreOptions o;
        o.path = path;
        StoreOpenResult r = KeyValueStore::open(o);
        ASSERT_TRUE(r) << r.message;
        ASSERT_FALSE(r.store->openReport().recovered) << "a kill never damages the file";
        ASSERT_TRUE(r.store->openReport().walKeptAside.empty())
            << "the cut-off end of a killed save is not taken for a damaged WAL";
        for (uint64_t k = 0; k < kKeys; ++k) {
            const StoreEntry* found = r.store->find(testing::seqKey(k));
            std::optional<uint64_t> got = found ? seqOf(*found) : std::nullopt;
            ASSERT_EQ(found != nullptr, got.has_value())
                << "key" << k << " holds a value of no set";
            if (got && *got == underWay && underWay % kKeys == k) {
                stored[k] = underWay;
                continue;
            }
            ASSERT_EQ(got, stored[k]) << "key" << k;
        }
        next = underWay + 1;
    }
    EXPECT_EQ(testing::quickCheck(path), "ok");
    EXPECT_GT(acknowledgedTotal, 0u) << "the children had time to save something";
    std::printf("%d rounds, %zu acknowledged sets\n", rounds, acknowledgedTotal);
}

}  // namespace
}  // namespace tr
