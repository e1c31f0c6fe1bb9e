#pragma once
// Getting entries back out of a damaged store file. Private to the store.
//
// Two readers, best first:
//  - SQLite itself, on scratch copies of the file (with its WAL, then without): it gives the
//    current value of every entry its b-tree still reaches, scanning forwards and backwards so
//    one bad page costs only the entries on that page;
//  - a page reader that walks the raw pages of the file (and the committed frames of its WAL)
//    and decodes every cell that has the shape of a store row, for when the header, the
//    schema or the tree's inner pages are gone.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/store/store_entry.h"

namespace tr::store_detail {

using Rows = std::map<std::string, StoreEntry>;

struct Salvage {
    Rows rows;
    bool complete = false;  // SQLite read the whole table: nothing was lost
    std::string how;        // which readers gave the rows, for the log
};

// Reads what can still be read from `db` and `wal` (the WAL may be absent). The two files are
// only read; SQLite works on copies at `scratch` and `scratch`-wal, removed afterwards.
Salvage salvage(const std::filesystem::path& db, const std::filesystem::path& wal,
                const std::filesystem::path& scratch);

// What a look at a WAL journal found: SQLite applies its frames up to the first one that does not
// check out and ignores the rest, so one damaged frame silently drops every later save.
struct WalCheck {
    uint32_t appliedFrames = 0;  // frames SQLite applies (up to the last commit before any break)
    uint32_t brokenAt = 0;       // 1-based frame where the chain breaks, when saves are lost
    size_t lostCommits = 0;      // whole saves written after the break, which SQLite will ignore
    bool exact = true;           // false: the broken frame's header is gone, there may be more
};
WalCheck checkWal(std::string_view walBytes);

// The page reader on its own: every row-shaped cell in the pages of `dbBytes`, overlaid by
// the committed frames of `walBytes` (empty for none). Where one key turns up on several
// pages, the first one read wins.
Rows scanPages(std::string_view dbBytes, std::string_view walBytes);

}  // namespace tr::store_detail
