#pragma once
// A SQLite VFS for tests that wraps the default one and makes the k-th write or sync fail
// (that one only, or that one and every one after it) with SQLITE_FULL or an I/O error, the
// way a full disk or a failing device would. Open a store through it with
// KeyValueStoreOptions::vfs = FaultVfs::kName.

namespace tr::testing {

enum class FaultMode { Once, FromThenOn };

class FaultVfs {
  public:
    static constexpr const char* kName = "tr_fault";

    // Registers the VFS (once; it never becomes the default).
    static void install();
    // From now on, count writes and syncs; the k-th (1-based) fails with `code`
    // (SQLITE_FULL or SQLITE_IOERR), and with FromThenOn every later one too.
    static void arm(int k, FaultMode mode, int code);
    // Stops failing; the count keeps running.
    static void disarm();
    // Writes and syncs seen since the last arm() or resetCount().
    static int operations();
    static int failuresInjected();
    static void resetCount();
};

}  // namespace tr::testing
