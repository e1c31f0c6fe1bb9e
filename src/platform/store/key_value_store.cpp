/*
 * Keeps typed key/value entries in memory and saves changes to a SQLite database as they are made.
 * Opener does the opening: it takes a lock file, clears up after an interrupted repair, connects
 * and loads the rows into values_, or salvages a damaged file into a new one. Getters read values_
 * alone. A set updates values_ first and then commits; keys whose commit failed gather in pending_
 * and are written together at the next change. An error can drop the connection, so each commit
 * goes through ensureConnection, which reopens it and prepares the statements.
 */
#include "platform/store/key_value_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "platform/kernel/log.h"
#include "platform/store/store_file.h"
#include "platform/store/store_salvage.h"

namespace tr {

namespace fs = std::filesystem;
using namespace store_detail;

// Prepared once per connection and reused by commit and writeRow; dropConnection discards all four
// along with the connection they belong to.
struct KeyValueStore::Statements {
    StmtPtr begin, commit, rollback, upsert;
};

namespace {

// The suffix goes after the whole name, extension included: "progress.db" becomes
// "progress.db-wal", the way SQLite names its own side files.
fs::path withSuffix(const fs::path& p, std::string_view suffix) {
    return fs::path(p.string() + std::string(suffix));
}

// symlink_status looks at the link itself, so a dangling link counts as existing. When the status
// cannot be read, for example in a folder that may not be searched, the path counts as absent.
bool pathExists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Creates every missing folder of `dir`, private to the user as the XDG layout asks.
bool makeFolders(const fs::path& dir, std::string& error) {
    // The recursion stops at the nearest ancestor that exists, or at the empty parent of a
    // relative path.
    if (dir.empty() || pathExists(dir)) return true;
    if (!makeFolders(dir.parent_path(), error)) return false;
    // EEXIST is accepted because another process may create the folder between the check and this
    // call.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = fmt::format("cannot create the folder {}: {}", dir.string(), std::strerror(errno));
        return false;
    }
    return true;
}

// A rename is sure to survive a power cut only once its folder is synced. This is best effort and
// failures are ignored. The parent of a bare file name is empty, which stands for the current
// folder.
void syncFolder(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Local time to the second, so two side files made within one second get the same stamp;
// freeSideName keeps them apart.
std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// "<path><tag>-20261223-064500", with "-2", "-3", ... when that name (or its -wal) is taken.
fs::path freeSideName(const fs::path& path, std::string_view tag) {
    std::string base = path.string() + std::string(tag) + timestamp();
    fs::path candidate = base;
    // The -wal name is tested too because recover moves a database and its journal aside as a pair
    // under one base name.
    for (int n = 2; pathExists(candidate) || pathExists(withSuffix(candidate, "-wal")); ++n)
        candidate = fmt::format("{}-{}", base, n);
    return candidate;
}

// Writes `bytes` to a new file and syncs it; empty, or what went wrong.
std::string writeSynced(const fs::path& p, std::string_view bytes) {
    // O_EXCL refuses an existing file, so nothing kept earlier is overwritten and the unlink below
    // can only hit a file created here.
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::strerror(errno);
    std::string problem;
    // write may take fewer bytes than it was given, so each round continues from `done`; an EINTR
    // just goes round again.
    for (size_t done = 0; done < bytes.size() && problem.empty();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR) problem = std::strerror(errno);
        if (n > 0) done += static_cast<size_t>(n);
    }
    if (problem.empty() && ::fsync(fd) != 0) problem = std::strerror(errno);
    ::close(fd);
    // A partial file is removed so that nobody takes it for a full copy.
    if (!problem.empty()) ::unlink(p.c_str());
    return problem;
}

// Floats are compared by bit pattern. Setting the same NaN again therefore counts as no change,
// while going from 0.0 to -0.0 is a change and gets saved; plain == would answer the other way in
// both cases. The index test comes first because std::get<float>(b) throws when b holds another
// type.
bool sameBits(const StoreEntry& a, const StoreEntry& b) {
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

// SQLite's extended codes hold the primary code in their low 8 bits: SQLITE_IOERR_WRITE is 778,
// and 778 & 255 is 10, SQLITE_IOERR.
int primary(int rc) {
    return rc & 0xff;
}

std::string changeCount(size_t n) {
    return fmt::format("{} change{}", n, n == 1 ? "" : "s");
}

}  // namespace

// Tries XDG_DATA_HOME, then HOME, then the user's passwd entry. The result is empty when none of
// them names a folder, and Opener::run turns that into an error.
fs::path defaultStorePath() {
    fs::path base;
    // The XDG rules say a relative path here is to be ignored, hence the test for a leading slash.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        // Declared outside the block below because `home` may point into it until `base` is built;
        // the passwd strings themselves live in `buf`, which is gone by then.
        std::string fromPasswd;
        if (!home || !*home) {
            passwd pw{};
            passwd* found = nullptr;
            char buf[4096];
            if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
                fromPasswd = found->pw_dir;
            home = fromPasswd.empty() ? nullptr : fromPasswd.c_str();
        }
        if (!home || !*home) return {};
        base = fs::path(home) / ".local" / "share";
    }
    return base / "tallowreach" / "progress.db";
}

KeyValueStore::KeyValueStore() : stmts_(std::make_unique<Statements>()) {}

std::unique_ptr<KeyValueStore> KeyValueStore::openInMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore());
}

namespace store_detail {

// Everything open() has to juggle before the store object is complete.
class Opener {
  public:
    explicit Opener(const KeyValueStoreOptions& o) : options_(o) {}

    // Refusals go through here so that the log and the caller get the same text. The half-built
    // store stays in store_ and is destroyed with the Opener, which also closes its lock
    // descriptor.
    StoreOpenResult fail(StoreOpenError e, std::string message) {
        log().error(message);
        StoreOpenResult r;
        r.error = e;
        r.message = std::move(message);
        return r;
    }

    // Takes the advisory lock on "<path>.lock": a second running copy gets EWOULDBLOCK at once.
    // Returns false with `result` set when the store must not be opened.
    bool lock(int& fd, StoreOpenResult& result) {
        // The lock sits on a separate file because recover renames the database; a lock on the
        // database file itself would move away with it.
        fs::path lockPath = withSuffix(path_, ".lock");
        fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // Saved before the second open can overwrite errno, so the messages below name the first
        // cause.
        int err = errno;
        // flock does not need a writable descriptor on a local file system, so a lock file that
        // exists but may not be written can still be locked.
        if (fd < 0 && (err == EACCES || err == EROFS || err == EPERM))
            fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (err == EACCES || err == EROFS || err == EPERM) {
                // The folder cannot be written, so no copy of the game can write the store there
                // either; reading it without the lock is safe.
                log().info(
                    fmt::format("progress store {}: cannot create the lock file ({}); reading "
                                "the store without it",
                                path_.string(), std::strerror(err)));
                return true;
            }
            result = fail(StoreOpenError::CannotOpen,
                          fmt::format("progress store {}: cannot open the lock file {}: {}",
                                      path_.string(), lockPath.string(), std::strerror(err)));
            return false;
        }
        // The lock belongs to the open descriptor: it lasts until ~KeyValueStore closes lockFd_,
        // and the kernel releases it if the process dies.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            err = errno;
            if (err == EWOULDBLOCK) {
                ::close(fd);
                fd = -1;
                result =
                    fail(StoreOpenError::InUse,
                         fmt::format("progress store {} is in use by another running copy of the "
                                     "game; close it first",
                                     path_.string()));
                return false;
            }
            log().info(
                fmt::format("progress store {}: the file system does not lock files ({}); relying "
                            "on SQLite's own lock",
                            path_.string(), std::strerror(err)));
        }
        return true;
    }

    // Leftovers of a run that stopped in the middle of a repair.
    void tidyUp() {
        // This has to run after lock(); otherwise it could delete the working files of a repair
        // that another copy is making.
        std::error_code ec;
        for (const char* s : {".salvage", ".salvage-wal", ".salvage-shm", ".salvage-journal"})
            fs::remove(withSuffix(path_, s), ec);
        if (!pathExists(path_) && pathExists(wal())) {
            // Never let SQLite replay a WAL onto a database it does not belong to.
            fs::path kept = freeSideName(path_, ".orphan-wal-");
            std::error_code moved;
            fs::rename(wal(), kept, moved);
            // The -shm file is only an index over the WAL that SQLite can rebuild, so it is
            // deleted, not kept.
            fs::remove(withSuffix(path_, "-shm"), ec);
            if (!moved)
                log().error(
                    fmt::format("progress store {} was missing but its WAL journal was there; "
                                "kept the journal as {} and started without it",
                                path_.string(), kept.string()));
        }
        // The stray WAL had to be moved away first. With the rebuilt file put in place beside it,
        // SQLite could apply the damaged store's journal to the repaired one.
        fs::path rebuild = withSuffix(path_, ".rebuild");
        if (!pathExists(rebuild)) return;
        if (pathExists(path_)) {
            // A repair that stopped before the damaged file was moved: it will run again.
            for (const char* s : {"", "-wal", "-shm"}) fs::remove(withSuffix(rebuild, s), ec);
            return;
        }
        // The damaged file was already moved aside; the repaired copy is complete.
        if (pathExists(withSuffix(rebuild, "-wal")))
            fs::rename(withSuffix(rebuild, "-wal"), wal(), ec);
        fs::rename(rebuild, path_, ec);
        if (!ec) {
            syncFolder(path_.parent_path());
            log().info(
                fmt::format("progress store {}: finished a repair that an earlier run did not "
                            "complete",
                            path_.string()));
        }
    }

    // The order of the steps matters. The folder must exist before the lock file can be created,
    // the lock comes before tidyUp and recover move or delete files, and keepDamagedWal has to
    // read the journal before connectStore lets SQLite work on it.
    StoreOpenResult run() {
        path_ = options_.path.empty() ? defaultStorePath() : options_.path;
        if (path_.empty())
            return fail(
                StoreOpenError::CannotOpen,
                "progress store: no home folder to keep it in (HOME is not set) and no path given");
        std::error_code ec;
        // Made absolute so that a reconnect in ensureConnection finds the same file even if the
        // working directory has changed since.
        fs::path abs = fs::absolute(path_, ec);
        if (!ec) path_ = abs.lexically_normal();
        std::string error;
        if (!makeFolders(path_.parent_path(), error))
            return fail(StoreOpenError::CannotOpen,
                        fmt::format("progress store {}: {}", path_.string(), error));

        store_.reset(new KeyValueStore());
        store_->path_ = path_;
        store_->vfs_ = options_.vfs;
        store_->busyTimeoutMs_ = options_.busyTimeoutMs;
        StoreOpenResult result;
        // The descriptor goes straight into the store, so each return after this point releases
        // the lock when the store is destroyed.
        if (!lock(store_->lockFd_, result)) return result;
        tidyUp();

        keepDamagedWal();
        // Both flags are taken before connecting, because connecting can create the file. wasEmpty
        // only picks the log text, while `existed` also decides whether a failed connection is
        // worth a read-only attempt.
        bool existed = pathExists(path_);
        bool wasEmpty = existed && fs::file_size(path_, ec) == 0 && !ec && !pathExists(wal());
        Connection c = connectStore(path_.string(), options_.vfs, options_.busyTimeoutMs);
        switch (c.status) {
            case ConnectStatus::Ok:
                return adopt(std::move(c), existed, wasEmpty);
            case ConnectStatus::Newer:
                return fail(StoreOpenError::NewerFormat,
                            fmt::format("progress store {} was {}; leaving it untouched",
                                        path_.string(), c.message));
            case ConnectStatus::Busy:
                return fail(
                    StoreOpenError::InUse,
                    fmt::format("progress store {} is locked by another program ({}); close it "
                                "first",
                                path_.string(), c.message));
            case ConnectStatus::Damaged:
            case ConnectStatus::Foreign:
                // Neither status is enough to replace a file: recoverOurs looks at the bytes
                // itself before anything is moved.
                return recoverOurs(c.message);
            case ConnectStatus::Failed:
                break;
        }
        if (!existed)
            return fail(
                StoreOpenError::CannotOpen,
                fmt::format("progress store {} cannot be created: {}", path_.string(), c.message));
        // The file is there but cannot be opened for writing: read what it holds.
        Connection ro = connectReadOnly(path_.string(), options_.vfs);
        switch (ro.status) {
            case ConnectStatus::Ok:
                return adoptReadOnly(std::move(ro), c.message);
            case ConnectStatus::Damaged:
            case ConnectStatus::Foreign:
                return recoverOurs(ro.message);
            case ConnectStatus::Newer:
                return fail(StoreOpenError::NewerFormat,
                            fmt::format("progress store {} was {}; leaving it untouched",
                                        path_.string(), ro.message));
            // Busy and Failed both end here, and the message carries the reason from each of the
            // two attempts.
            default:
                return fail(StoreOpenError::CannotOpen,
                            fmt::format("progress store {} cannot be opened: {}; nor read: {}",
                                        path_.string(), c.message, ro.message));
        }
    }

  private:
    fs::path wal() const { return withSuffix(path_, "-wal"); }

    // SQLite applies a WAL up to its first damaged frame and ignores every save after it, and
    // the next checkpoint then wipes them. When whole saves sit past such a break, keep a copy of
    // the journal aside (synced, before SQLite touches it) and say so.
    void keepDamagedWal() {
        // Both files are needed for this check; a WAL without a database was already handled in
        // tidyUp.
        if (!pathExists(path_) || !pathExists(wal())) return;
        std::string bytes = store_detail::readWholeFile(wal());
        WalCheck check = checkWal(bytes);
        if (check.lostCommits == 0) return;
        fs::path kept = freeSideName(path_, ".damaged-wal-");
        std::string problem = writeSynced(kept, bytes);
        if (problem.empty()) syncFolder(path_.parent_path());
        // A failed copy does not stop the opening; the empty path in the report says that none was
        // kept.
        store_->report_.walKeptAside = problem.empty() ? kept : fs::path();
        // With 1 lost commit and an exact count this reads "1 later save in it cannot be applied
        // and is left out"; with 3 and an inexact count, "at least 3 later saves in it cannot be
        // applied and are left out".
        log().error(fmt::format(
            "progress store {}: its WAL journal is damaged at frame {}; {}{} later save{} in it "
            "cannot be applied and {} left out; {}",
            path_.string(), check.brokenAt, check.exact ? "" : "at least ", check.lostCommits,
            check.lostCommits == 1 ? "" : "s", check.lostCommits == 1 ? "is" : "are",
            problem.empty() ? "kept a copy of the journal as " + kept.string()
                            : "could not keep a copy of the journal: " + problem));
    }

    // A file that cannot be read as a store is repaired only when it was one of ours; anything
    // else (a text file, another program's database) is refused and left as it is.
    StoreOpenResult recoverOurs(const std::string& why) {
        std::string bytes = store_detail::readWholeFile(path_);
        // Either sign is enough. The WAL is searched as well because a table created shortly
        // before a crash may exist only there, not yet copied into the main file.
        bool ours = looksLikeStore(bytes) ||
                    (pathExists(wal()) &&
                     store_detail::readWholeFile(wal()).find(kTableSql) != std::string::npos);
        if (!ours)
            return fail(StoreOpenError::NotAStore,
                        fmt::format("{} is not a progress store of this game ({}); it was left "
                                    "as it is: give --store another file, or move this one away",
                                    path_.string(), why));
        return recover(why);
    }

    bool load(sqlite3* db, std::string& error, bool& damaged) {
        // Cleared first because recover loads again after a first load may have failed halfway;
        // rows of the damaged file must not mix with those of the repaired one.
        store_->values_.clear();
        LoadOutcome out = loadRows(db, [&](std::string&& k, StoreEntry&& v) {
            store_->values_.insert_or_assign(std::move(k), std::move(v));
        });
        if (!out.ok) {
            error = out.message;
            // Only these two codes speak of the file's content. Any other failure, such as a lock
            // or a read error, must not lead to the file being replaced.
            damaged = primary(out.code) == SQLITE_CORRUPT || primary(out.code) == SQLITE_NOTADB;
            return false;
        }
        if (out.skipped > 0)
            log().info(
                fmt::format("progress store {}: {} entries of a kind this build does not know were "
                            "left as they are",
                            path_.string(), out.skipped));
        return true;
    }

    // Reads the rows of an opened file into the store; a damaged file goes to the repair. The
    // result is set when the open ends here (repaired or failed).
    std::optional<StoreOpenResult> loadOrRecover(Connection& c) {
        std::string error;
        bool damaged = false;
        // Success returns nullopt, which tells the caller to go on with the connection it still
        // holds.
        if (load(c.db.get(), error, damaged)) return std::nullopt;
        if (damaged) {
            // Close without the checkpoint: the damaged file is kept exactly as found.
            sqlite3_db_config(c.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            c.db.reset();
            return recover(error);
        }
        return fail(StoreOpenError::CannotOpen,
                    fmt::format("progress store {} cannot be read: {}", path_.string(), error));
    }

    StoreOpenResult adopt(Connection c, bool existed, bool wasEmpty) {
        if (auto ended = loadOrRecover(c)) return std::move(*ended);
        // Ownership passes from the Connection to the raw db_, which dropConnection closes.
        store_->db_ = c.db.release();
        // db_ is already set, so this call only prepares the statements and does not connect a
        // second time.
        if (!store_->ensureConnection())
            return fail(
                StoreOpenError::CannotOpen,
                fmt::format("progress store {}: cannot prepare its statements", path_.string()));
        store_->report_.created = c.created;
        if (wasEmpty)
            log().info(fmt::format("progress store {} was an empty file; started a new store in it",
                                   path_.string()));
        else if (!existed)
            log().info(fmt::format("progress store {}: created a new store", path_.string()));
        return done();
    }

    StoreOpenResult adoptReadOnly(Connection c, const std::string& why) {
        // The connection serves only this load and closes when `c` goes out of scope; from then on
        // the entries live in values_.
        if (auto ended = loadOrRecover(c)) return std::move(*ended);
        store_->report_.readOnly = true;
        log().error(
            fmt::format("progress store {} cannot be written ({}); loaded its {} entries, and "
                        "changes made in this run are kept in memory only",
                        path_.string(), why, store_->values_.size()));
        return done();
    }

    StoreOpenResult done() {
        StoreOpenResult r;
        r.store = std::move(store_);
        return r;
    }

    // The file is damaged or is not a store. Rescue its entries into a new file built beside
    // it, then move the damaged file (and its WAL) aside and put the new one in its place. The
    // damaged file is only ever renamed, never written: when anything fails, it stays as it was.
    StoreOpenResult recover(const std::string& why) {
        std::error_code ec;
        // The store must not hold the file open while it is salvaged and renamed.
        store_->dropConnection();
        // tidyUp knows the ".salvage" names too, so whatever a stopped run leaves there is removed
        // at the next start.
        Salvage rescued = salvage(path_, wal(), withSuffix(path_, ".salvage"));

        fs::path rebuild = withSuffix(path_, ".rebuild");
        // buildStore has to start without a file: it uses plain inserts, and rows of an earlier
        // attempt would clash or mix with the new ones.
        for (const char* s : {"", "-wal", "-shm"}) fs::remove(withSuffix(rebuild, s), ec);
        // The new store is complete and closed before the damaged one is touched, so a failure up
        // to here changes nothing.
        std::string buildError = buildStore(rebuild, rescued.rows);
        // Use this only while the damaged file has its own name, or has been given it back,
        // because it deletes the rebuilt copy and reports the file as left in place.
        auto giveUp = [&](const std::string& what) {
            for (const char* s : {"", "-wal", "-shm"}) fs::remove(withSuffix(rebuild, s), ec);
            return fail(
                StoreOpenError::Unrecoverable,
                fmt::format("progress store {} is damaged ({}) and could not be repaired: {}; the "
                            "file was left as it is",
                            path_.string(), why, what));
        };
        if (!buildError.empty()) return giveUp("cannot write a repaired copy: " + buildError);

        fs::path aside = freeSideName(path_, ".corrupt-");
        fs::path asideWal = withSuffix(aside, "-wal");
        // An empty WAL holds nothing (opening the file to check it can leave one behind).
        if (pathExists(wal()) && fs::file_size(wal(), ec) == 0 && !ec) fs::remove(wal(), ec);
        bool hadWal = pathExists(wal());
        // The database first: should the game stop between the two moves, the next start finds
        // the WAL alone and keeps it aside instead of replaying it onto the repaired store.
        if (std::rename(path_.c_str(), aside.c_str()) != 0)
            return giveUp(fmt::format("cannot move it aside: {}", std::strerror(errno)));
        // If the journal cannot follow, the database gets its old name back, because the two
        // belong together and the journal may hold saves the database lacks. The error is saved
        // first, as the second rename can overwrite errno.
        if (hadWal && std::rename(wal().c_str(), asideWal.c_str()) != 0) {
            int err = errno;
            std::rename(aside.c_str(), path_.c_str());
            return giveUp(fmt::format("cannot move its WAL aside: {}", std::strerror(err)));
        }
        fs::remove(withSuffix(path_, "-shm"), ec);
        // From here giveUp no longer fits, since the damaged file has already moved. The rebuilt
        // copy is left where it is, and tidyUp puts it in place at the next start.
        if (std::rename(rebuild.c_str(), path_.c_str()) != 0) {
            int err = errno;
            syncFolder(path_.parent_path());
            return fail(
                StoreOpenError::Unrecoverable,
                fmt::format("progress store {} is damaged ({}); it was moved aside to {} but the "
                            "repaired copy {} could not take its place: {}",
                            path_.string(), why, aside.string(), rebuild.string(),
                            std::strerror(err)));
        }
        syncFolder(path_.parent_path());

        // The repaired file is opened and loaded like any other store, so values_ reflects what is
        // really on disk and not just the salvaged rows.
        Connection c = connectStore(path_.string(), options_.vfs, options_.busyTimeoutMs);
        std::string error;
        bool damaged = false;
        // load runs only when the status is Ok, so it is not given the handle of a failed
        // connection.
        if (c.status != ConnectStatus::Ok || !load(c.db.get(), error, damaged))
            return fail(
                StoreOpenError::Unrecoverable,
                fmt::format("progress store {} was damaged ({}) and moved aside to {}, but the "
                            "repaired store does not open: {}",
                            path_.string(), why, aside.string(), c.message + error));
        store_->db_ = c.db.release();
        if (!store_->ensureConnection())
            return fail(
                StoreOpenError::CannotOpen,
                fmt::format("progress store {}: cannot prepare its statements", path_.string()));
        store_->report_.recovered = true;
        store_->report_.movedAside = aside;
        store_->report_.carriedOver = store_->values_.size();
        log().error(
            fmt::format("progress store {} was damaged ({}); moved it aside to {}{}, carried {} "
                        "entries into a new store ({}) and started the game with it",
                        path_.string(), why, aside.string(), hadWal ? " (with its -wal)" : "",
                        store_->values_.size(), rescued.how));
        return done();
    }

    // Writes a complete new store holding `rows` at `file`, closed and synced.
    std::string buildStore(const fs::path& file, const Rows& rows) {
        Connection c = connectStore(file.string(), options_.vfs, options_.busyTimeoutMs);
        if (c.status != ConnectStatus::Ok) return c.message;
        sqlite3* db = c.db.get();
        sqlite3_stmt* raw = nullptr;
        // A failed prepare leaves `rc` set, which skips the BEGIN, the loop and the COMMIT and
        // goes straight to the error text.
        int rc = sqlite3_prepare_v2(db, "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3)", -1,
                                    &raw, nullptr);
        StmtPtr insert(raw);
        // One transaction holds all rows, which avoids a commit per row and leaves no partial set
        // behind if a row fails.
        if (rc == SQLITE_OK) rc = exec(db, "BEGIN IMMEDIATE");
        for (auto it = rows.begin(); rc == SQLITE_OK && it != rows.end(); ++it) {
            bindBytes(insert.get(), 1, it->first);
            if (const auto* i = std::get_if<int32_t>(&it->second)) {
                sqlite3_bind_int(insert.get(), 2, kTypeInt);
                sqlite3_bind_int(insert.get(), 3, *i);
            } else if (const auto* f = std::get_if<float>(&it->second)) {
                sqlite3_bind_int(insert.get(), 2, kTypeFloat);
                // The float's bits are stored as an integer, so NaN and -0.0 come back exactly;
                // 1.0f is stored as 1065353216. writeRow encodes values the same way, and the two
                // must stay in step.
                sqlite3_bind_int(insert.get(), 3, std::bit_cast<int32_t>(*f));
            } else {
                sqlite3_bind_int(insert.get(), 2, kTypeText);
                bindBytes(insert.get(), 3, std::get<std::string>(it->second));
            }
            rc = sqlite3_step(insert.get());
            // A finished INSERT reports SQLITE_DONE, which is mapped to SQLITE_OK because the loop
            // condition and the COMMIT test look for that.
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
            sqlite3_reset(insert.get());
        }
        if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
        // The text is taken while the connection is still open, since it comes from `db`.
        std::string error = rc == SQLITE_OK ? "" : describe(db, rc);
        // sqlite3_close refuses with SQLITE_BUSY while a statement is still open, so the insert
        // has to go first.
        insert.reset();
        if (rc != SQLITE_OK) return error;
        // Closing checkpoints the WAL into the file and removes it.
        sqlite3* closing = c.db.release();
        // sqlite3_close_v2 would put off an incomplete close without reporting it. The strict call
        // shows the problem, and v2 then only disposes of the handle.
        rc = sqlite3_close(closing);
        if (rc != SQLITE_OK) {
            sqlite3_close_v2(closing);
            return "closing the repaired copy failed";
        }
        // recover renames just the main file into place, so rows still sitting in a -wal would be
        // left behind.
        if (pathExists(withSuffix(file, "-wal"))) return "the repaired copy kept a WAL journal";
        return {};
    }

    KeyValueStoreOptions options_;
    fs::path path_;
    std::unique_ptr<KeyValueStore> store_;
};

}  // namespace store_detail

StoreOpenResult KeyValueStore::open(const KeyValueStoreOptions& options) {
    return Opener(options).run();
}

KeyValueStore::~KeyValueStore() {
    if (!pending_.empty()) {
        if (saveUnsaved() > 0)
            log().error(fmt::format("progress store {}: {} could not be saved and {} lost",
                                    path_.string(), changeCount(pending_.size()),
                                    pending_.size() == 1 ? "is" : "are"));
    }
    // The database closes before the lock is released, so another copy cannot take the lock while
    // SQLite is still finishing its WAL.
    dropConnection();
    if (lockFd_ >= 0) ::close(lockFd_);
}

// Returns how many changes are still waiting: 0 after a successful commit, which clears pending_,
// and the unchanged count after a failed one.
size_t KeyValueStore::saveUnsaved() {
    if (!pending_.empty() && persistent()) commit(nullptr);
    return pending_.size();
}

// The pointer leads into values_, so a later set of the same key changes what it points at.
const StoreEntry* KeyValueStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// An entry of another type gives `def` too, without conversion: getInt on a stored 2.0f returns
// `def`. getFloat and getString follow the same rule.
int32_t KeyValueStore::getInt(std::string_view key, int32_t def) const {
    const StoreEntry* e = find(key);
    const auto* v = e ? std::get_if<int32_t>(e) : nullptr;
    return v ? *v : def;
}

float KeyValueStore::getFloat(std::string_view key, float def) const {
    const StoreEntry* e = find(key);
    const auto* v = e ? std::get_if<float>(e) : nullptr;
    return v ? *v : def;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view def) const {
    const StoreEntry* e = find(key);
    const auto* v = e ? std::get_if<std::string>(e) : nullptr;
    return v ? *v : std::string(def);
}

// The type is not considered, so this can be true for a key whose getInt still returns the
// default.
bool KeyValueStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void KeyValueStore::forEach(
    const std::function<void(std::string_view, const StoreEntry&)>& f) const {
    for (const auto& [k, v] : values_) f(k, v);
}

void KeyValueStore::setInt(std::string_view key, int32_t value) {
    set(key, StoreEntry{value});
}
void KeyValueStore::setFloat(std::string_view key, float value) {
    set(key, StoreEntry{value});
}
void KeyValueStore::setString(std::string_view key, std::string_view value) {
    set(key, StoreEntry{std::string(value)});
}

// Memory is changed before the save is tried and keeps the new value if saving fails, so getters
// always see the latest set.
void KeyValueStore::set(std::string_view key, StoreEntry value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // An unchanged value costs no transaction. If its earlier save failed, the key is still in
        // pending_ and goes out with the next real change.
        if (sameBits(it->second, value)) return;
        it->second = std::move(value);
    } else {
        it = values_.emplace(std::string(key), std::move(value)).first;
    }
    if (!persistent()) return;
    // With nothing waiting, one key is written alone and joins pending_ only on failure. Otherwise
    // it must join first, because commit(nullptr) writes just the keys in pending_. If saving "a"
    // fails, setting "b" makes the set {a, b}, and one transaction writes both.
    if (pending_.empty()) {
        if (!commit(&it->first)) pending_.insert(it->first);
    } else {
        pending_.insert(it->first);
        commit(nullptr);
    }
}

bool KeyValueStore::ensureConnection() {
    // db_ is null after dropConnection, so this is where saving resumes after an error.
    if (!db_) {
        Connection c = connectStore(path_.string(), vfs_, busyTimeoutMs_);
        if (c.status != ConnectStatus::Ok) {
            noteFailure(c.message);
            return false;
        }
        db_ = c.db.release();
    }
    // upsert is prepared last, so its presence means the other three are there too.
    if (stmts_->upsert) return true;
    auto prepare = [&](const char* sql, StmtPtr& out) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        out.reset(raw);
        return rc == SQLITE_OK;
    };
    // The upsert replaces type and value together, so a key that changes from int to text keeps a
    // single row with a matching type.
    bool ok = prepare("BEGIN IMMEDIATE", stmts_->begin) && prepare("COMMIT", stmts_->commit) &&
              prepare("ROLLBACK", stmts_->rollback) &&
              prepare(
                  "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO UPDATE "
                  "SET type = excluded.type, value = excluded.value",
                  stmts_->upsert);
    if (!ok) {
        // The error is read before dropConnection closes the handle it comes from.
        noteFailure(describe(db_, sqlite3_extended_errcode(db_)));
        dropConnection();
    }
    return ok;
}

// Statements are released before the connection they were prepared on. The null db_ makes the next
// ensureConnection start afresh, and calling this without a connection does no harm.
void KeyValueStore::dropConnection() {
    *stmts_ = Statements{};
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool KeyValueStore::writeRow(const std::string& key, const StoreEntry& value) {
    sqlite3_stmt* s = stmts_->upsert.get();
    bindBytes(s, 1, key);
    if (const auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(s, 2, kTypeInt);
        sqlite3_bind_int(s, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(s, 2, kTypeFloat);
        sqlite3_bind_int(s, 3, std::bit_cast<int32_t>(*f));
    } else {
        sqlite3_bind_int(s, 2, kTypeText);
        bindBytes(s, 3, std::get<std::string>(value));
    }
    int rc = sqlite3_step(s);
    // The reset runs after a failure as well, since the statement must be ready for the next row
    // or a later attempt; clearing the bindings keeps none of this row's values in it.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
}

// Writes one key when `onlyKey` is given, else each key in pending_, in a single transaction. True
// means the COMMIT itself succeeded; on false pending_ is left as it was.
bool KeyValueStore::commit(const std::string* onlyKey) {
    if (!ensureConnection()) return false;
    auto stepDone = [](sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    // BEGIN IMMEDIATE takes the write lock at once, so another writer shows up here and not
    // halfway through the rows.
    bool ok = stepDone(stmts_->begin.get());
    if (ok) {
        if (onlyKey) {
            ok = writeRow(*onlyKey, values_.find(*onlyKey)->second);
        } else {
            for (const auto& k : pending_) {
                // The lookup is not checked because set stores a key in values_ before it adds it
                // to pending_. It also fetches the current value, so a key changed twice while
                // waiting is written once, with the latest one.
                ok = writeRow(k, values_.find(k)->second);
                if (!ok) break;
            }
        }
    }
    if (ok) ok = stepDone(stmts_->commit.get());
    if (!ok) {
        // Resetting the failed statement keeps its error code, so this still describes the
        // failure. It has to be read before the rollback replaces it.
        int rc = sqlite3_extended_errcode(db_);
        std::string why = describe(db_, rc);
        // On some errors, such as a full disk, SQLite may roll back by itself. Autocommit is then
        // on again and a ROLLBACK would fail.
        if (!sqlite3_get_autocommit(db_)) stepDone(stmts_->rollback.get());
        noteFailure(why);
        // After an I/O error, start the next attempt on a fresh connection.
        if (primary(rc) != SQLITE_FULL && primary(rc) != SQLITE_BUSY) dropConnection();
        return false;
    }
    ++commits_;
    // Not empty only when this commit wrote the waiting keys, because set commits a single key
    // only while none is waiting; clearing the whole set is therefore correct.
    if (!pending_.empty()) {
        log().info(fmt::format("progress store {}: saved {} that {} waiting", path_.string(),
                               changeCount(pending_.size()),
                               pending_.size() == 1 ? "was" : "were"));
        pending_.clear();
    }
    // A success re-arms the message, so a later series of failures is logged again.
    failureLogged_ = false;
    return true;
}

// Logs only the first failure of a series; otherwise each change made while the disk is full would
// add the same line.
void KeyValueStore::noteFailure(std::string_view what) {
    if (failureLogged_) return;
    failureLogged_ = true;
    log().error(
        fmt::format("progress store {}: could not save ({}); the change is kept in memory and "
                    "saving is tried again with the next change",
                    path_.string(), what));
}

}  // namespace tr
