#pragma once
// The persistent key-value store: the player's progress and the small flags the game keeps
// between runs. String keys, each holding an int32, a float32 or a text. Reads come from an
// in-memory copy; every set that changes something is committed to disk (SQLite, WAL journal,
// full sync) before it returns. One running copy of the game owns a store file at a time.
//
// Keys and texts are byte strings: any bytes, NUL bytes and invalid UTF-8 included, round-trip.
// Nothing ever deletes a key or clears the store.
//
// Used from the main loop only; not thread-safe.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "platform/store/store_entry.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tr {

namespace store_detail {
class Opener;
}

// Where the store file lives when no setting or command-line option says otherwise:
// $XDG_DATA_HOME/tallowreach/progress.db when XDG_DATA_HOME is an absolute path, else
// ~/.local/share/tallowreach/progress.db. Empty when no home folder can be found.
std::filesystem::path defaultStorePath();

struct KeyValueStoreOptions {
    // The store file; empty means defaultStorePath(). Missing folders are created.
    std::filesystem::path path;
    // Name of a registered SQLite VFS to go through; empty means SQLite's default one.
    std::string vfs;
    // How long open() waits for another program (a backup tool, the sqlite3 shell) that holds
    // the file's lock before giving up.
    int busyTimeoutMs = 2000;
};

enum class StoreOpenError {
    None,
    InUse,          // another running copy of the game (or another program) holds the store
    CannotOpen,     // the file or its folder cannot be created or read at all
    NewerFormat,    // written by a newer build of the game; left untouched
    Unrecoverable,  // damaged, and the repair could not be completed; the file is untouched
    NotAStore,      // the file is something else (a text file, another program's database)
};

// What open() found and did, for the log and for the app's own messages.
struct StoreOpenReport {
    bool created = false;              // no store existed; a new one was made
    bool recovered = false;            // the file was damaged and was replaced by a repaired store
    bool readOnly = false;             // the file can be read but not written; sets stay in memory
    std::filesystem::path movedAside;  // where the damaged file was kept (recovered only)
    size_t carriedOver = 0;            // entries carried into the repaired store
    // A copy of a WAL journal that held saves SQLite could not apply (a damaged frame), kept
    // before the store went on without them; empty when there was none.
    std::filesystem::path walKeptAside;
};

class KeyValueStore;

struct StoreOpenResult {
    std::unique_ptr<KeyValueStore> store;  // null when the open failed
    StoreOpenError error = StoreOpenError::None;
    std::string message;  // one line saying what went wrong (empty on success)
    explicit operator bool() const { return store != nullptr; }
};

class KeyValueStore {
  public:
    // Opens (or creates) the store file. Never throws; on failure the result carries the reason,
    // which has also been written to the log.
    static StoreOpenResult open(const KeyValueStoreOptions& options = {});
    // A store that lives in this process only (nothing is ever written to disk).
    static std::unique_ptr<KeyValueStore> openInMemory();

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    // Makes a last attempt to save unsaved changes, then closes the file and releases it.
    ~KeyValueStore();

    // Reads give `def` when the key is absent or holds a value of another type.
    int32_t getInt(std::string_view key, int32_t def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;
    bool hasKey(std::string_view key) const;
    // The stored value, or null when the key is absent.
    const StoreEntry* find(std::string_view key) const;

    // Sets take effect at once. A set that changes nothing (same type, same bits) writes
    // nothing. When a commit fails, the value stays in memory for this run, is counted as
    // unsaved, and is written again with the next commit.
    void setInt(std::string_view key, int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    // Keys whose latest value is not on disk yet.
    size_t unsavedCount() const { return pending_.size(); }
    // Tries once more to save what is unsaved (a program about to end calls it); returns how
    // many changes are still not on disk.
    size_t saveUnsaved();
    size_t size() const { return values_.size(); }
    // Calls f(key, value) for every entry, in no particular order.
    void forEach(const std::function<void(std::string_view, const StoreEntry&)>& f) const;

    // False for an in-memory store.
    bool persistent() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    const StoreOpenReport& openReport() const { return report_; }
    // Transactions this store has committed since it was opened.
    uint64_t commitCount() const { return commits_; }

  private:
    friend class store_detail::Opener;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Map = std::unordered_map<std::string, StoreEntry, KeyHash, std::equal_to<>>;
    using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;
    struct Statements;

    KeyValueStore();
    void set(std::string_view key, StoreEntry value);
    bool commit(const std::string* onlyKey);
    bool writeRow(const std::string& key, const StoreEntry& value);
    bool ensureConnection();
    void dropConnection();
    void noteFailure(std::string_view what);

    std::filesystem::path path_;
    std::string vfs_;
    int busyTimeoutMs_ = 0;
    int lockFd_ = -1;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> stmts_;
    Map values_;
    KeySet pending_;
    bool failureLogged_ = false;
    uint64_t commits_ = 0;
    StoreOpenReport report_;
};

}  // namespace tr
