/*
 * Opens a store database, decides whether it may be used, and turns its rows into entries. The
 * writable and the read-only opener share one path: open, quick check, schema probe, then a
 * Connection whose status tells the caller what was found. Only the writable one goes on to set
 * the journal and sync modes and to create the table or add a missing application id. On failure
 * the handle is dropped before the Connection is returned, so each error text has to be built
 * first. Once a connection is good, loadRows steps through the table and decodeRow refuses rows
 * that do not fit the format.
 */
#include "platform/store/store_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <vector>

namespace tr::store_detail {

namespace {

// Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff is 11, SQLITE_CORRUPT. Comparing the whole code would miss such variants.
bool isDamageCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isBusyCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// For error codes only: SQLITE_OK would come out as Failed.
ConnectStatus classify(int rc) {
    if (isDamageCode(rc)) return ConnectStatus::Damaged;
    if (isBusyCode(rc)) return ConnectStatus::Busy;
    return ConnectStatus::Failed;
}

// Takes the connection over and hands it back closed. The message comes before the reset because
// SQLite's error text belongs to the handle.
Connection failWith(Connection c, int rc, std::string_view step) {
    c.status = classify(rc);
    c.message = fmt::format("{}: {}", step, describe(c.db.get(), rc));
    c.db.reset();
    return c;
}

// Runs `sql` and hands its first row, if any, to `read`; SQLite's error code, else SQLITE_OK.
template <class Read>
int firstRow(sqlite3* db, const char* sql, Read&& read) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    // Owns the statement on every way out; after a failed prepare it holds null.
    StmtPtr s(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    // Without a row `read` is not called, so what it would fill keeps its old value. Column
    // pointers die with the statement, so `read` must copy what it wants.
    if (rc == SQLITE_ROW) read(s.get());
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The first text column of the first row of `sql` (empty without a row), or the error code.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    out.clear();
    return firstRow(db, sql, [&](sqlite3_stmt* s) {
        // A NULL column gives a null pointer, which must not reach the string.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out = t ? t : "";
    });
}

// `out` stays as it was when there is no row or the query fails.
int queryInt(sqlite3* db, const char* sql, int64_t& out) {
    return firstRow(db, sql, [&](sqlite3_stmt* s) { out = sqlite3_column_int64(s, 0); });
}

// Runs the quick check; Damaged with SQLite's first complaint when it does not answer "ok".
int quickCheck(sqlite3* db, std::string& complaint) {
    std::string answer;
    int rc = queryText(db, "PRAGMA quick_check", answer);
    if (rc != SQLITE_OK) return rc;
    if (answer == "ok") return SQLITE_OK;
    // One log line: SQLite's complaint comes as several lines under a heading.
    constexpr std::string_view heading = "*** in database main ***\n";
    if (answer.starts_with(heading)) answer.erase(0, heading.size());
    // Ends because the replacement holds no newline: "a\nb" becomes "a; b".
    for (size_t at; (at = answer.find('\n')) != std::string::npos;) answer.replace(at, 1, "; ");
    // The result is SQLITE_OK here too, since the check itself ran. Callers must test both the
    // code and the complaint.
    complaint = answer;
    return SQLITE_OK;
}

enum class Holds { Nothing, Store, Other, NewerStore, Unreadable };

struct Schema {
    // Starting as Unreadable lets the probe's early returns fill in just the code and the message.
    Holds holds = Holds::Unreadable;
    int64_t version = 0;
    int64_t applicationId = 0;
    int code = SQLITE_OK;  // when unreadable
    std::string message;
};

// Looks at what the database holds (the store's table, nothing at all, or something else)
// without writing anything. A file is taken for a store only on firm evidence: our application
// id and the store's table, or (a file written before the id was set) no id, the format number
// 1 and exactly the one table this build creates, with the very statement it creates it with.
Schema probeSchema(sqlite3* db) {
    Schema out;
    size_t entries = 0;
    bool hasTable = false;
    std::string tableSql;
    {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_schema", -1, &raw, nullptr);
        StmtPtr s(raw);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
                const auto* q = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
                // Counts every schema row, indexes, views and triggers included, so a count of 1
                // means the table stands alone.
                ++entries;
                if (t && std::string_view(t) == "kv") {
                    hasTable = true;
                    tableSql = q ? q : "";
                }
            }
        }
        // A failed prepare and a loop cut short both end up here; only SQLITE_DONE shows that the
        // whole schema was seen.
        if (rc != SQLITE_DONE) {
            out.code = rc;
            out.message = "reading the schema: " + describe(db, rc);
            return out;
        }
    }
    int rc = queryInt(db, "PRAGMA user_version", out.version);
    if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA application_id", out.applicationId);
    if (rc != SQLITE_OK) {
        out.code = rc;
        out.message = "reading the format number: " + describe(db, rc);
        return out;
    }
    const bool ourId = out.applicationId == kApplicationId;
    // Fills in `out` and returns a copy of it, so each refusal below is a single return statement.
    auto other = [&](std::string why) {
        out.holds = Holds::Other;
        out.message = fmt::format("{}: {} schema entries, format number {}, application id {:#x}",
                                  why, entries, out.version, out.applicationId);
        return out;
    };
    if (out.applicationId != 0 && !ourId) return other("another program's application id");
    // With no schema entries, a format number is accepted only beside our id. Number 3 with id 0
    // is Other; number 0 with id 0 is a fresh file and gives Nothing.
    if (entries == 0) {
        if (out.version != 0 && !ourId) return other("an empty database with a format number");
        out.holds = Holds::Nothing;
        return out;
    }
    // Decided before the table is looked at, because a newer format may have other tables or
    // columns.
    if (ourId && out.version > kFormatVersion) {
        out.holds = Holds::NewerStore;
    } else if (!hasTable) {
        return other("no store table");
    } else {
        // The table must have the store's columns.
        sqlite3_stmt* raw = nullptr;
        // Preparing is enough to make SQLite resolve the three column names; the statement is
        // never stepped.
        rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv LIMIT 0", -1, &raw, nullptr);
        StmtPtr s(raw);
        if (rc != SQLITE_OK) {
            // Damage must not pass for a foreign table: it leaves the probe as Unreadable with its
            // code, which settle turns into Damaged.
            if (isDamageCode(rc)) {
                out.code = rc;
                out.message = "reading the table: " + describe(db, rc);
                return out;
            }
            return other(fmt::format("not the store's table ({})", describe(db, rc)));
        }
        bool exactlyOurs = entries == 1 && tableSql == kTableSql;
        if (!ourId && !exactlyOurs) return other("not the store's table alone");
        // Files with our id and a higher number were taken above, so this catches a file with no
        // id but our exact table. With no id and a lower number the file is refused, while our id
        // with a lower number still counts as a store.
        if (out.version > kFormatVersion)
            out.holds = Holds::NewerStore;
        else if (!ourId && out.version != kFormatVersion)
            return other("the store's table under another format number");
        else
            out.holds = Holds::Store;
    }
    if (out.holds == Holds::NewerStore)
        out.message =
            fmt::format("written by a newer build of the game (format {}, this build reads {})",
                        out.version, kFormatVersion);
    return out;
}

// Turns a probe that did not find a usable store into the connection's answer.
bool settle(Connection& c, const Schema& schema) {
    switch (schema.holds) {
        case Holds::Other:
            c.status = ConnectStatus::Foreign;
            break;
        case Holds::NewerStore:
            c.status = ConnectStatus::Newer;
            break;
        case Holds::Unreadable:
            // The probe can also fail on a lock, so the code decides between Damaged, Busy and
            // Failed.
            c.status = classify(schema.code);
            break;
        default:
            return false;
    }
    c.message = schema.message;
    c.db.reset();
    return true;
}

// Runs `sqls` in one write transaction.
int writeTransaction(sqlite3* db, std::initializer_list<const char*> sqls) {
    // IMMEDIATE takes the write lock at once, so a conflict shows up before any of the statements
    // has run.
    int rc = exec(db, "BEGIN IMMEDIATE");
    for (const char* sql : sqls)
        if (rc == SQLITE_OK) rc = exec(db, sql);
    if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
    // Some errors make SQLite roll back by itself, and a failed BEGIN starts nothing; autocommit
    // is then on and there is nothing to undo. `rc` keeps the first error, whatever the rollback
    // returns.
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    return rc;
}

// Escapes byte by byte, so that '?', '#' and '%' in a file name are not read as URI syntax: "a
// b?.db" becomes "file:a%20b%3F.db".
std::string uriPath(const std::string& path) {
    std::string out = "file:";
    for (unsigned char ch : path) {
        bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                     (ch >= '0' && ch <= '9') || ch == '/' || ch == '.' || ch == '-' || ch == '_' ||
                     ch == '~';
        if (plain)
            out += static_cast<char>(ch);
        else
            out += fmt::format("%{:02X}", ch);
    }
    return out;
}

}  // namespace

std::string describe(sqlite3* db, int rc) {
    const char* text = nullptr;
    // The handle's text describes its own last error, so it is used only when that error is `rc`.
    // Otherwise, or with a null `db`, the general text for the code has to do.
    if (db && sqlite3_extended_errcode(db) == rc) text = sqlite3_errmsg(db);
    if (!text) text = sqlite3_errstr(rc);
    return fmt::format("{} (code {})", text, rc);
}

// Result rows are dropped, and so is the error text, which describe can still fetch from the
// handle.
int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

int bindBytes(sqlite3_stmt* s, int index, std::string_view bytes) {
    // An empty view may have a null data pointer, and binding a null blob would store NULL instead
    // of an empty value.
    if (bytes.empty()) return sqlite3_bind_zeroblob(s, index, 0);
    // SQLITE_STATIC makes no copy: the bytes must stay alive and unchanged until the parameter is
    // bound anew or the statement is finalized.
    return sqlite3_bind_blob(s, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
}

Connection connectStore(const std::string& path, const std::string& vfs, int busyTimeoutMs) {
    Connection c;
    sqlite3* raw = nullptr;
    int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, vfs.empty() ? nullptr : vfs.c_str());
    // SQLite usually hands out a handle even when opening fails; it must be owned before the
    // check, and it carries the error text.
    c.db.reset(raw);
    if (rc != SQLITE_OK) return failWith(std::move(c), rc, "opening");
    sqlite3* db = c.db.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // SQLite quietly falls back to read-only when a file is write-protected, so a successful open
    // does not prove that it can be written.
    if (sqlite3_db_readonly(db, "main") == 1)
        return failWith(std::move(c), SQLITE_READONLY, "opening for writing");
    // Until the file is known to be a store, nothing may write to it: not even the checkpoint
    // SQLite makes when a connection closes.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Exclusive locking before the first read: the file stays locked from here until close, and
    // the WAL index lives in this process's memory, so no -shm file is made.
    if (rc = exec(db, "PRAGMA locking_mode = EXCLUSIVE"); rc != SQLITE_OK)
        return failWith(std::move(c), rc, "setting the locking mode");
    std::string complaint;
    if (rc = quickCheck(db, complaint); rc != SQLITE_OK)
        return failWith(std::move(c), rc, "checking the file");
    if (!complaint.empty()) {
        c.status = ConnectStatus::Damaged;
        c.message = fmt::format("fails the quick check: {}", complaint);
        c.db.reset();
        return c;
    }
    Schema schema = probeSchema(db);
    if (settle(c, schema)) return c;

    // A store, or an empty database that becomes one.
    std::string mode;
    if (rc = queryText(db, "PRAGMA journal_mode = WAL", mode); rc != SQLITE_OK)
        return failWith(std::move(c), rc, "switching to the WAL journal");
    if (mode != "wal") {
        c.status = ConnectStatus::Failed;
        c.message =
            fmt::format("the file cannot use a WAL journal (journal mode stays '{}')", mode);
        c.db.reset();
        return c;
    }
    if (rc = exec(db, "PRAGMA synchronous = FULL"); rc != SQLITE_OK)
        return failWith(std::move(c), rc, "setting full sync");
    const std::string setId = fmt::format("PRAGMA application_id = {}", kApplicationId);
    if (schema.holds == Holds::Nothing) {
        // Table, format number and id go in together, so an interrupted creation leaves an empty
        // database, not a half-made store. The literal 1 has to move along with kFormatVersion.
        rc = writeTransaction(db, {kTableSql, "PRAGMA user_version = 1", setId.c_str()});
        if (rc != SQLITE_OK) return failWith(std::move(c), rc, "creating the store");
        c.created = true;
    } else if (schema.applicationId != kApplicationId) {
        // A store written before the id was set gets it, so later starts know the file at once.
        rc = writeTransaction(db, {setId.c_str()});
        if (rc != SQLITE_OK) return failWith(std::move(c), rc, "writing the application id");
    }
    // The file is known to be a store from here on, so closing may fold the WAL into it again. The
    // early returns above leave this switched off.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    c.status = ConnectStatus::Ok;
    return c;
}

Connection connectReadOnly(const std::string& path, const std::string& vfs) {
    Connection c;
    sqlite3* raw = nullptr;
    // With immutable=1 SQLite takes no locks and ignores a WAL journal, so saves that exist only
    // in the journal are not seen through this connection.
    std::string uri = uriPath(path) + "?immutable=1";
    int flags =
        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    int rc = sqlite3_open_v2(uri.c_str(), &raw, flags, vfs.empty() ? nullptr : vfs.c_str());
    c.db.reset(raw);
    if (rc != SQLITE_OK) return failWith(std::move(c), rc, "opening to read");
    sqlite3_extended_result_codes(c.db.get(), 1);
    std::string complaint;
    if (rc = quickCheck(c.db.get(), complaint); rc != SQLITE_OK)
        return failWith(std::move(c), rc, "checking the file");
    if (!complaint.empty()) {
        c.status = ConnectStatus::Damaged;
        c.message = fmt::format("fails the quick check: {}", complaint);
        c.db.reset();
        return c;
    }
    // An Ok from here does not promise a table: loadRows on an empty database reports an error.
    Schema schema = probeSchema(c.db.get());
    if (!settle(c, schema)) c.status = ConnectStatus::Ok;  // a store, or an empty file
    return c;
}

// Works on raw bytes, so it can recognize a file too damaged for SQLite to open.
bool looksLikeStore(std::string_view bytes) {
    // The application id is the four big-endian bytes at offset 68 of the header, hence at least
    // 72 bytes.
    if (bytes.size() >= 72) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 68;
        uint32_t id =
            (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
        if (id == static_cast<uint32_t>(kApplicationId)) return true;
        // An intact header naming another program settles it, whatever the pages hold.
        if (id != 0 && bytes.starts_with(std::string_view("SQLite format 3\0", 16))) return false;
    }
    // SQLite keeps the text of CREATE TABLE in the file, so the statement can be found even when
    // the header is lost or has no id.
    return bytes.find(kTableSql) != std::string_view::npos;
}

// Does no checks and leaves the locking and journal modes alone. Without the CREATE flag a missing
// file is an error.
Connection connectPlain(const std::string& path) {
    Connection c;
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE, nullptr);
    c.db.reset(raw);
    if (rc != SQLITE_OK) return failWith(std::move(c), rc, "opening");
    sqlite3_extended_result_codes(c.db.get(), 1);
    c.status = ConnectStatus::Ok;
    return c;
}

// Expects the columns key, type, value in that order. A row that breaks the format gives nullopt,
// which loadRows counts as skipped.
std::optional<std::pair<std::string, StoreEntry>> decodeRow(sqlite3_stmt* s) {
    int keyType = sqlite3_column_type(s, 0);
    if (keyType != SQLITE_BLOB && keyType != SQLITE_TEXT) return std::nullopt;
    const auto* kp = static_cast<const char*>(sqlite3_column_blob(s, 0));
    // A zero-length blob comes back as a null pointer; the empty literal stands in for it.
    std::string key(kp ? kp : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return std::nullopt;
    int64_t type = sqlite3_column_int64(s, 1);
    int valueType = sqlite3_column_type(s, 2);
    if (type == kTypeInt || type == kTypeFloat) {
        if (valueType != SQLITE_INTEGER) return std::nullopt;
        int64_t v = sqlite3_column_int64(s, 2);
        // Checked before narrowing: 2147483648 is refused instead of wrapping to -2147483648.
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        auto i = static_cast<int32_t>(v);
        if (type == kTypeInt) return std::pair{std::move(key), StoreEntry{i}};
        // A float is stored as its 32 bits read as a signed integer, so it returns bit for bit:
        // 1065353216 (0x3F800000) is 1.0f, and -2147483648 is -0.0f.
        return std::pair{std::move(key), StoreEntry{std::bit_cast<float>(i)}};
    }
    if (type == kTypeText) {
        if (valueType != SQLITE_BLOB && valueType != SQLITE_TEXT) return std::nullopt;
        const auto* vp = static_cast<const char*>(sqlite3_column_blob(s, 2));
        std::string text(vp ? vp : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
        return std::pair{std::move(key), StoreEntry{std::move(text)}};
    }
    return std::nullopt;
}

// Rows are handed over as they are read. When an error ends the loop, `add` has already received
// the earlier ones, so the caller must look at `ok` before taking the set as complete.
LoadOutcome loadRows(sqlite3* db, const std::function<void(std::string&&, StoreEntry&&)>& add) {
    LoadOutcome out;
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &raw, nullptr);
    StmtPtr s(raw);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            auto row = decodeRow(s.get());
            if (row)
                add(std::move(row->first), std::move(row->second));
            else
                ++out.skipped;
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    out.code = rc;
    out.ok = rc == SQLITE_OK;
    if (!out.ok) out.message = describe(db, rc);
    return out;
}

// An empty result means an empty file or one that could not be opened; the two look alike.
std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    // Opening at the end makes tellg the file's size; its -1 on failure is raised to 0.
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Cuts the string to what was really read, in case the file got shorter or the read failed.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

}  // namespace tr::store_detail
