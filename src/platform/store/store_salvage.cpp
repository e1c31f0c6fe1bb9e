/*
 * Recovers the rows of a damaged store from its database file and WAL by two routes. One writes
 * the bytes to a scratch path and lets SQLite query that copy; the other parses raw b-tree pages,
 * which reaches rows past the point where SQLite gives up. The salvage function asks SQLite first
 * and returns at once if the scan finishes; otherwise it layers the partial results by key, each
 * later layer replacing earlier values. The raw route builds a PageImage from main-file pages and
 * committed WAL frames, then keeps only payloads that decode as a key, type, value record. Apart
 * from this, checkWal measures how far a WAL applies and how many commits lie beyond a break.
 */
#include "platform/store/store_salvage.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/store/store_file.h"

namespace tr::store_detail {

namespace fs = std::filesystem;

namespace {

// ---- raw page reading -------------------------------------------------------------------

uint32_t be16(const uint8_t* p) {
    return (uint32_t{p[0]} << 8) | p[1];
}
uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint32_t le32(const uint8_t* p) {
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

// The size comes from a header that may be damaged and is used as a loop step, where zero would
// never end. 4096 passes; 4095 fails the single-bit test.
bool validPageSize(uint32_t ps) {
    return ps >= 512 && ps <= 65536 && std::has_single_bit(ps);
}

// SQLite's variable-length integer: 1 to 9 bytes, big-endian 7-bit groups.
bool readVarint(const uint8_t* p, const uint8_t* end, uint64_t& value, size_t& length) {
    // Bytes 0x81 0x00 give 1, then (1 << 7) | 0 = 128 with length 2. On false, value may be half
    // built and length is not set, so callers use both only on true.
    value = 0;
    for (size_t i = 0; i < 9; ++i) {
        if (p + i >= end) return false;
        uint8_t b = p[i];
        // The ninth byte has no continuation flag and gives all 8 bits: 8 * 7 + 8 = 64.
        if (i == 8) {
            value = (value << 8) | b;
            length = 9;
            return true;
        }
        value = (value << 7) | (b & 0x7f);
        if (!(b & 0x80)) {
            length = i + 1;
            return true;
        }
    }
    return false;
}

// Size of a record field of the given serial type; nullopt for the reserved types.
std::optional<size_t> fieldSize(uint64_t serial) {
    static constexpr size_t kIntSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (serial <= 9) return kIntSizes[serial];
    if (serial < 12) return std::nullopt;
    // Even serials are blobs and odd ones text, and each pair shares a length: 16 and 17 both mean
    // 2 bytes.
    return static_cast<size_t>((serial - 12) / 2);
}

// Leaves out 0 (NULL) and 7 (floating point): fieldSize knows their sizes, but they hold no
// integer.
bool isIntSerial(uint64_t serial) {
    return (serial >= 1 && serial <= 6) || serial == 8 || serial == 9;
}

int64_t readInt(uint64_t serial, const uint8_t* p) {
    // Serials 8 and 9 carry their value in the serial and take no body bytes, so they return
    // before p[0] is read; p may already be at the payload's end.
    if (serial == 8) return 0;
    if (serial == 9) return 1;
    size_t n = *fieldSize(serial);
    // Starting from all ones for a negative number extends the sign: the two bytes 0xff 0xfe end
    // as -2, not 65534.
    uint64_t v = (p[0] & 0x80) ? ~uint64_t{0} : 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
    return static_cast<int64_t>(v);
}

// A record (key, type, value) with exactly the store's shape, or nullopt.
std::optional<std::pair<std::string, StoreEntry>> decodeRecord(std::string_view payload) {
    const auto* p = reinterpret_cast<const uint8_t*>(payload.data());
    const uint8_t* end = p + payload.size();
    uint64_t headerSize = 0;
    size_t len = 0;
    if (!readVarint(p, end, headerSize, len) || headerSize < len || headerSize > payload.size())
        return std::nullopt;
    uint64_t serial[3];
    size_t count = 0;
    size_t bodySize = 0;
    // Record 04 10 01 01 61 62 01 05 traced: the header is 4 bytes including its own length, the
    // serials are 16, 1 and 1, so bodySize is 2 + 1 + 1 and the total is 8. It decodes to key
    // "ab", type 1, value 5.
    for (const uint8_t* q = p + len; q < p + headerSize;) {
        uint64_t s = 0;
        size_t n = 0;
        if (count == 3 || !readVarint(q, p + headerSize, s, n)) return std::nullopt;
        auto size = fieldSize(s);
        if (!size) return std::nullopt;
        serial[count++] = s;
        bodySize += *size;
        q += n;
    }
    // An exact match of the total is what filters out stray bytes: a fourth column, a missing one
    // or trailing data rejects the record.
    if (count != 3 || headerSize + bodySize != payload.size()) return std::nullopt;
    const uint8_t* body = p + headerSize;
    if (serial[0] < 12) return std::nullopt;
    size_t keySize = *fieldSize(serial[0]);
    std::string key(reinterpret_cast<const char*>(body), keySize);
    body += keySize;
    if (!isIntSerial(serial[1])) return std::nullopt;
    int64_t type = readInt(serial[1], body);
    body += *fieldSize(serial[1]);
    if (type == kTypeInt || type == kTypeFloat) {
        if (!isIntSerial(serial[2])) return std::nullopt;
        int64_t v = readInt(serial[2], body);
        // Both numeric types are stored as a signed 32-bit integer, so a wider value cannot be a
        // row the store wrote. For a float the integer is its bit pattern: 1065353216 (0x3f800000)
        // becomes 1.0.
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        auto i = static_cast<int32_t>(v);
        if (type == kTypeInt) return std::pair{std::move(key), StoreEntry{i}};
        return std::pair{std::move(key), StoreEntry{std::bit_cast<float>(i)}};
    }
    if (type == kTypeText && serial[2] >= 12)
        return std::pair{std::move(key), StoreEntry{std::string(reinterpret_cast<const char*>(body),
                                                                *fieldSize(serial[2]))}};
    return std::nullopt;
}

// The WAL's running checksum over `n` bytes (a multiple of 8), in the byte order its magic names.
void checksum(bool bigEndian, const uint8_t* p, size_t n, uint32_t& s1, uint32_t& s2) {
    // The second sum uses the first one already updated, so the two lines cannot be swapped. From
    // 0, 0 the words 1, 2 give s1 = 1, s2 = 3. The sums are passed in and out so that one call can
    // continue another.
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint32_t x0 = bigEndian ? be32(p + i) : le32(p + i);
        uint32_t x1 = bigEndian ? be32(p + i + 4) : le32(p + i + 4);
        s1 += x0 + s2;
        s2 += x1 + s1;
    }
}

// The pages of a file as SQLite would see them: the main file's whole pages, replaced by the
// latest committed WAL frame of the same page number.
class PageImage {
  public:
    // Holds pointers into both buffers and copies no page, so the bytes behind db and wal must
    // outlive the image.
    PageImage(std::string_view db, std::string_view wal, uint32_t pageSize) : pageSize_(pageSize) {
        const auto* d = reinterpret_cast<const uint8_t*>(db.data());
        for (size_t off = 0; off + pageSize <= db.size(); off += pageSize)
            pages_.push_back(d + off);
        if (!wal.empty()) readWal(wal);
    }
    uint32_t pageSize() const { return pageSize_; }
    uint32_t count() const { return static_cast<uint32_t>(pages_.size()); }
    const uint8_t* page(uint32_t pgno) const {
        return pgno >= 1 && pgno <= pages_.size() ? pages_[pgno - 1] : nullptr;
    }

  private:
    void readWal(std::string_view wal) {
        const auto* w = reinterpret_cast<const uint8_t*>(wal.data());
        if (wal.size() < 32) return;
        uint32_t magic = be32(w);
        if (magic != 0x377f0682 && magic != 0x377f0683) return;
        bool bigEndian = magic & 1;
        // A WAL with another page size cannot supply pages for this image, so the main file's
        // pages stand alone.
        if (be32(w + 8) != pageSize_) return;
        uint32_t s1 = 0, s2 = 0;
        checksum(bigEndian, w, 24, s1, s2);
        if (s1 != be32(w + 24) || s2 != be32(w + 28)) return;
        uint32_t salt1 = be32(w + 16), salt2 = be32(w + 20);
        // Frames wait here until their commit frame arrives. Those still waiting when the loop
        // ends belong to an unfinished transaction and are dropped.
        std::vector<std::pair<uint32_t, const uint8_t*>> uncommitted;
        size_t frameSize = 24 + size_t{pageSize_};
        for (size_t off = 32; off + frameSize <= wal.size(); off += frameSize) {
            const uint8_t* f = w + off;
            if (be32(f + 8) != salt1 || be32(f + 12) != salt2) break;
            // The sums run on from the header through every frame, covering the first 8 bytes of
            // the frame header and the page but not the salts. One bad frame therefore ends the
            // replay, as no later sum could match.
            checksum(bigEndian, f, 8, s1, s2);
            checksum(bigEndian, f + 24, pageSize_, s1, s2);
            if (s1 != be32(f + 16) || s2 != be32(f + 20)) break;
            uint32_t pgno = be32(f);
            // The page number decides how far pages_ grows below, so it is capped before a commit
            // can use it.
            if (pgno == 0 || pgno > (1u << 24)) break;
            uncommitted.emplace_back(pgno, f + 24);
            uint32_t dbSize = be32(f + 4);
            if (dbSize != 0) {  // a commit frame: its transaction counts
                for (auto [n, data] : uncommitted) {
                    // Pages between the old end and n that no frame has supplied stay null; page()
                    // returns null for them and readers must skip them.
                    if (n > pages_.size()) pages_.resize(n, nullptr);
                    pages_[n - 1] = data;
                }
                uncommitted.clear();
                // A commit records the database size in pages, so a transaction that shrank the
                // file also removes the old pages past its end.
                if (dbSize < pages_.size()) pages_.resize(dbSize);
            }
        }
    }

    uint32_t pageSize_;
    std::vector<const uint8_t*> pages_;
};

// The payload of one b-tree cell, following its overflow chain; nullopt when it does not fit.
std::optional<std::string> cellPayload(const PageImage& image, const uint8_t* page, size_t cell,
                                       uint32_t usable) {
    const uint8_t* end = page + usable;
    uint64_t size = 0;
    size_t len = 0;
    if (!readVarint(page + cell, end, size, len)) return std::nullopt;
    // Caps the payload at 64 MiB, so that a damaged length does not set off a huge read along the
    // overflow chain.
    if (size > (1u << 26)) return std::nullopt;
    // How much of an index cell's payload stays on the page.
    uint64_t maxLocal = (uint64_t{usable} - 12) * 64 / 255 - 23;
    uint64_t minLocal = (uint64_t{usable} - 12) * 32 / 255 - 23;
    uint64_t local = size;
    // With usable = 4096, maxLocal is 1002 and minLocal 489. A payload of 5000 gives k = 489 +
    // 4511 % 4092 = 908, so 908 bytes stay here and 4092 fill one overflow page. A payload of 2000
    // gives k = 2000, above the maximum, so only 489 stay.
    if (size > maxLocal) {
        uint64_t k = minLocal + (size - minLocal) % (usable - 4);
        local = k <= maxLocal ? k : minLocal;
    }
    size_t start = cell + len;
    if (start + local > usable) return std::nullopt;
    std::string out(reinterpret_cast<const char*>(page + start), local);
    if (local == size) return out;
    if (start + local + 4 > usable) return std::nullopt;
    uint32_t next = be32(page + start + local);
    uint32_t hops = 0;
    while (out.size() < size) {
        const uint8_t* ov = image.page(next);
        // A chain that ends early reaches page 0, which page() answers with null. More hops than
        // there are pages means the chain loops.
        if (!ov || ++hops > image.count()) return std::nullopt;
        size_t take = std::min<uint64_t>(usable - 4, size - out.size());
        out.append(reinterpret_cast<const char*>(ov + 4), take);
        next = be32(ov);
    }
    return out;
}

void scanImage(const PageImage& image, uint32_t usable, Rows& rows) {
    // Pages are visited by number, not through the tree, so a damaged parent does not hide its
    // children. Page 1 is passed over because it holds the schema.
    for (uint32_t pgno = 2; pgno <= image.count(); ++pgno) {
        const uint8_t* page = image.page(pgno);
        if (!page) continue;
        uint8_t type = page[0];
        // A WITHOUT ROWID table is kept as an index b-tree, whose inner pages hold rows of their
        // own, so both kinds are read.
        if (type != 0x0a && type != 0x02) continue;  // index b-tree leaf or inner page
        size_t header = type == 0x02 ? 12 : 8;
        uint32_t cells = be16(page + 3);
        size_t pointers = header + 2 * size_t{cells};
        if (pointers > usable) continue;
        for (uint32_t i = 0; i < cells; ++i) {
            size_t cell = be16(page + header + 2 * i);
            // An offset inside the page header or pointer array cannot be a cell: on a leaf with
            // 10 cells, anything below 8 + 20 = 28 is refused. Only that cell is skipped, and the
            // rest of the page is still tried.
            if (cell < pointers || cell >= usable) continue;
            if (type == 0x02) cell += 4;  // left child pointer
            auto payload = cellPayload(image, page, cell, usable);
            if (!payload) continue;
            auto row = decodeRecord(*payload);
            // For a key found twice, emplace keeps the first one met, from the lower page number
            // or the earlier cell.
            if (row) rows.emplace(std::move(row->first), std::move(row->second));
        }
    }
}

// ---- reading through SQLite -------------------------------------------------------------

struct SqlRead {
    Rows rows;
    bool complete = false;
    bool foreign = false;  // the schema could be read and has no store table
    bool opened = false;
};

bool writeFile(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test brings out errors from bytes that were still buffered.
    return static_cast<bool>(out.flush());
}

void removeScratch(const fs::path& scratch) {
    std::error_code ec;
    // The side files go too, because SQLite would take a leftover "-wal" as part of the next copy
    // written to this path. Errors are ignored, since a file is often simply not there.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(scratch.string() + suffix, ec);
}

// Collects rows in key order (forwards, or backwards from the end); stops at the first error.
bool scanTable(sqlite3* db, const char* sql, Rows& rows, bool& noTable) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StmtPtr s(raw);
    if (rc != SQLITE_OK) {
        std::string msg = sqlite3_errmsg(db);
        // Only these messages mean that the schema was readable but is not the store's. Other
        // prepare errors, such as corruption, leave noTable as it was.
        noTable = msg.find("no such table") != std::string::npos ||
                  msg.find("no such column") != std::string::npos;
        return false;
    }
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        auto row = decodeRow(s.get());
        // Rows read before an error stay in the map, so a false return can still come with useful
        // rows.
        if (row) rows.insert_or_assign(std::move(row->first), std::move(row->second));
    }
    return rc == SQLITE_DONE;
}

SqlRead readWithSqlite(std::string_view dbBytes, std::string_view walBytes,
                       const fs::path& scratch) {
    SqlRead out;
    // Clears remains of an earlier run first, as salvage may call this twice with the same scratch
    // path.
    removeScratch(scratch);
    if (!writeFile(scratch, dbBytes) ||
        (!walBytes.empty() && !writeFile(scratch.string() + "-wal", walBytes))) {
        removeScratch(scratch);
        return out;
    }
    {
        // The inner block closes the connection before removeScratch deletes the files it has
        // open.
        Connection c = connectPlain(scratch.string());
        if (c.db) {
            out.opened = true;
            bool noTable = false;
            out.complete = scanTable(c.db.get(), "SELECT key, type, value FROM kv ORDER BY key",
                                     out.rows, noTable);
            // A damaged page stops the forward scan, so a second one comes from the other end.
            // With damage around "m", the first gives keys up to about "l" and the second those
            // from "z" back to about "n"; keys met twice are just written again.
            if (!out.complete && !noTable)
                scanTable(c.db.get(), "SELECT key, type, value FROM kv ORDER BY key DESC", out.rows,
                          noTable);
            out.foreign = noTable;
        }
    }
    removeScratch(scratch);
    return out;
}

void overlay(Rows& base, Rows&& top) {
    for (auto& [k, v] : top) base.insert_or_assign(k, std::move(v));
}

}  // namespace

// Example with six one-frame commits where the page bytes of frame 3 are damaged: appliedFrames is
// 2 and brokenAt 3. Frames 4 to 6 still check against the sums stored before them and count as 3
// lost commits, and frame 3's own commit mark makes it 4.
WalCheck checkWal(std::string_view wal) {
    WalCheck out;
    const auto* w = reinterpret_cast<const uint8_t*>(wal.data());
    if (wal.size() < 32) return out;
    uint32_t magic = be32(w);
    uint32_t pageSize = be32(w + 8);
    if ((magic != 0x377f0682 && magic != 0x377f0683) || !validPageSize(pageSize)) return out;
    bool bigEndian = magic & 1;
    uint32_t s1 = 0, s2 = 0;
    checksum(bigEndian, w, 24, s1, s2);
    const bool headerSound = s1 == be32(w + 24) && s2 == be32(w + 28);
    const uint32_t salt1 = be32(w + 16), salt2 = be32(w + 20);
    const size_t frameSize = 24 + size_t{pageSize};
    // Each frame is checked on its own, against the checksum stored in the one before it, so
    // frames past a damaged one can still be told apart from leftovers of an older generation
    // of the WAL (those carry other salts).
    const uint8_t* previous = w + 24;
    bool chainUnbroken = headerSound;
    bool broken = false;
    bool brokenFrameCommits = false;
    for (size_t off = 32, index = 1; off + frameSize <= wal.size(); off += frameSize, ++index) {
        const uint8_t* f = w + off;
        const bool current = be32(f + 8) == salt1 && be32(f + 12) == salt2;
        uint32_t c1 = be32(previous), c2 = be32(previous + 4);
        checksum(bigEndian, f, 8, c1, c2);
        checksum(bigEndian, f + 24, pageSize, c1, c2);
        const bool intact = current && be32(f) != 0 && c1 == be32(f + 16) && c2 == be32(f + 20);
        const bool commits = be32(f + 4) != 0;
        // Must run before the continue below, so that the next frame starts from this one's stored
        // sums even when this frame is damaged.
        previous = f + 16;
        if (chainUnbroken && intact) {
            // Moves only on commit frames: with intact frames 1 to 3 and a commit on 2, the result
            // is 2, because frame 3 never took effect.
            if (commits) out.appliedFrames = static_cast<uint32_t>(index);
            continue;
        }
        if (!broken) {
            // Leftovers of an older generation end the WAL as much as damage does; either way
            // only whole frames of this generation that come later count as lost.
            broken = true;
            chainUnbroken = false;
            out.brokenAt = static_cast<uint32_t>(index);
            brokenFrameCommits = current && commits;
            // With its header unreadable, neither its own commit mark nor the next frame's
            // checksum can be read: the count is then a lower bound.
            out.exact = current;
            if (!intact) continue;
        }
        if (intact && commits) ++out.lostCommits;
    }
    // Without a later commit that is whole, the break is the torn end of a save that was cut off.
    if (out.lostCommits > 0 && brokenFrameCommits) ++out.lostCommits;
    if (out.lostCommits == 0) out.brokenAt = 0;
    return out;
}

Rows scanPages(std::string_view dbBytes, std::string_view walBytes) {
    const auto* d = reinterpret_cast<const uint8_t*>(dbBytes.data());
    uint32_t pageSize = 0;
    uint32_t reserved = 0;
    // The compared 16 bytes include the literal's closing zero, which is part of the file's
    // signature.
    if (dbBytes.size() >= 100 && std::memcmp(d, "SQLite format 3", 16) == 0) {
        uint32_t ps = be16(d + 16);
        // 65536 does not fit the 16-bit field, so the format stores it as 1.
        if (ps == 1) ps = 65536;
        if (validPageSize(ps)) {
            pageSize = ps;
            reserved = d[20];
        }
    }
    // The WAL header has its own copy of the page size, which still serves when the start of the
    // main file is lost.
    if (pageSize == 0 && walBytes.size() >= 32) {
        uint32_t ps = be32(reinterpret_cast<const uint8_t*>(walBytes.data()) + 8);
        if (validPageSize(ps)) pageSize = ps;
    }
    if (reserved >= pageSize / 2) reserved = 0;
    if (pageSize != 0) {
        Rows rows;
        PageImage image(dbBytes, walBytes, pageSize);
        scanImage(image, pageSize - reserved, rows);
        return rows;
    }
    // The header is gone: try every page size, SQLite's default first, keep the best haul.
    Rows best;
    for (uint32_t ps : {4096u, 1024u, 2048u, 8192u, 16384u, 32768u, 65536u, 512u}) {
        Rows rows;
        PageImage image(dbBytes, walBytes, ps);
        scanImage(image, ps, rows);
        // A wrong size puts page starts in the wrong places and yields few or no valid records, so
        // the row count picks the size. A tie keeps the size tried earlier.
        if (rows.size() > best.size()) best = std::move(rows);
    }
    return best;
}

Salvage salvage(const fs::path& db, const fs::path& wal, const fs::path& scratch) {
    Salvage out;
    std::string dbBytes = readWholeFile(db);
    std::error_code ec;
    std::string walBytes = fs::exists(wal, ec) ? readWholeFile(wal) : std::string();
    bool hasWal = !walBytes.empty();

    SqlRead current = readWithSqlite(dbBytes, walBytes, scratch);
    if (current.complete) {
        out.rows = std::move(current.rows);
        out.complete = true;
        out.how = "every entry could be read";
        return out;
    }
    // The table being absent once the WAL is applied is taken to mean that the WAL's pages come
    // from some other database, so everything below then works from the main file alone.
    bool walForeign = hasWal && current.foreign;
    if (!hasWal || walForeign) {
        // Without a WAL the first read already was the main file alone, so its result is reused.
        SqlRead mainOnly = hasWal ? readWithSqlite(dbBytes, {}, scratch) : std::move(current);
        out.rows = scanPages(dbBytes, {});
        overlay(out.rows, std::move(mainOnly.rows));
        out.how = walForeign
                      ? "its WAL belongs to another database and was left out; entries read from "
                        "the main file"
                      : "entries read from the pages that are still intact";
    } else {
        SqlRead mainOnly = readWithSqlite(dbBytes, {}, scratch);
        // The layers go from oldest state to newest. If the main file has a key as 1 and a
        // committed WAL frame has it as 2, the page scan replaces the 1; rows SQLite read with the
        // WAL applied go on last and win over both.
        out.rows = std::move(mainOnly.rows);
        overlay(out.rows, scanPages(dbBytes, walBytes));
        overlay(out.rows, std::move(current.rows));
        out.how = "entries read from the pages of the file and its WAL that are still intact";
    }
    return out;
}

}  // namespace tr::store_detail
