#pragma once
// Small helpers shared by the key-value store tests: a temporary folder, raw file access and
// an independent look at a store file through plain SQLite.

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/store/key_value_store.h"
#include "platform/store/store_file.h"

namespace tr::testing {

namespace fs = std::filesystem;

class TempDir {
  public:
    // In the system's temporary folder, or under `base` (e.g. a memory file system).
    explicit TempDir(const fs::path& base = fs::temp_directory_path()) {
        std::string pattern = (base / "tr-store-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(std::string_view name) const { return path_ / name; }

  private:
    fs::path path_;
};

inline std::string readBytes(const fs::path& p) {
    return tr::store_detail::readWholeFile(p);
}

inline void writeBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool fileExists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// Files in `dir` whose names contain `needle` (".corrupt-", ".orphan-wal-", ...).
inline std::vector<fs::path> filesNamed(const fs::path& dir, std::string_view needle) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().find(needle) != std::string::npos) out.push_back(e.path());
    return out;
}

// SQLite's quick check of a closed store file, or the error that stopped it.
inline std::string quickCheck(const fs::path& db) {
    sqlite3* raw = nullptr;
    std::string answer;
    if (sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(raw, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        else
            answer = sqlite3_errmsg(raw);
        sqlite3_finalize(s);
    } else {
        answer = raw ? sqlite3_errmsg(raw) : "cannot open";
    }
    sqlite3_close(raw);
    return answer;
}

// The keys the durability tests write numbered sets over.
constexpr uint64_t kSeqKeys = 12;

inline std::string seqKey(uint64_t seq) {
    return fmt::format("key{}", seq % kSeqKeys);
}

// Set number `seq` writes a value that names it: an int, a float or a text (some long enough to
// need overflow pages), by key.
inline void writeSeq(KeyValueStore& s, uint64_t seq) {
    const std::string key = seqKey(seq);
    switch (seq % kSeqKeys % 3) {
        case 0:
            s.setInt(key, static_cast<int32_t>(seq));
            break;
        case 1:
            s.setFloat(key, static_cast<float>(seq));
            break;
        default:
            s.setString(key, fmt::format("seq {} ", seq) + std::string(seq * 37 % 3000, 'x'));
    }
}

}  // namespace tr::testing
