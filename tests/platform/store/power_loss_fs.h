#pragma once
// A model of a power cut, for the store's durability tests. Only what was synced survives one:
// a file's content as of its last fsync, and a folder's entries (names, renames, deletions) as
// of the folder's last fsync. Everything else - writes still in the kernel's page cache, a
// rename nobody synced - is gone, where a kill -9 would have kept it.
//
// Two parts watch one folder:
//  - a SQLite VFS over the default one (installed as SQLite's default while a test uses it)
//    that records every write and truncate per file, and can make writes fail with
//    SQLITE_FULL like a full disk;
//  - fsync() and fdatasync() of this process, interposed, which turn a file's recorded writes
//    into its synced content, or take the folder's entries as synced. They catch SQLite's syncs
//    (its files and its folder syncs) and the store's own folder syncs alike.
// The power goes at a chosen sync: that sync and everything after it never reach the disk.
// restart() then puts the folder into the state the disk would show.

#include <filesystem>

namespace tr::testing {

class PowerLoss {
  public:
    // Makes the VFS SQLite's default; uninstall() gives the default back.
    static void install();
    static void uninstall();

    // Starts watching `dir`: what is in it now counts as on the disk. The power is on.
    static void arm(const std::filesystem::path& dir);
    // The power goes at the n-th sync (1-based, files and folders) counted from arm();
    // 0: not before cutNow().
    static void cutAtSync(long n);
    static void cutNow();
    static bool on();
    // Syncs seen since arm(): all of them, and those of files, that reached the disk.
    static long syncs();
    static long fileSyncs();
    // Syncs of the file now at `path` that reached the disk (of the main file: checkpoints).
    static long syncsOf(const std::filesystem::path& path);
    // While true, every write through the VFS fails with SQLITE_FULL and changes nothing.
    static void setDiskFull(bool full);
    // After the cut: rewrites the folder as the disk holds it and stops watching.
    static void restart();
};

}  // namespace tr::testing
