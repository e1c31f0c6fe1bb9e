// The store when the disk says no: writes or syncs failing with a full disk or an I/O error,
// and files or folders that cannot be written. A failed commit keeps the value in memory,
// says so once, is retried with the next change, and never damages the file.

#include <fmt/format.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/sqlite_fault_vfs.h"
#include "platform/store/store_test_support.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using testing::FaultMode;
using testing::FaultVfs;
using testing::TempDir;

// The main test first counts the disk operations that a fixed list of changes needs, then replays
// the list once for each operation with that one failing, and reopens the file without faults to
// see which values landed. Other tests fail the creation of a store, or retry what could not be
// saved. The permission tests use chmod instead of injected faults and may run in a child process,
// so their bodies return failures as text. openWith gives back a null pointer when the store
// cannot be opened, so callers check it first.
std::unique_ptr<KeyValueStore> openWith(const fs::path& p, const std::string& vfs = {}) {
    KeyValueStoreOptions o;
    o.path = p;
    o.vfs = vfs;
    return KeyValueStore::open(o).store;
}

// One set of the sequence: the key's value before and after (no value before: a new key).
struct Change {
    std::string key;
    // Must agree with the list: for a key that appears twice, the later entry's value is the
    // earlier entry's after.
    std::optional<StoreEntry> before;
    StoreEntry after;
};

// The order matters, because tests speak of progress as an index into this list. "cash" appears
// twice, 500 to -40 and later -40 to 1200, so an old value can be told from a middle one. The list
// covers the three value types, long strings and one key that is not there at the start.
const std::vector<Change>& changes() {
    static const std::vector<Change> list = {
        {"cash", StoreEntry{500}, StoreEntry{-40}},
        {"Character3", StoreEntry{1}, StoreEntry{0}},
        {"SelectedHorseSpeed", StoreEntry{1.25f}, StoreEntry{2.5f}},
        {"AdLocation", StoreEntry{std::string("MainMenu")}, StoreEntry{std::string("LevelPause")}},
        {"notes", StoreEntry{std::string(3000, 'a')}, StoreEntry{std::string(7000, 'b')}},
        {"UnlockedRacingLevels", std::nullopt, StoreEntry{4}},
        {"cash", StoreEntry{-40}, StoreEntry{1200}},
    };
    return list;
}

// Runs without the fault VFS, so these writes are neither counted nor failed.
void seed(const fs::path& p) {
    auto s = openWith(p);
    ASSERT_TRUE(s);
    for (const auto& c : changes()) {
        // Skips the key that starts out missing, and keeps the first value of a repeated key: the
        // second "cash" entry says -40, but the file must start at 500.
        if (!c.before || s->hasKey(c.key)) continue;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The stored type picks the setter, so a float goes back as a float and not
                // through a conversion to int.
                if constexpr (std::is_same_v<T, int32_t>) s->setInt(c.key, v);
                if constexpr (std::is_same_v<T, float>) s->setFloat(c.key, v);
                if constexpr (std::is_same_v<T, std::string>) s->setString(c.key, v);
            },
            *c.before);
    }
}

// Makes one change through the public setters, as the game would. It reports nothing: callers look
// at unsavedCount to learn whether the change reached the disk.
void apply(KeyValueStore& s, const Change& c) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) s.setInt(c.key, v);
            if constexpr (std::is_same_v<T, float>) s.setFloat(c.key, v);
            if constexpr (std::is_same_v<T, std::string>) s.setString(c.key, v);
        },
        c.after);
}

// The value each key holds once the whole sequence has been saved, and before it started.
std::map<std::string, StoreEntry> finalValues() {
    std::map<std::string, StoreEntry> out;
    // Later entries overwrite earlier ones, so "cash" ends as 1200.
    for (const auto& c : changes()) out.insert_or_assign(c.key, c.after);
    return out;
}
std::map<std::string, std::optional<StoreEntry>> startValues() {
    std::map<std::string, std::optional<StoreEntry>> out;
    // try_emplace keeps the first entry, so "cash" starts as 500. A key with no value before is
    // listed with an empty optional.
    for (const auto& c : changes()) out.try_emplace(c.key, c.before);
    return out;
}

// Whether `found` is a value the key may hold when every change up to index `saved` is known
// to be on disk (-1: none) and the later ones may or may not be: the key's value as of
// `saved`, or that of any later change to it.
bool allowedValue(const std::string& key, const StoreEntry* found, int saved) {
    std::optional<StoreEntry> asSaved = startValues()[key];
    const auto& list = changes();
    // Replays the changes known to be saved. With saved at 0, "cash" becomes -40; with -1 the loop
    // does not run and the starting value stands.
    for (int i = 0; i <= saved; ++i)
        if (list[static_cast<size_t>(i)].key == key) asSaved = list[static_cast<size_t>(i)].after;
    // A missing key is right only if it had no value yet, as with UnlockedRacingLevels while saved
    // is below 5.
    if (!found) return !asSaved;
    if (asSaved && *asSaved == *found) return true;
    // Later changes may have landed as well. With saved at 0, "cash" may be -40 or, from index 6,
    // 1200, but no longer 500.
    for (size_t i = static_cast<size_t>(saved + 1); i < list.size(); ++i)
        if (list[i].key == key && list[i].after == *found) return true;
    return false;
}

// Dry run of the sequence that gives the upper end of the sweep. It must do the same steps as the
// sweep, or the operation numbers would not line up.
int countSequenceOperations() {
    TempDir dir;
    seed(dir / "progress.db");
    auto s = openWith(dir / "progress.db", FaultVfs::kName);
    // Armed after the open, so that opening is not part of the count. The sweep numbers operations
    // from 1, so 0 picks none of them to fail.
    FaultVfs::arm(0, FaultMode::Once, SQLITE_IOERR);
    for (const auto& c : changes()) apply(*s, c);
    // Closing the store can write too, so it has to happen before the count is read.
    s.reset();
    return FaultVfs::operations();
}

TEST(KeyValueStoreFaults, EveryFailedWriteOrSyncLeavesOldOrNewValues) {
    // The VFS has to be installed before a store is opened with its name.
    FaultVfs::install();
    const int total = countSequenceOperations();
    // Guards against an empty sweep: seven changes must cost more than seven operations, or the
    // faults are not reaching the saves.
    ASSERT_GT(total, static_cast<int>(changes().size()));
    struct Kind {
        // Once fails a single operation, so a later commit can recover; FromThenOn keeps failing
        // until disarm.
        FaultMode mode;
        int code;
        const char* name;
    };
    const std::vector<Kind> kinds = {
        {FaultMode::Once, SQLITE_FULL, "disk full once"},
        {FaultMode::Once, SQLITE_IOERR, "I/O error once"},
        {FaultMode::FromThenOn, SQLITE_FULL, "disk full from then on"},
        {FaultMode::FromThenOn, SQLITE_IOERR, "I/O error from then on"},
    };
    for (const auto& kind : kinds) {
        // The extra round, total + 1, lies past the last operation, so the same sequence runs
        // there without meeting a fault.
        for (int k = 1; k <= total + 1; ++k) {
            SCOPED_TRACE(fmt::format("{}, failing operation {} of {}", kind.name, k, total));
            TempDir dir;
            auto path = dir / "progress.db";
            seed(path);
            int saved = -1;  // the changes up to this index are on disk for sure
            log().clear();
            {
                // Opened before the fault is armed, as in the dry run, so operation k is the k-th
                // of the changes and the close.
                auto s = openWith(path, FaultVfs::kName);
                ASSERT_TRUE(s);
                FaultVfs::arm(k, kind.mode, kind.code);
                for (size_t i = 0; i < changes().size(); ++i) {
                    const Change& c = changes()[i];
                    apply(*s, c);
                    // The game reads its own writes whatever the disk did.
                    ASSERT_TRUE(s->find(c.key) && *s->find(c.key) == c.after);
                    // Nothing unsaved means that this change and those still waiting before it are
                    // on disk, so saved may jump over several failed ones.
                    if (s->unsavedCount() == 0) saved = static_cast<int>(i);
                }
            }  // closes while the fault is still armed
            FaultVfs::disarm();
            // At most one and not exactly one, because the round past the end has no failure to
            // report.
            EXPECT_LE(log().count("could not save"), 1) << "a failing disk is reported once";

            auto again = openWith(path);
            ASSERT_TRUE(again);
            EXPECT_FALSE(again->openReport().recovered) << "a failed write is not damage";
            // One failure only: the next commit (at the latest the one on close) saves it all.
            if (kind.mode == FaultMode::Once) saved = static_cast<int>(changes().size()) - 1;
            // The map serves as the list of keys; allowedValue decides what each may hold. After a
            // single failure saved is 6, the last index, so just the final values pass.
            for (const auto& [key, value] : finalValues())
                EXPECT_TRUE(allowedValue(key, again->find(key), saved))
                    << key << " after change " << saved;
            // The store is closed before the file is checked on its own.
            again.reset();
            EXPECT_EQ(testing::quickCheck(path), "ok");
            EXPECT_TRUE(testing::filesNamed(dir.path(), ".corrupt-").empty());
        }
    }
}

// Unlike the sweep above, the fault is armed before the open, so it strikes while the file is
// being made. An open that fails is accepted; what counts is that the next open, with the disk
// working again, finds nothing to recover and can save.
TEST(KeyValueStoreFaults, FailuresWhileCreatingTheStoreLeaveAUsableFile) {
    FaultVfs::install();
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(fmt::format("failing operation {}", k));
        TempDir dir;
        auto path = dir / "progress.db";
        FaultVfs::arm(k, FaultMode::FromThenOn, SQLITE_IOERR);
        {
            auto s = openWith(path, FaultVfs::kName);
            // The store may be null here, depending on which operation failed.
            if (s) s->setInt("cash", 5);
        }
        FaultVfs::disarm();
        auto again = openWith(path);
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->openReport().recovered);
        // A different value from the 5 above, so this is a real change that has to be written.
        again->setInt("cash", 6);
        EXPECT_EQ(again->unsavedCount(), 0u);
        again.reset();
        EXPECT_EQ(testing::quickCheck(path), "ok");
    }
}

TEST(KeyValueStoreFaults, UnsavedChangesAreRetriedWithTheNextChange) {
    FaultVfs::install();
    TempDir dir;
    auto path = dir / "progress.db";
    seed(path);
    auto s = openWith(path, FaultVfs::kName);
    ASSERT_TRUE(s);
    log().clear();
    // From the first operation on nothing can be written, so the three sets below stay in memory.
    FaultVfs::arm(1, FaultMode::FromThenOn, SQLITE_FULL);
    s->setInt("cash", 1);
    s->setInt("Horse2", 0);
    s->setInt("cash", 2);
    // Counts keys, not calls: "cash" was set twice and "Horse2" once.
    EXPECT_EQ(s->unsavedCount(), 2u);
    EXPECT_EQ(s->getInt("cash"), 2);
    EXPECT_EQ(log().count("could not save"), 1);
    FaultVfs::disarm();
    // The commit for this key takes the waiting ones along. The log then speaks of three changes:
    // "cash", "Horse2" and "Horse3" itself.
    s->setInt("Horse3", 0);
    EXPECT_EQ(s->unsavedCount(), 0u);
    EXPECT_EQ(log().count("saved 3 changes that were waiting"), 1);
    s.reset();
    auto again = openWith(path);
    EXPECT_EQ(again->getInt("cash"), 2);
    // The fallback is 1 because the saved value is 0: a lost key would read as 1 and fail.
    EXPECT_EQ(again->getInt("Horse2", 1), 0);
    EXPECT_EQ(again->getInt("Horse3", 1), 0);
}

// ---- files and folders that cannot be written ---------------------------------------------

// Collects what went wrong in a body that may run in another process.
struct Checks {
    // One line for each failed check; empty means the body passed. A string can go through a pipe,
    // while a gtest failure noted in a child process would be lost with it.
    std::string failures;
    void that(bool ok, const std::string& what) {
        if (!ok) failures += what + "\n";
    }
};

// Runs `body` as an ordinary user. Permissions do not stop root, so as root it runs in a
// child process that has dropped to the "nobody" account, with `dir` handed over to it.
// Returns the failures, or nullopt when no ordinary user could be had.
std::optional<std::string> asOrdinaryUser(const fs::path& dir,
                                          const std::function<std::string()>& body) {
    // Permissions already hold for this user, so the body runs right here without a child.
    if (::geteuid() != 0) return body();
    const uid_t nobody = 65534;
    // Has to happen while still root. Without owning the folder, the child could neither create
    // files in it nor change its mode.
    if (::chown(dir.c_str(), nobody, nobody) != 0) return std::nullopt;
    // Carries the child's failure text back, as the two processes share no memory after the fork.
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        // The user id goes last: once it is given up, the process may no longer change its groups.
        // The single byte 01 tells the parent that the switch failed and the body never ran.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            out = "\x01";
        else
            out = body();
        // The child then leaves through _exit, so it does not go on with the remaining tests or
        // run the exit handlers it inherited from the parent.
        ssize_t ignored = ::write(fds[1], out.data(), out.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    // Reads until the child's end is closed, which works because the parent has closed its own
    // copy of the write end. Reading comes before waitpid, since a child with more text than the
    // pipe holds would otherwise block while the parent waits for it.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (out == "\x01") return std::nullopt;
    // A child that crashed may have sent nothing, and an empty text would pass for success.
    if (!WIFEXITED(status)) out += fmt::format("the check process died (status {})\n", status);
    return out;
}

// Which of the two loses its write permission: the database file, or the folder in which SQLite
// would create its journal files.
enum class Blocked { File, Folder };

// Goes through three stages: save while writing is allowed, change values while it is blocked,
// then allow it again with the same store still open. Early returns stop the body where going on
// would use a missing store.
std::string writesBlockedThenAllowed(const fs::path& dir, Blocked what) {
    Checks check;
    auto path = dir / "progress.db";
    {
        auto s = openWith(path);
        check.that(s != nullptr, "the first open works");
        if (!s) return check.failures;
        s->setInt("cash", 500);
        s->setString("AdLocation", "MainMenu");
    }
    // The folder keeps its execute bits, 0555, because without them the file inside could not be
    // reached even for reading.
    const fs::path& blocked = what == Blocked::File ? path : dir;
    ::chmod(blocked.c_str(), what == Blocked::File ? 0444 : 0555);
    // Taken after the first store has closed, so later differences could only come from the store
    // opened below.
    std::string before = testing::readBytes(path);
    log().clear();
    {
        // Opened directly and not through openWith, which would drop the message that the check
        // reports.
        StoreOpenResult r = KeyValueStore::open(KeyValueStoreOptions{path, {}, 2000});
        check.that(bool(r), "a store that cannot be written still opens: " + r.message);
        if (!r) return check.failures;
        auto& s = *r.store;
        check.that(s.openReport().readOnly, "the open says the store is read-only");
        check.that(s.getInt("cash") == 500, "its entries are loaded");
        check.that(log().count("cannot be written") == 1, "the open says so in one line");
        s.setInt("cash", 600);
        s.setInt("Horse4", 0);
        s.setInt("cash", 650);
        check.that(s.getInt("cash") == 650, "the game sees its own change");
        // Three sets on two keys: 650 replaced 600 before either was saved.
        check.that(s.unsavedCount() == 2,
                   fmt::format("two keys unsaved, not {}", s.unsavedCount()));
        check.that(log().count("could not save") == 1, "the failing save is reported once");
        check.that(testing::readBytes(path) == before, "the file is untouched");
        check.that(testing::filesNamed(dir, ".corrupt-").empty(), "nothing is moved aside");
        // These are the files SQLite keeps beside a database in WAL mode.
        check.that(!testing::fileExists(dir / "progress.db-wal") &&
                       !testing::fileExists(dir / "progress.db-shm"),
                   "no journal files are left behind");

        // Writable again: the next change saves everything that was waiting.
        ::chmod(blocked.c_str(), what == Blocked::File ? 0644 : 0755);
        // The store is not reopened: the same object has to notice that writing works again. Three
        // changes go out together, "cash", "Horse4" and "Horse5".
        s.setInt("Horse5", 0);
        check.that(s.unsavedCount() == 0, "the next change saves what was waiting");
        check.that(log().count("saved 3 changes that were waiting") == 1, "and says so");
    }
    // A fresh open reads from disk, so values that were only in the first store's memory would
    // show up as missing here.
    auto again = openWith(path);
    check.that(again && again->getInt("cash") == 650 && again->getInt("Horse4", 1) == 0 &&
                   again->getInt("Horse5", 1) == 0 && again->getString("AdLocation") == "MainMenu",
               "every change reached the file");
    again.reset();
    check.that(testing::quickCheck(path) == "ok", "the file passes the quick check");
    return check.failures;
}

// Writing stays blocked until the store is closed, so the change cannot be saved. The close has to
// say so, and the file must still hold the 500 saved earlier.
std::string blockedUntilExit(const fs::path& dir) {
    Checks check;
    auto path = dir / "progress.db";
    // The temporary store is destroyed at the end of this statement, so 500 is saved and the file
    // closed before its mode changes.
    openWith(path)->setInt("cash", 500);
    ::chmod(path.c_str(), 0444);
    log().clear();
    {
        auto s = openWith(path);
        check.that(s != nullptr, "opens read-only");
        if (!s) return check.failures;
        // Leaving the block closes the store with this one change still waiting, which gives the
        // log line counted below.
        s->setInt("cash", 600);
    }
    check.that(log().count("1 change could not be saved and is lost") == 1,
               "closing says what was lost");
    ::chmod(path.c_str(), 0644);
    auto again = openWith(path);
    check.that(again && again->getInt("cash") == 500, "the file keeps its last saved value");
    return check.failures;
}

// With no file there to read, a folder that takes no new files leaves nothing to open, so this
// case fails where a blocked existing store still opens.
std::string folderCannotTakeANewStore(const fs::path& dir) {
    Checks check;
    ::chmod(dir.c_str(), 0555);
    log().clear();
    StoreOpenResult r = KeyValueStore::open(KeyValueStoreOptions{dir / "progress.db", {}, 2000});
    check.that(!r && r.error == StoreOpenError::CannotOpen, "open fails: " + r.message);
    check.that(r.message.find("cannot be created") != std::string::npos,
               "and says why: " + r.message);
    check.that(log().count("cannot be created") == 1, "in one log line");
    ::chmod(dir.c_str(), 0755);
    return check.failures;
}

TEST(KeyValueStoreFaults, ReadOnlyFilesAndFolders) {
    struct Case {
        const char* name;
        // Takes the folder to work in and returns the failures as text, empty when the case
        // passes.
        std::function<std::string(const fs::path&)> body;
    };
    const std::vector<Case> cases = {
        {"read-only file",
         [](const fs::path& d) { return writesBlockedThenAllowed(d, Blocked::File); }},
        {"read-only folder",
         [](const fs::path& d) { return writesBlockedThenAllowed(d, Blocked::Folder); }},
        {"read-only until the game exits", blockedUntilExit},
        {"read-only folder without a store", folderCannotTakeANewStore},
    };
    for (const auto& c : cases) {
        // A new folder for each case, as the bodies change modes and owners and leave files
        // behind.
        TempDir dir;
        auto failures = asOrdinaryUser(dir.path(), [&] { return c.body(dir.path()); });
        // No value means that the body never ran, which is different from an empty text. The skip
        // ends the whole test, not just this case.
        if (!failures)
            GTEST_SKIP() << "running as root and cannot switch to an ordinary user, so file "
                            "permissions cannot block writes";
        EXPECT_EQ(*failures, "") << c.name;
    }
}

}  // namespace
}  // namespace tr
