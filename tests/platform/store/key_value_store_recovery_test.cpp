// Starting on a damaged store: the damaged file is kept aside byte for byte, every entry that
// can still be read is carried into a new store, the game starts, and the log says what
// happened in one line. Also the leftovers of a repair that was cut short.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/kernel/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/store_salvage.h"
#include "platform/store/store_test_support.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

// A store big enough to span a dozen pages, with a text that overflows its page.
const std::map<std::string, StoreEntry>& fixture() {
    // Built once on first use and shared by the tests, so what they write and what they later
    // compare come from one list. i % 3 picks the type: key000 is the int -100, key001 the float
    // 0.25, key002 a text. With "long" that makes 601 entries.
    static const std::map<std::string, StoreEntry> entries = [] {
        std::map<std::string, StoreEntry> m;
        for (int i = 0; i < 600; ++i) {
            std::string key = fmt::format("key{:03}", i);
            if (i % 3 == 0) m[key] = StoreEntry{i * 7 - 100};
            if (i % 3 == 1) m[key] = StoreEntry{static_cast<float>(i) * 0.25f};
            if (i % 3 == 2)
                m[key] = StoreEntry{fmt::format("value {0} value {0} value {0} value {0}", i)};
        }
        m["long"] = StoreEntry{std::string(6000, 'L')};
        return m;
    }();
    return entries;
}

// The variant holds one alternative at a time, so at most one of the three setters runs.
void setEntry(KeyValueStore& s, const std::string& key, const StoreEntry& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) s.setInt(key, *i);
    if (const auto* f = std::get_if<float>(&v)) s.setFloat(key, *f);
    if (const auto* t = std::get_if<std::string>(&v)) s.setString(key, *t);
}

// A failed open is recorded with EXPECT, since ASSERT may only be used in functions returning
// void. Callers that must have a store check the returned pointer themselves.
std::unique_ptr<KeyValueStore> openAt(const fs::path& p) {
    KeyValueStoreOptions o;
    o.path = p;
    StoreOpenResult r = KeyValueStore::open(o);
    EXPECT_TRUE(r) << r.message;
    return std::move(r.store);
}

// The store closes when s goes out of scope, which checkpoints the WAL into the main file. Tests
// rely on this: they damage or copy the main file afterwards and need the entries to be in it.
void writeFixture(const fs::path& p) {
    auto s = openAt(p);
    for (const auto& [k, v] : fixture()) setEntry(*s, k, v);
}

// A database of some other program, in WAL mode, and a copy of its WAL taken while it was open.
std::string foreignWal(const fs::path& dir) {
    fs::path other = dir / "other.db";
    sqlite3* db = nullptr;
    sqlite3_open(other.c_str(), &db);
    // Automatic checkpoints are off so that the rows stay in the WAL as frames.
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                 "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                 "INSERT INTO notes(body) SELECT printf('note %d of the other program', i) FROM n;",
                 nullptr, nullptr, nullptr);
    // Read before sqlite3_close: closing the last connection checkpoints the WAL and deletes it,
    // which would leave nothing to return.
    std::string wal = readBytes(other.string() + "-wal");
    sqlite3_close(db);
    return wal;
}

// Counts since the last log().clear(), so a test clears the log right before the open it wants to
// judge.
size_t errorLines() {
    size_t n = 0;
    for (const auto& l : log().lines()) n += l.level == LogLevel::Error;
    return n;
}

// One way to harm a fixture store and the least a start must make of it. The harm is done between
// closing the fixture and opening it again.
struct Damage {
    const char* name;
    // Damages the store at `path` (a clean fixture store, no WAL); `dir` is its folder.
    std::function<void(const fs::path& path, const fs::path& dir)> apply;
    // False demands nothing: the start may then repair the file or open it as it is, and the test
    // checks whichever happened.
    bool movedAside;      // the file is damaged enough to be replaced
    size_t leastCarried;  // at least this many entries come back
};

// The seed fixes the damage, so a failing case can be run again. The mask starts at 1 because XOR
// with 0 would change nothing. `bytes` must not be empty, or size() - 1 wraps around.
std::string flipBytes(std::string bytes, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> at(0, bytes.size() - 1);
    std::uniform_int_distribution<int> mask(1, 255);
    for (int i = 0; i < 40; ++i) bytes[at(rng)] ^= static_cast<char>(mask(rng));
    return bytes;
}

// Each case writes a clean fixture, damages it, notes the damaged bytes and opens the store. The
// report, the log and the files on disk must then agree, and the resulting store must take a new
// value and open again without another repair.
TEST(KeyValueStoreRecovery, DamagedStartsKeepTheFileAsideAndCarryWhatCanBeRead) {
    const size_t all = fixture().size();
    std::vector<Damage> cases = {
        {"empty file", [](auto& p, auto&) { writeBytes(p, ""); }, false, 0},
        {"truncated at 100 bytes",
         [](auto& p, auto&) { writeBytes(p, readBytes(p).substr(0, 100)); }, true, 0},
        {"truncated at half",
         [](auto& p, auto&) {
             // Cut in half, the file still has whole pages in its first part, so at least 10
             // entries are asked for, a low bound that does not depend on how the pages are laid
             // out.
             std::string b = readBytes(p);
             writeBytes(p, b.substr(0, b.size() / 2));
         },
         true, 10},
        {"smashed header",
         [](auto& p, auto&) {
             // The first 100 bytes are SQLite's file header and hold no entries. The pages behind
             // it are whole, so all 601 entries must come back.
             std::string b = readBytes(p);
             for (size_t i = 0; i < 100; ++i) b[i] = static_cast<char>(0xA5);
             writeBytes(p, b);
         },
         true, all},
        {"a leaf page in the middle zeroed",
         [](auto& p, auto&) {
             std::string b = readBytes(p);
             std::vector<size_t> leaves;  // index b-tree leaf pages
             // Starts at the second page, because on the first the b-tree header comes after the
             // 100-byte file header and b[at] would not be a page type.
             for (size_t at = 4096; at + 4096 <= b.size(); at += 4096)
                 if (b[at] == 0x0a) leaves.push_back(at);
             // With three leaves or more the middle one has a neighbour on both sides; of three,
             // index 3 / 2 = 1 is taken. ASSERT leaves only this lambda, not the test.
             ASSERT_GE(leaves.size(), 3u);
             // Wiping one leaf loses the entries on it and leaves the other leaves readable, hence
             // the bound of 601 - 150 = 451.
             std::fill_n(b.begin() + static_cast<long>(leaves[leaves.size() / 2]), 4096, '\0');
             writeBytes(p, b);
         },
         true, all - 150},
        {"a -wal from another database",
         [](auto& p, auto& d) { writeBytes(p.string() + "-wal", foreignWal(d)); }, true, all},
    };
    // Flips may hit the header, an entry or unused space, so neither a repair nor a number of
    // entries can be demanded. The seed is captured by value because the lambda runs after this
    // loop has ended.
    for (unsigned seed = 1; seed <= 6; ++seed)
        cases.push_back({"random byte flips",
                         [seed](auto& p, auto&) { writeBytes(p, flipBytes(readBytes(p), seed)); },
                         false, 0});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path path = dir / "progress.db";
        writeFixture(path);
        c.apply(path, dir.path());
        // Taken before the open, which may move or replace both files. These bytes are what the
        // kept copies are compared with.
        std::string damaged = readBytes(path);
        std::string damagedWal = readBytes(path.string() + "-wal");
        log().clear();

        auto s = openAt(path);
        ASSERT_TRUE(s) << "the game starts";
        const StoreOpenReport& report = s->openReport();
        if (c.movedAside) {
            EXPECT_TRUE(report.recovered);
        }
        if (report.recovered) {
            EXPECT_EQ(errorLines(), 1u) << "one line says what was done";
            EXPECT_EQ(log().count("moved it aside"), 1);
            ASSERT_TRUE(testing::fileExists(report.movedAside));
            EXPECT_NE(report.movedAside.filename().string().find("progress.db.corrupt-"),
                      std::string::npos);
            EXPECT_TRUE(readBytes(report.movedAside) == damaged)
                << "the damaged file is kept as it was";
            // A WAL belongs to its database file, so it must be kept under the moved file's name
            // plus "-wal".
            if (!damagedWal.empty()) {
                EXPECT_TRUE(readBytes(report.movedAside.string() + "-wal") == damagedWal);
            }
            // Must be checked before "cash" is set below: until then the new store holds nothing
            // but the carried entries.
            EXPECT_EQ(report.carriedOver, s->size());
        } else {
            // Reached when the file opened without a repair, for example when flips went
            // unnoticed; then no error may be logged.
            EXPECT_EQ(errorLines(), 0u);
        }
        EXPECT_GE(s->size(), c.leastCarried);
        // A flipped byte inside a value can alter it and still leave a well-formed page, so after
        // random flips a wrong value is no proof of a bad repair.
        bool flips = std::string_view(c.name) == "random byte flips";
        if (!flips) {
            // Whatever came back came back with its own value.
            s->forEach([&](std::string_view k, const StoreEntry& v) {
                auto it = fixture().find(std::string(k));
                // Stops before the end iterator is dereferenced. It leaves only this callback, so
                // the remaining entries are still visited.
                ASSERT_NE(it, fixture().end()) << k;
                EXPECT_TRUE(it->second == v) << "wrong value for " << k;
            });
        }
        // The game goes on with a store that works.
        s->setInt("cash", 77);
        // Zero means the set reached the file instead of waiting in memory for a later one.
        EXPECT_EQ(s->unsavedCount(), 0u);
        // Closed first, so that the check and the second open see the finished file and not one
        // still in use.
        s.reset();
        EXPECT_EQ(testing::quickCheck(path), "ok");
        auto again = openAt(path);
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->openReport().recovered);
        EXPECT_EQ(again->getInt("cash"), 77);
    }
}

TEST(KeyValueStoreRecovery, NewestValuesComeBackFromTheWal) {
    // A run that was killed: its latest changes live only in the WAL. Then the main file's
    // header is lost too.
    TempDir dir, crashed;
    fs::path path = dir / "progress.db";
    writeFixture(path);
    auto s = openAt(path);
    s->setInt("key000", 4242);
    s->setString("key002", "changed after the last checkpoint");
    s->setInt("fresh", 1);
    fs::path copy = crashed / "progress.db";
    // Both files are copied while the store is still open. Closing it would checkpoint the WAL,
    // and the newest values would no longer live only there.
    writeBytes(copy, readBytes(path));
    writeBytes(copy.string() + "-wal", readBytes(path.string() + "-wal"));
    s.reset();
    std::string b = readBytes(copy);
    for (size_t i = 0; i < 100; ++i) b[i] = 0;
    writeBytes(copy, b);

    auto r = openAt(copy);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->openReport().recovered);
    // The main file still has -100 for this key, so 4242 shows that the WAL's version of a page
    // wins over the older one.
    EXPECT_EQ(r->getInt("key000"), 4242);
    EXPECT_EQ(r->getString("key002"), "changed after the last checkpoint");
    EXPECT_EQ(r->getInt("fresh"), 1);
    EXPECT_EQ(r->getInt("key003"), 3 * 7 - 100);
    // 602 entries: "fresh" is new, while key000 and key002 replaced existing ones and must not
    // appear twice.
    EXPECT_EQ(r->size(), fixture().size() + 1);
}

// A store whose newest `sets` saves live only in its WAL, copied into `into` as a killed run
// would leave it.
void killedRunWithSets(const fs::path& path, const fs::path& into, int sets) {
    writeFixture(path);
    auto s = openAt(path);
    for (int i = 0; i < sets; ++i) s->setInt(fmt::format("new{:04}", i), i);
    // Copied before s closes at the end of the function, because the close would empty the WAL
    // into the main file.
    writeBytes(into, readBytes(path));
    writeBytes(into.string() + "-wal", readBytes(path.string() + "-wal"));
}

TEST(KeyValueStoreRecovery, SavesPastADamagedWalFrameAreReportedAndTheJournalKept) {
    // A WAL is a 32-byte header followed by frames, each a 24-byte frame header and one page.
    // Frame n therefore starts at 32 + (n - 1) * 4120, so frame 33 starts at byte 131872.
    constexpr size_t kFrame = 24 + 4096;
    struct Case {
        const char* name;
        int sets;
        std::function<void(std::string& wal)> damage;
        bool lost;        // saves are lost and must be reported
        bool exactCount;  // the line counts them exactly
    };
    // SQLite's frame checksums build on one another, so replay ends at the first bad frame and
    // later saves are out of reach. A flipped page byte leaves the frame headers readable and the
    // lost saves countable; a zeroed header also loses that frame's commit mark, so only "at
    // least" is expected. Damage confined to the last frame is an unfinished save, not a loss to
    // report.
    const std::vector<Case> cases = {
        {"a flipped byte in frame 33", 100,
         [](std::string& w) { w[32 + 32 * kFrame + 24 + 100] ^= 0x5a; }, true, true},
        {"a zeroed header of frame 40", 100,
         [](std::string& w) { std::fill_n(w.begin() + 32 + 39 * kFrame, 24, '\0'); }, true, false},
        {"a save cut off half-way (the end of a killed run)", 100,
         [](std::string& w) { w.resize(w.size() - kFrame / 2); }, false, true},
        {"a torn last frame", 100, [](std::string& w) { std::fill_n(w.end() - 2000, 2000, '\0'); },
         false, true},
        // Past a checkpoint SQLite starts the WAL over; the older frames behind are no loss.
        {"a WAL started over in front of older frames", 1500, [](std::string&) {}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir, crashed;
        fs::path copy = crashed / "progress.db";
        killedRunWithSets(dir / "progress.db", copy, c.sets);
        std::string wal = readBytes(copy.string() + "-wal");
        c.damage(wal);
        writeBytes(copy.string() + "-wal", wal);
        log().clear();
        auto r = openAt(copy);
        ASSERT_TRUE(r);
        // The main file is sound, so a damaged WAL must not set off a repair; the store opens with
        // the saves before the damage.
        EXPECT_FALSE(r->openReport().recovered);
        int present = 0;
        for (int i = 0; i < c.sets; ++i) present += r->hasKey(fmt::format("new{:04}", i));
        // Copied out of the report, because it is still needed after r.reset() has destroyed the
        // store.
        const fs::path kept = r->openReport().walKeptAside;
        if (!c.lost) {
            EXPECT_EQ(errorLines(), 0u);
            EXPECT_TRUE(kept.empty());
            EXPECT_TRUE(testing::filesNamed(crashed.path(), ".damaged-wal-").empty());
            continue;
        }
        // Counted from the keys that are really absent, so the number in the log line is checked
        // against the store's contents and not against a fixed figure.
        const int missing = c.sets - present;
        EXPECT_GT(missing, c.sets / 2) << "the damage is early enough to cost most saves";
        EXPECT_EQ(errorLines(), 1u);
        if (c.exactCount) {
            EXPECT_EQ(log().count(fmt::format("{} later saves in it cannot be applied", missing)),
                      1);
        } else {
            EXPECT_EQ(log().count("at least "), 1);
        }
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(log().count(kept.string()), 1) << "the line names the copy";
        r.reset();  // the close checkpoints the WAL away; the copy stays
        EXPECT_TRUE(readBytes(kept) == wal) << "the copy holds the journal as it was found";
    }
}

// Goes through SQLite directly, so a case can make databases the store itself would not create.
// The connection is closed before returning, so the bytes can be read or cut afterwards.
void rawSql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

TEST(KeyValueStoreRecovery, AFileThatIsNotAStoreIsRefusedAndLeftAsItIs) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& path)> make;
    };
    const std::vector<Case> cases = {
        {"a text file", [](auto& p) { writeBytes(p, std::string(5000, '#') + "hello\n"); }},
        {"another program's database",
         [](auto& p) {
             rawSql(p,
                    "CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO photos "
                    "VALUES(1, 'x');");
         }},
        {"another program's damaged database",
         [](auto& p) {
             rawSql(p,
                    "CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT);"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
                    "INSERT INTO photos(name) SELECT printf('photo %d', i) FROM n;");
             // Damage alone must not turn a foreign file into something to repair: half of this
             // database is gone, and it must still be refused.
             std::string b = readBytes(p);
             writeBytes(p, b.substr(0, b.size() / 2));
         }},
        {"a table like ours under another program's application id",
         [](auto& p) {
             // Table and user_version are those of a store; only the application id of 7 tells the
             // two apart.
             rawSql(p,
                    "CREATE TABLE kv(key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value "
                    "NOT NULL) WITHOUT ROWID; PRAGMA user_version = 1; PRAGMA application_id = 7;");
         }},
        {"a kv table of another shape, no application id",
         [](auto& p) {
             // Without an application id, the shape of the table has to decide: this kv has no
             // primary key, no column types and no WITHOUT ROWID.
             rawSql(p,
                    "CREATE TABLE kv(key, type, value); PRAGMA user_version = 1;"
                    "INSERT INTO kv VALUES('k', 1, 2);");
         }},
        {"an empty database of another program",
         [](auto& p) { rawSql(p, "PRAGMA application_id = 99; VACUUM;"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path path = dir / "progress.db";
        c.make(path);
        std::string before = readBytes(path);
        log().clear();
        KeyValueStoreOptions o;
        o.path = path;
        // Opened directly and not through openAt, which would count the expected refusal as a
        // failure.
        StoreOpenResult r = KeyValueStore::open(o);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error, StoreOpenError::NotAStore) << r.message;
        EXPECT_NE(r.message.find("is not a progress store of this game"), std::string::npos)
            << r.message;
        EXPECT_EQ(errorLines(), 1u);
        EXPECT_TRUE(readBytes(path) == before) << "the file is left as it was";
        EXPECT_TRUE(testing::filesNamed(dir.path(), ".corrupt-").empty());
        // Even a look at a foreign file must leave nothing beside it.
        EXPECT_FALSE(testing::fileExists(path.string() + "-wal"));
    }
}

TEST(KeyValueStoreRecovery, FailedRepairLeavesTheFileAsItWas) {
    TempDir dir;
    fs::path path = dir / "progress.db";
    writeFixture(path);
    std::string b = readBytes(path);
    // A zeroed header forces the open into a repair, which then runs into the obstacle below.
    for (size_t i = 0; i < 100; ++i) b[i] = 0;
    writeBytes(path, b);
    // Something in the way of the repaired copy.
    fs::create_directories(dir / "progress.db.rebuild" / "in-the-way");
    log().clear();
    KeyValueStoreOptions o;
    o.path = path;
    StoreOpenResult r = KeyValueStore::open(o);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, StoreOpenError::Unrecoverable);
    EXPECT_NE(r.message.find("left as it is"), std::string::npos) << r.message;
    EXPECT_EQ(errorLines(), 1u);
    // b holds the damaged bytes, not the clean ones: a repair that cannot build its replacement
    // must neither alter nor rename the only file there is.
    EXPECT_EQ(readBytes(path), b);
    EXPECT_TRUE(testing::filesNamed(dir.path(), ".corrupt-").empty());
}

TEST(KeyValueStoreRecovery, LeftoversOfAnInterruptedRepair) {
    // `arrange` leaves the folder as an interrupted repair might; `check` looks at the opened
    // store, the folder and the log.
    struct Case {
        const char* name;
        std::function<void(const fs::path& path, const fs::path& dir)> arrange;
        std::function<void(const KeyValueStore&, const fs::path& dir)> check;
    };
    const std::vector<Case> cases = {
        {"a WAL without its store is kept aside, never replayed",
         [](auto& p, auto& d) { writeBytes(p.string() + "-wal", foreignWal(d)); },
         [](auto& s, auto& d) {
             EXPECT_EQ(s.size(), 0u);
             EXPECT_EQ(testing::filesNamed(d, ".orphan-wal-").size(), 1u);
             EXPECT_EQ(log().count("kept the journal"), 1);
         }},
        {"a repaired copy that never took its place",
         [](auto& p, auto&) {
             // The rename leaves no main file, only a complete copy, so the start has to put the
             // copy in place instead of creating an empty store.
             writeFixture(p);
             fs::rename(p, p.string() + ".rebuild");
         },
         [](auto& s, auto&) {
             EXPECT_EQ(s.size(), fixture().size());
             EXPECT_EQ(log().count("finished a repair"), 1);
         }},
        {"a half-built repaired copy beside a sound store",
         [](auto& p, auto&) {
             // Here the main file is complete and the copy is four bytes of junk, so the store
             // must win and the copy be removed.
             writeFixture(p);
             writeBytes(p.string() + ".rebuild", "half");
         },
         [](auto& s, auto& d) {
             EXPECT_EQ(s.size(), fixture().size());
             EXPECT_FALSE(testing::fileExists(d / "progress.db.rebuild"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::path path = dir / "progress.db";
        c.arrange(path, dir.path());
        // Cleared after `arrange`, which may open and close a store itself, so that the counts in
        // `check` cover the start under test alone.
        log().clear();
        auto s = openAt(path);
        ASSERT_TRUE(s);
        c.check(*s, dir.path());
    }
}

TEST(KeyValueStoreRecovery, PageReaderFindsEveryRowOfASoundFile) {
    TempDir dir;
    fs::path path = dir / "progress.db";
    writeFixture(path);
    // Calls the page reader on the raw bytes, without opening the store, so a fault in it shows
    // here apart from the rest of a repair.
    auto rows = store_detail::scanPages(readBytes(path), {});
    // Equal counts together with the match of each fixture key below also rule out surplus rows.
    EXPECT_EQ(rows.size(), fixture().size());
    for (const auto& [k, v] : fixture()) EXPECT_TRUE(rows[k] == v) << k;
    // Garbage gives nothing rather than made-up rows.
    std::mt19937 rng(7);
    // 64 KiB is sixteen pages of 4096 bytes, and the fixed seed gives the same noise on each run.
    std::string noise(64 * 1024, '\0');
    for (auto& ch : noise) ch = static_cast<char>(rng());
    EXPECT_TRUE(store_detail::scanPages(noise, {}).empty());
}

}  // namespace
}  // namespace tr
