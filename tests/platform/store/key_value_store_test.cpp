// The key-value store's everyday behaviour: reads with defaults, exact round trips of any
// bytes, what counts as a change, where the file lives, and who may open it.

#include "platform/store/key_value_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/log.h"
#include "platform/store/store_test_support.h"

namespace tr {
namespace {

using testing::TempDir;

// Only the path differs from the default options. A failed open is reported with EXPECT, since
// ASSERT can't be used in a function that returns a value; the test then goes on with whatever
// store the result held.
std::unique_ptr<KeyValueStore> openAt(const std::filesystem::path& p) {
    KeyValueStoreOptions o;
    o.path = p;
    StoreOpenResult r = KeyValueStore::open(o);
    EXPECT_TRUE(r) << r.message;
    return std::move(r.store);
}

// Runs `body` in a child process and returns its exit status (or -1 when it did not exit).
int inChild(const std::function<int()>& body) {
    pid_t pid = ::fork();
    // The child leaves through _exit() so that it runs no exit handlers, flushes no output buffers
    // copied from the parent, and destroys none of the parent's objects, such as a store the test
    // still holds open.
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, which can't be mistaken for the 0 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs one SQL statement on a closed store file through plain SQLite.
void rawExec(const std::filesystem::path& db, const char* sql) {
    // The store must be closed first, because an open one holds its file exclusively. ASSERT works
    // here since the function returns nothing; it leaves only this helper, not the calling test.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // The message stays null when the statement succeeds, and sqlite3_free() accepts null.
    sqlite3_free(err);
    // Closing the last connection to a WAL database copies the log into the main file and removes
    // it, so a later look at the file's bytes sees this change.
    sqlite3_close(raw);
}

// Gives the first column of the first row as text, so numbers are compared as strings, for example
// "1" for a user_version of 1. A failed open, a bad statement and an empty result all give an
// empty string.
std::string rawQuery(const std::filesystem::path& db, const char* sql) {
    sqlite3* raw = nullptr;
    std::string out;
    if (sqlite3_open(db.c_str(), &raw) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(raw, sql, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // The column's text belongs to the statement, so it is copied into `out` before this.
        // Finalizing must also come before the close, which refuses while a statement is still
        // alive.
        sqlite3_finalize(s);
    }
    sqlite3_close(raw);
    return out;
}

// A missing log counts as 0 bytes. Without the error check, file_size() would return its largest
// value on failure, and any "has it grown" comparison would be wrong.
uintmax_t walSize(const std::filesystem::path& db) {
    std::error_code ec;
    auto n = std::filesystem::file_size(db.string() + "-wal", ec);
    return ec ? 0 : n;
}

// ---- reads -------------------------------------------------------------------------------

struct ReadCase {
    const char* what;
    // The store is passed as const, so these cases also prove that reading needs no mutable store.
    std::function<bool(const KeyValueStore&)> check;
};

// A store holding i = 7 (int), f = 1.5 (float), s = "hay" (text), read fresh and reopened.
class StoreReads : public ::testing::TestWithParam<bool> {};

// The parameter picks where the answers come from: true writes, closes and opens again, so the
// values must come from the file; false reads them from the in-memory store that took them.
TEST_P(StoreReads, DefaultsForAbsentKeysAndOtherTypes) {
    TempDir dir;
    std::unique_ptr<KeyValueStore> store;
    if (GetParam()) {
        {
            // The inner scope closes this store before the next open, which would otherwise be
            // refused as already in use.
            auto s = openAt(dir / "progress.db");
            s->setInt("i", 7);
            s->setFloat("f", 1.5f);
            s->setString("s", "hay");
        }
        store = openAt(dir / "progress.db");
    } else {
        store = KeyValueStore::openInMemory();
        store->setInt("i", 7);
        store->setFloat("f", 1.5f);
        store->setString("s", "hay");
    }
    // Each default differs from the stored value, so a conversion would show. "f" holds 1.5, and
    // getInt("f", 3) must give 3, not 1: a value is visible only through the getter of its own
    // type. The "I" check shows that keys are case-sensitive.
    const std::vector<ReadCase> cases = {
        {"int as int", [](auto& s) { return s.getInt("i", 3) == 7; }},
        {"float as int", [](auto& s) { return s.getInt("f", 3) == 3; }},
        {"text as int", [](auto& s) { return s.getInt("s", 3) == 3; }},
        {"absent as int", [](auto& s) { return s.getInt("nothing", 3) == 3; }},
        {"absent as int, no default", [](auto& s) { return s.getInt("nothing") == 0; }},
        {"float as float", [](auto& s) { return s.getFloat("f", 9.0f) == 1.5f; }},
        {"int as float", [](auto& s) { return s.getFloat("i", 9.0f) == 9.0f; }},
        {"text as float", [](auto& s) { return s.getFloat("s", 9.0f) == 9.0f; }},
        {"absent as float", [](auto& s) { return s.getFloat("nothing") == 0.0f; }},
        {"text as text", [](auto& s) { return s.getString("s", "d") == "hay"; }},
        {"int as text", [](auto& s) { return s.getString("i", "d") == "d"; }},
        {"float as text", [](auto& s) { return s.getString("f", "d") == "d"; }},
        {"absent as text", [](auto& s) { return s.getString("nothing").empty(); }},
        {"keys are there", [](auto& s) { return s.hasKey("i") && s.hasKey("f") && s.hasKey("s"); }},
        {"absent key is not", [](auto& s) { return !s.hasKey("nothing") && !s.hasKey("I"); }},
        {"size", [](auto& s) { return s.size() == 3; }},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.check(*store)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(InMemoryAndReopened, StoreReads, ::testing::Bool());

// A key has one value of one type. After 2.0 and then -40 under "speed", the float is gone, so
// getFloat("speed", 7.0f) falls back to 7. The checks run on a reopened store, so the file must
// have dropped the old type too.
TEST(KeyValueStore, LaterSetReplacesValueAndType) {
    TempDir dir;
    {
        auto s = openAt(dir / "progress.db");
        s->setInt("cash", 10);
        s->setString("cash", "ten");
        s->setFloat("speed", 2.0f);
        s->setInt("speed", -40);
    }
    auto s = openAt(dir / "progress.db");
    EXPECT_EQ(s->getString("cash"), "ten");
    EXPECT_EQ(s->getInt("cash", 99), 99);
    EXPECT_EQ(s->getInt("speed"), -40);
    EXPECT_EQ(s->getFloat("speed", 7.0f), 7.0f);
}

// ---- any bytes round-trip ----------------------------------------------------------------

TEST(KeyValueStore, KeysAndTextsOfAnyBytesRoundTrip) {
    using namespace std::string_literals;
    // The s suffix keeps the full length of each literal: "a\0b"s is three bytes, while a plain C
    // string would end after the "a". The two keys that differ only after the nul would then
    // collapse into one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {""s, "empty key"s},
        {"a"s, ""s},
        {"a\0b"s, "nul inside the key"s},
        {"a\0c"s, "a different key after the nul"s},
        {"\0"s, "\0\0\0"s},
        {"\xff\xfe\xfd"s, "\xc3\x28 invalid utf-8 \xed\xa0\x80"s},
        {"'); DROP TABLE kv; --"s, "\" OR 1=1; --"s},
        {"Character5"s, std::string(9000, 'x') + "tail"s},  // longer than a page
        {"caf\xc3\xa9"s, "caf\xc3\xa9"s},
    };
    TempDir dir;
    {
        auto s = openAt(dir / "progress.db");
        for (const auto& [k, v] : cases) s->setString(k, v);
        // Equal sizes mean that no two keys were merged, for instance by cutting at a nul or by
        // normalising text.
        EXPECT_EQ(s->size(), cases.size());
    }
    auto s = openAt(dir / "progress.db");
    ASSERT_EQ(s->size(), cases.size());
    for (const auto& [k, v] : cases) {
        ASSERT_TRUE(s->hasKey(k)) << ::testing::PrintToString(k);
        EXPECT_EQ(s->getString(k, "absent"), v) << ::testing::PrintToString(k);
    }
    // This two-byte key extends the stored "a" and is a prefix of two other stored keys, yet was
    // never set itself. A lookup must match the whole key, length included.
    EXPECT_FALSE(s->hasKey("a\0"s));
    // The store has to let go of the file before the integrity check can open it.
    s.reset();
    EXPECT_EQ(testing::quickCheck(dir / "progress.db"), "ok");
}

TEST(KeyValueStore, FloatsKeepTheirExactBits) {
    const std::vector<float> cases = {
        0.0f,
        -0.0f,
        1.5f,
        -40.25f,
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        std::bit_cast<float>(0x7fc01234u),  // NaN with a payload
        std::bit_cast<float>(0xffbadbadu),  // negative signalling NaN
    };
    TempDir dir;
    {
        auto s = openAt(dir / "progress.db");
        for (size_t i = 0; i < cases.size(); ++i) s->setFloat("f" + std::to_string(i), cases[i]);
    }
    auto s = openAt(dir / "progress.db");
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(s->getFloat("f" + std::to_string(i), 5.0f)),
                  std::bit_cast<uint32_t>(cases[i]))
            << i;
}

// ---- what counts as a change --------------------------------------------------------------

struct ChangeCase {
    const char* what;
    // `first` puts the store into a known state; `second` is the set being judged, and `commits`
    // says whether it must reach the file.
    std::function<void(KeyValueStore&)> first, second;
    bool commits;
};

// A change is judged by type and exact bits, not by ==. The same NaN again is no change although
// NaN != NaN, 0.0 to -0.0 is one although they compare equal, and int 0 to float 0 is one because
// the type differs.
TEST(KeyValueStore, SetThatChangesNothingCommitsNothing) {
    const float nan = std::bit_cast<float>(0x7fc00001u);
    const std::vector<ChangeCase> cases = {
        {"same int", [](auto& s) { s.setInt("k", 5); }, [](auto& s) { s.setInt("k", 5); }, false},
        {"other int", [](auto& s) { s.setInt("k", 5); }, [](auto& s) { s.setInt("k", 6); }, true},
        {"same text", [](auto& s) { s.setString("k", "a"); },
         [](auto& s) { s.setString("k", "a"); }, false},
        {"other text", [](auto& s) { s.setString("k", "a"); },
         [](auto& s) { s.setString("k", "a "); }, true},
        {"same NaN", [=](auto& s) { s.setFloat("k", nan); }, [=](auto& s) { s.setFloat("k", nan); },
         false},
        {"zero to minus zero", [](auto& s) { s.setFloat("k", 0.0f); },
         [](auto& s) { s.setFloat("k", -0.0f); }, true},
        {"int 0 to float 0", [](auto& s) { s.setInt("k", 0); },
         [](auto& s) { s.setFloat("k", 0.0f); }, true},
        {"new key", [](auto& s) { s.setInt("k", 0); }, [](auto& s) { s.setInt("j", 0); }, true},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps values, commit counts and log size from carrying over.
        TempDir dir;
        auto s = openAt(dir / "progress.db");
        c.first(*s);
        uint64_t commits = s->commitCount();
        uintmax_t wal = walSize(dir / "progress.db");
        // The first set must already be in the log. Otherwise "the size stayed the same" below
        // could pass simply because no log existed.
        ASSERT_GT(wal, 0u) << c.what;
        c.second(*s);
        EXPECT_EQ(s->commitCount(), commits + (c.commits ? 1 : 0)) << c.what;
        if (c.commits) {
            // A commit appends to the log, so the file grows as long as no checkpoint makes SQLite
            // reuse it from the start; two small sets stay far from that.
            EXPECT_GT(walSize(dir / "progress.db"), wal) << c.what;
        } else {
            EXPECT_EQ(walSize(dir / "progress.db"), wal) << c.what;
        }
        // Holds in both cases: a set that changes nothing must not leave anything waiting to be
        // saved either.
        EXPECT_EQ(s->unsavedCount(), 0u) << c.what;
    }
}

TEST(KeyValueStore, EverySetIsItsOwnCommit) {
    TempDir dir;
    auto s = openAt(dir / "progress.db");
    // Starts at 1 because the count must equal i after the i-th set: creating the store is not
    // counted, and each value differs from the last, so none is skipped as unchanged.
    for (int i = 1; i <= 5; ++i) {
        s->setInt("cash", i);
        EXPECT_EQ(s->commitCount(), static_cast<uint64_t>(i));
    }
}

// ---- the file ------------------------------------------------------------------------------

TEST(KeyValueStore, FileHasTheStoreLayout) {
    TempDir dir;
    // The temporary store is destroyed at the end of this statement, which closes the file before
    // the raw queries open it.
    openAt(dir / "progress.db")->setInt("cash", 1);
    auto path = dir / "progress.db";
    EXPECT_EQ(rawQuery(path, "PRAGMA user_version"), "1");
    EXPECT_EQ(rawQuery(path, "PRAGMA application_id"), "1416784758") << "0x54726b76, 'Trkv'";
    // SQLite keeps the CREATE TABLE text as it was written, so the layout can be checked by
    // searching that text.
    std::string sql = rawQuery(path, "SELECT sql FROM sqlite_schema WHERE name = 'kv'");
    EXPECT_NE(sql.find("WITHOUT ROWID"), std::string::npos) << sql;
    EXPECT_NE(sql.find("key BLOB PRIMARY KEY"), std::string::npos) << sql;
    // A WITHOUT ROWID table is stored in its primary key's own tree. An ordinary table with this
    // key would need an automatic index and bring the count to 2.
    EXPECT_EQ(rawQuery(path, "SELECT count(*) FROM sqlite_schema"), "1");
    std::string header = testing::readBytes(path).substr(0, 20);
    // Byte 18 of an SQLite header is the write version: 1 for a rollback journal, 2 for WAL. It
    // stays in the file after the store is closed.
    EXPECT_EQ(header[18], 2) << "WAL journal";
    EXPECT_FALSE(testing::fileExists(dir / "progress.db-shm")) << "exclusive locking keeps no -shm";
    EXPECT_FALSE(testing::fileExists(dir / "progress.db-wal")) << "a clean close leaves no WAL";
}

TEST(KeyValueStore, AStoreWrittenBeforeTheApplicationIdIsStillOurs) {
    TempDir dir;
    auto path = dir / "progress.db";
    // Builds the older layout by hand: x'63617368' is "cash", stored with type 1 and value 40. No
    // application_id is set, so SQLite reports it as 0.
    rawExec(path,
            "CREATE TABLE kv(key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) "
            "WITHOUT ROWID; PRAGMA user_version = 1; INSERT INTO kv VALUES(x'63617368', 1, 40)");
    log().clear();
    {
        auto s = openAt(path);
        EXPECT_FALSE(s->openReport().recovered);
        EXPECT_EQ(s->getInt("cash"), 40);
    }
    // Taking over such a file is silent: no recovery and no log line. The id checked next has been
    // written by the time the store is closed.
    EXPECT_EQ(log().lines().size(), 0u);
    EXPECT_EQ(rawQuery(path, "PRAGMA application_id"), "1416784758");
}

TEST(KeyValueStore, OpenCreatesMissingFolders) {
    TempDir dir;
    auto path = dir / "a" / "b" / "progress.db";
    log().clear();
    openAt(path)->setInt("x", 1);
    EXPECT_TRUE(testing::fileExists(path));
    // Opens the same path a second time. The log must still hold one "created" line, since this
    // open finds the file that the first one made.
    EXPECT_EQ(openAt(path)->getInt("x"), 1);
    EXPECT_EQ(log().count("created a new store"), 1);
}

TEST(KeyValueStore, NewerFormatIsRefusedAndLeftUntouched) {
    TempDir dir;
    auto path = dir / "progress.db";
    openAt(path)->setInt("cash", 500);
    // Raises the version after the store has closed. The bytes are read only after this, so the
    // comparison below covers what the refused open does and nothing else.
    rawExec(path, "PRAGMA user_version = 2");
    std::string before = testing::readBytes(path);
    log().clear();
    KeyValueStoreOptions o;
    o.path = path;
    StoreOpenResult r = KeyValueStore::open(o);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, StoreOpenError::NewerFormat);
    EXPECT_NE(r.message.find("newer build"), std::string::npos) << r.message;
    // Comparing the whole file catches any write at all, not just a changed version number.
    EXPECT_EQ(testing::readBytes(path), before);
    EXPECT_EQ(log().lines().size(), 1u);
}

TEST(KeyValueStore, RowsOfUnknownKindAreSkippedButKept) {
    TempDir dir;
    auto path = dir / "progress.db";
    openAt(path)->setInt("cash", 500);
    // Type 9 is not a kind the store knows. The "big-int" row has the int type, but 12345678901 is
    // beyond a 32-bit int's limit of 2147483647, so it is left out as well instead of being cut to
    // fit.
    rawExec(path,
            "INSERT INTO kv VALUES (x'6675747572', 9, 'from a later build'), "
            "(x'6269672d696e74', 1, 12345678901)");
    log().clear();
    {
        auto s = openAt(path);
        EXPECT_EQ(s->getInt("cash"), 500);
        EXPECT_FALSE(s->hasKey("future"));
        EXPECT_FALSE(s->hasKey("big-int"));
        EXPECT_EQ(log().count("2 entries of a kind this build does not know"), 1);
        // Writes after the odd rows were skipped, to prove that saving doesn't rewrite the table
        // from memory and lose them. "cash" is updated in place, so the final count is 3: itself
        // and the two kept rows.
        s->setInt("cash", 600);
    }
    EXPECT_EQ(rawQuery(path, "SELECT count(*) FROM kv"), "3");
}

TEST(KeyValueStore, InMemoryStoreWritesNothing) {
    auto s = KeyValueStore::openInMemory();
    EXPECT_FALSE(s->persistent());
    s->setInt("cash", 3);
    s->setString("AdLocation", "LevelPause");
    EXPECT_EQ(s->getInt("cash"), 3);
    EXPECT_EQ(s->getString("AdLocation"), "LevelPause");
    // With no file behind the store, nothing counts as waiting to be saved and nothing as
    // committed, even though both sets took effect.
    EXPECT_EQ(s->unsavedCount(), 0u);
    EXPECT_EQ(s->commitCount(), 0u);
}

// ---- where the file lives -----------------------------------------------------------------

class EnvGuard {
  public:
    // Copies the old value, because the pointer from getenv() may stop being valid once the
    // variable is changed. The name is kept as a pointer and must outlive the guard; the callers
    // pass literals.
    explicit EnvGuard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~EnvGuard() {
        // A variable that was unset is removed again, not set to an empty string; the optional
        // keeps these two apart.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Null removes the variable, which is how a test asks for "not set" as opposed to "set but
    // empty".
    void set(const char* v) {
        if (v)
            ::setenv(name_, v, 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultStorePath, FollowsTheXdgDataFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME is used. Unset, empty and relative values all fall back to
    // .local/share under HOME.
    const std::vector<Case> cases = {
        {"/data/me", "/home/me", "/data/me/tallowreach/progress.db"},
        {nullptr, "/home/me", "/home/me/.local/share/tallowreach/progress.db"},
        {"", "/home/me", "/home/me/.local/share/tallowreach/progress.db"},
        {"relative/dir", "/home/me", "/home/me/.local/share/tallowreach/progress.db"},
    };
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    for (const auto& c : cases) {
        xdg.set(c.xdg);
        home.set(c.home);
        EXPECT_EQ(defaultStorePath().string(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    xdg.set(nullptr);
    home.set(nullptr);
    auto fromPasswd = defaultStorePath();  // the account's home from the user database
    // An account may have no entry in the user database, as in some containers, so an empty path
    // is accepted; a path that is found must still end in the store's file name.
    if (!fromPasswd.empty()) {
        EXPECT_EQ(fromPasswd.filename(), "progress.db");
    }
}

TEST(DefaultStorePath, OpenWithoutPathUsesIt) {
    TempDir dir;
    EnvGuard xdg("XDG_DATA_HOME");
    // Sends the default path into the temporary folder, so the test never opens the real progress
    // of whoever runs it.
    xdg.set(dir.path().c_str());
    {
        StoreOpenResult r = KeyValueStore::open();
        ASSERT_TRUE(r) << r.message;
        EXPECT_EQ(r.store->path(), dir / "tallowreach" / "progress.db");
        r.store->setInt("cash", 1);
    }
    EXPECT_TRUE(testing::fileExists(dir / "tallowreach" / "progress.db"));
    // The mask drops special bits such as setgid, leaving the nine permission bits. They must be
    // exactly 0700: no access for group or others.
    EXPECT_EQ(
        std::filesystem::status(dir / "tallowreach").permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);
}

// ---- one owner at a time --------------------------------------------------------------------

TEST(KeyValueStore, SecondCopyIsRefused) {
    TempDir dir;
    auto path = dir / "progress.db";
    KeyValueStoreOptions o;
    o.path = path;
    auto first = openAt(path);
    first->setInt("cash", 100);

    log().clear();
    // Tried within the same process first, because a lock that belongs to a process would not stop
    // that process from opening the file twice.
    StoreOpenResult again = KeyValueStore::open(o);
    EXPECT_FALSE(again);
    EXPECT_EQ(again.error, StoreOpenError::InUse);
    EXPECT_NE(again.message.find("another running copy"), std::string::npos) << again.message;
    EXPECT_EQ(log().count("another running copy"), 1);

    // Another process: the same refusal, and it touches nothing.
    int code = inChild([&] {
        StoreOpenResult r = KeyValueStore::open(o);
        // The verdict travels as the exit status: an EXPECT that failed in the child would be
        // recorded only in the child's memory, and the parent would never see it.
        return !r && r.error == StoreOpenError::InUse ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    // The refused opens must not have disturbed the first copy: it can still write, and nothing is
    // left unsaved.
    first->setInt("cash", 101);
    EXPECT_EQ(first->unsavedCount(), 0u);
    first.reset();

    // Once the first copy has gone, the next one opens and sees its writes.
    code = inChild([&] {
        // 101 is the value written after the refusals, so this shows both that the lock was
        // released and that the last write arrived.
        StoreOpenResult r = KeyValueStore::open(o);
        return r && r.store->getInt("cash") == 101 ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(testing::quickCheck(path), "ok");
}

TEST(KeyValueStore, FileLockedByAnotherProgramFailsOpenClearly) {
    TempDir dir;
    auto path = dir / "progress.db";
    openAt(path)->setInt("cash", 100);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // A plain SQLite connection takes the write lock and keeps it, since the transaction is left
    // open until the ROLLBACK below.
    ASSERT_EQ(
        sqlite3_exec(other, "BEGIN IMMEDIATE; SELECT count(*) FROM kv;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    KeyValueStoreOptions o;
    o.path = path;
    // Keeps the wait for the lock short, as it is certain not to be released during this open.
    o.busyTimeoutMs = 50;
    log().clear();
    StoreOpenResult r = KeyValueStore::open(o);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, StoreOpenError::InUse);
    // The error code is the same as for a second copy of the store; only the message tells the two
    // apart.
    EXPECT_NE(r.message.find("locked by another program"), std::string::npos) << r.message;
    EXPECT_EQ(log().lines().size(), 1u);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(testing::filesNamed(dir.path(), ".corrupt-").empty()) << "a lock is not damage";
    EXPECT_EQ(openAt(path)->getInt("cash"), 100);
}

}  // namespace
}  // namespace tr
