/*
 * Opens SQLite connections to the store's `kv` table, decides whether a file can be used, and
 * decodes its rows. connectStore and connectReadOnly run the quick check and then hand the
 * connection to inspectSchema, which creates, accepts or refuses the store; connectPlain skips
 * both steps. A refusal closes the handle and leaves a status and a message, so a caller must look
 * at the status before using `db`. After a successful open, loadRows steps through the table and
 * passes the rows that decodeRow accepts to a callback.
 */
#include "platform/store_file.h"

#include <fmt/format.h>

#include <bit>
#include <limits>
#include <vector>

namespace tr::store_detail {

namespace {

// Extended codes keep the primary code in their low byte, so 267 (SQLITE_CORRUPT_VTAB) & 0xff
// gives 11, SQLITE_CORRUPT. Comparing `rc` directly would miss such variants, as connections here
// have extended codes switched on.
bool isDamageCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isBusyCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Damage and contention get their own status so callers can tell them apart; other codes, such as
// SQLITE_CANTOPEN, come out as Failed.
ConnectStatus classify(int rc) {
    if (isDamageCode(rc)) return ConnectStatus::Damaged;
    if (isBusyCode(rc)) return ConnectStatus::Busy;
    return ConnectStatus::Failed;
}

// The message is built before the handle is closed, because describe may read its text from the
// connection.
Connection failWith(Connection c, int rc, std::string_view step) {
    c.status = classify(rc);
    c.message = fmt::format("{}: {}", step, describe(c.db.get(), rc));
    c.db.reset();
    return c;
}

// The first text column of the first row of `sql`, or the error code.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    // `raw` goes into the StmtPtr before any return, so the statement is finalized on every path.
    // The text is copied out first, since SQLite's pointer dies with the statement. A query
    // without rows succeeds with an empty string, and so does a NULL.
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StmtPtr s(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        out = t ? t : "";
        return SQLITE_OK;
    }
    if (rc == SQLITE_DONE) {
        out.clear();
        return SQLITE_OK;
    }
    return rc;
}

// Unlike queryText, a query without rows leaves `out` as it was, so the caller must give it a
// starting value.
int queryInt(sqlite3* db, const char* sql, int64_t& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StmtPtr s(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        out = sqlite3_column_int64(s.get(), 0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Runs the quick check; Damaged with SQLite's first complaint when it does not answer "ok".
int quickCheck(sqlite3* db, std::string& complaint) {
    // Two results: the return code says whether the check could run, and `complaint` is filled
    // when it ran and found something. Callers must test both.
    std::string answer;
    int rc = queryText(db, "PRAGMA quick_check", answer);
    if (rc != SQLITE_OK) return rc;
    if (answer != "ok") complaint = answer;
    return SQLITE_OK;
}

// Looks at what the database holds: the store's table, nothing at all, or something else.
Connection inspectSchema(Connection c, bool writable) {
    sqlite3* db = c.db.get();
    std::vector<std::string> names;
    {
        // The block finalizes this statement before the transactions below begin.
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema", -1, &raw, nullptr);
        StmtPtr s(raw);
        if (rc != SQLITE_OK) return failWith(std::move(c), rc, "reading the schema");
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
            names.emplace_back(t ? t : "");
        }
        if (rc != SQLITE_DONE) return failWith(std::move(c), rc, "reading the schema");
    }
    int64_t version = 0;
    if (int rc = queryInt(db, "PRAGMA user_version", version); rc != SQLITE_OK)
        return failWith(std::move(c), rc, "reading the format number");

    bool hasTable = false;
    for (const auto& n : names) hasTable = hasTable || n == "kv";

    if (!hasTable) {
        // Only a file with no schema entries and format number 0 counts as new. One with no tables
        // but a format number of 3, say, belongs to something else and is left untouched.
        if (!names.empty() || version != 0) {
            c.status = ConnectStatus::Foreign;
            c.message = fmt::format("not a progress store ({} schema entries, format number {})",
                                    names.size(), version);
            c.db.reset();
            return c;
        }
        if (!writable) {  // an empty file we may not write: an empty store
            c.status = ConnectStatus::Ok;
            return c;
        }
        // BEGIN IMMEDIATE takes the write lock at once, and the table and format number commit
        // together, so an interruption leaves either an empty file or a whole store. Each step
        // runs only if the one before succeeded, which keeps the first error in `rc`.
        int rc = exec(db, "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK)
            rc = exec(db,
                      "CREATE TABLE kv(key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                      "value NOT NULL) WITHOUT ROWID");
        if (rc == SQLITE_OK) rc = exec(db, "PRAGMA user_version = 1");
        if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
        if (rc != SQLITE_OK) {
            // A failed BEGIN leaves no transaction, and some errors make SQLite roll back by
            // itself; autocommit is off only while one is still open. The rollback's own result is
            // dropped so that `rc` still names the original failure.
            if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
            return failWith(std::move(c), rc, "creating the store");
        }
        c.created = true;
        c.status = ConnectStatus::Ok;
        return c;
    }

    // The table must have the store's columns.
    {
        // Preparing is enough to resolve the column names, so the statement is never stepped. A
        // missing column fails here with a plain error and makes the file Foreign, while a damage
        // code keeps its own status.
        sqlite3_stmt* raw = nullptr;
        int rc =
            sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv LIMIT 0", -1, &raw, nullptr);
        StmtPtr s(raw);
        if (rc != SQLITE_OK) {
            c.status = isDamageCode(rc) ? ConnectStatus::Damaged : ConnectStatus::Foreign;
            c.message = fmt::format("not a progress store: {}", describe(db, rc));
            c.db.reset();
            return c;
        }
    }
    // This comes before the write below, so a store from a newer format is never stamped with a
    // lower number.
    if (version > kFormatVersion) {
        c.status = ConnectStatus::Newer;
        c.message =
            fmt::format("written by a newer build of the game (format {}, this build reads {})",
                        version, kFormatVersion);
        c.db.reset();
        return c;
    }
    // A lower format number is raised in place when writing is allowed; a read-only open accepts
    // the file as it stands.
    if (version < kFormatVersion && writable) {
        int rc = exec(db, "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK) rc = exec(db, "PRAGMA user_version = 1");
        if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
        if (rc != SQLITE_OK) {
            if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
            return failWith(std::move(c), rc, "writing the format number");
        }
    }
    c.status = ConnectStatus::Ok;
    return c;
}

// Escapes the path for a SQLite URI, where a raw `?`, `#` or `%` would change its meaning: "a
// b?.db" becomes "file:a%20b%3F.db". Bytes are taken as unsigned so that those above 127 format as
// two hex digits, such as %C3.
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

// The connection's message belongs to its latest call, so it is used only when its code equals
// `rc`. After a successful ROLLBACK, or for a code chosen by the caller, the text falls back to
// SQLite's general one. A null `db` is allowed.
std::string describe(sqlite3* db, int rc) {
    const char* text = nullptr;
    if (db && sqlite3_extended_errcode(db) == rc) text = sqlite3_errmsg(db);
    if (!text) text = sqlite3_errstr(rc);
    return fmt::format("{} (code {})", text, rc);
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// An empty view may hold a null pointer, which sqlite3_bind_blob would bind as NULL and the NOT
// NULL columns would refuse; a zero-length blob avoids that. SQLITE_STATIC makes no copy, so the
// bytes must outlive the statement's use of them.
int bindBytes(sqlite3_stmt* s, int index, std::string_view bytes) {
    if (bytes.empty()) return sqlite3_bind_zeroblob(s, index, 0);
    return sqlite3_bind_blob(s, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
}

Connection connectStore(const std::string& path, const std::string& vfs, int busyTimeoutMs) {
    Connection c;
    sqlite3* raw = nullptr;
    int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, vfs.empty() ? nullptr : vfs.c_str());
    // SQLite usually returns a handle even when opening fails; owning it before the test gets it
    // closed and lets failWith read its message.
    c.db.reset(raw);
    if (rc != SQLITE_OK) return failWith(std::move(c), rc, "opening");
    sqlite3* db = c.db.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // SQLite may quietly open a file read-only when it cannot be written, so this turns that into
    // a failure now rather than at the first save.
    if (sqlite3_db_readonly(db, "main") == 1)
        return failWith(std::move(c), SQLITE_READONLY, "opening for writing");

    // Exclusive locking before the first read: the file stays locked from here until close, and
    // the WAL index lives in this process's memory, so no -shm file is made.
    if (rc = exec(db, "PRAGMA locking_mode = EXCLUSIVE"); rc != SQLITE_OK)
        return failWith(std::move(c), rc, "setting the locking mode");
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
    // In WAL mode FULL syncs the journal at each commit; NORMAL could lose the latest commits in a
    // power cut.
    if (rc = exec(db, "PRAGMA synchronous = FULL"); rc != SQLITE_OK)
        return failWith(std::move(c), rc, "setting full sync");
    std::string complaint;
    // Runs before inspectSchema, which may write, so a file that fails the check gets no new table
    // or format number.
    if (rc = quickCheck(db, complaint); rc != SQLITE_OK)
        return failWith(std::move(c), rc, "checking the file");
    if (!complaint.empty()) {
        c.status = ConnectStatus::Damaged;
        c.message = fmt::format("fails the quick check: {}", complaint);
        c.db.reset();
        return c;
    }
    return inspectSchema(std::move(c), true);
}

Connection connectReadOnly(const std::string& path, const std::string& vfs) {
    Connection c;
    sqlite3* raw = nullptr;
    // With immutable=1 SQLite takes no locks and does not look for changes, so the file must stay
    // unchanged while this connection is open.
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
    return inspectSchema(std::move(c), false);
}

// Without SQLITE_OPEN_CREATE a missing file is an error. Ok means only that the open succeeded:
// SQLite reads the contents later, so damage can first show in a query.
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

// Expects the columns in the order key, type, value. Rows of another shape give nullopt instead of
// an error, so one odd row does not end a load.
std::optional<std::pair<std::string, StoreEntry>> decodeRow(sqlite3_stmt* s) {
    int keyType = sqlite3_column_type(s, 0);
    if (keyType != SQLITE_BLOB && keyType != SQLITE_TEXT) return std::nullopt;
    // SQLite returns a null pointer for a zero-length blob, hence the "" fallback; the length is
    // then 0 and the key is empty.
    const auto* kp = static_cast<const char*>(sqlite3_column_blob(s, 0));
    std::string key(kp ? kp : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return std::nullopt;
    int64_t type = sqlite3_column_int64(s, 1);
    int valueType = sqlite3_column_type(s, 2);
    if (type == kTypeInt || type == kTypeFloat) {
        if (valueType != SQLITE_INTEGER) return std::nullopt;
        int64_t v = sqlite3_column_int64(s, 2);
        // Both kinds are 32 bits wide, so a larger integer is refused rather than cut short. A
        // float is stored as the integer with the same bits: 1065353216 (0x3F800000) reads back as
        // 1.0, and negative floats appear as negative integers.
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        auto i = static_cast<int32_t>(v);
        if (type == kTypeInt) return std::pair{std::move(key), StoreEntry{i}};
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

// Rows reach `add` as they are read, so after a failure partway the callback already holds the
// earlier ones; check `ok` before treating them as the whole table. Undecodable rows are counted
// in `skipped` and do not clear `ok`.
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

}  // namespace tr::store_detail
