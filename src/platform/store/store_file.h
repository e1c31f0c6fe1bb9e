#pragma once
// The store's on-disk format and the SQLite connections behind KeyValueStore. Private to the
// store and its repair code.
//
// One table, WITHOUT ROWID:  kv(key BLOB PRIMARY KEY, type INTEGER, value)
//   type 1: int32, value INTEGER
//   type 2: float32, value INTEGER holding the float's 32 bits (exact, NaN payloads included)
//   type 3: text, value BLOB (bytes as given, never read as UTF-8)
// PRAGMA user_version holds the format number, PRAGMA application_id marks the file as ours.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/store/store_entry.h"

namespace tr::store_detail {

constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeText = 3;
constexpr int kFormatVersion = 1;
// PRAGMA application_id of every store file: "Trkv". Files written before it was set have 0.
constexpr int32_t kApplicationId = 0x54726b76;
// The statement that creates the table; SQLite keeps its text in the schema word for word.
constexpr const char* kTableSql =
    "CREATE TABLE kv(key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) "
    "WITHOUT ROWID";

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

enum class ConnectStatus {
    Ok,
    Damaged,  // not a database, or it fails the quick check
    Foreign,  // a sound database, but not a progress store
    Newer,    // a progress store of a newer format
    Busy,     // another program holds the file's lock
    Failed,   // anything else: cannot create, read or write the file
};

struct Connection {
    DbPtr db;
    ConnectStatus status = ConnectStatus::Failed;
    std::string message;   // why, when not Ok
    bool created = false;  // the table was created by this connect
};

// Opens `path` read-write with the store's settings (exclusive locking, WAL journal, full
// sync, busy timeout), runs the quick check, and creates the table in an empty database.
Connection connectStore(const std::string& path, const std::string& vfs, int busyTimeoutMs);
// Opens `path` as an immutable read-only snapshot: takes no locks, creates no files. For a
// file or folder that cannot be written.
Connection connectReadOnly(const std::string& path, const std::string& vfs);
// True when the raw bytes of a file that SQLite cannot read as a store still show that it was
// one: our application id in the header, or the text of the store's table in its schema page.
bool looksLikeStore(std::string_view fileBytes);
// The whole of a file's bytes; empty when it cannot be read.
std::string readWholeFile(const std::filesystem::path& path);
// Opens any database file plainly (normal locking, no checks): used on scratch copies.
Connection connectPlain(const std::string& path);

// One row of the table, decoded from columns 0 (key), 1 (type), 2 (value) of a statement;
// nullopt when the row does not have the store's shape.
std::optional<std::pair<std::string, StoreEntry>> decodeRow(sqlite3_stmt* s);

struct LoadOutcome {
    bool ok = false;
    int code = SQLITE_OK;
    std::string message;
    size_t skipped = 0;  // rows of a shape the store does not know
};
// Reads every row of the table into `add`.
LoadOutcome loadRows(sqlite3* db, const std::function<void(std::string&&, StoreEntry&&)>& add);

// "disk I/O error (code 3850)": SQLite's message for the last failure on `db`.
std::string describe(sqlite3* db, int rc);
// Runs one statement without results; returns the SQLite result code.
int exec(sqlite3* db, const char* sql);
// Binds a byte string as a BLOB (an empty one stays an empty blob, never NULL).
int bindBytes(sqlite3_stmt* s, int index, std::string_view bytes);

}  // namespace tr::store_detail
