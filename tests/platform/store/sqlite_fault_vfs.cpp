/*
 * Wraps SQLite's default VFS so that a chosen write or sync returns an error while the rest go on
 * to the real file. xOpen sets up a FaultFile around the real file, and SQLite then reaches it
 * through kMethods, whose xWrite and xSync first ask shouldFail(). Writes and syncs of every open
 * file share one counter in g_state; reads and truncates aren't counted. install() has to run
 * before a database is opened under kName, and arm() starts the count afresh.
 */
#include "platform/store/sqlite_fault_vfs.h"

#include <sqlite3.h>

#include <cstring>

#include "platform/store/passthrough_vfs.h"

namespace tr::testing {

namespace {

struct State {
    int failAt = 0;  // 0: not armed
    FaultMode mode = FaultMode::Once;
    int code = SQLITE_IOERR;
    int count = 0;
    int injected = 0;
};
State g_state;

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

// base has to stay first: SQLite only knows the sqlite3_file at the start, and realOf() casts that
// pointer back to the whole struct.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f)->real;
}

// True when this write or sync is to fail.
bool shouldFail() {
    // Counts even when nothing is armed, so a plain run tells how many operations there are to
    // fail. With failAt 3, Once fails call 3 alone and FromThenOn fails 3, 4, 5 and so on.
    ++g_state.count;
    if (g_state.failAt == 0) return false;
    bool fail = g_state.count == g_state.failAt ||
                (g_state.mode == FaultMode::FromThenOn && g_state.count > g_state.failAt);
    if (fail) ++g_state.injected;
    return fail;
}

int xClose(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xRead(r, buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    // The real file isn't touched by a failing write, so no part of it lands.
    if (shouldFail()) return g_state.code == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    sqlite3_file* r = realOf(f);
    return r->pMethods->xWrite(r, buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xTruncate(r, size);
}
int xSync(sqlite3_file* f, int flags) {
    if (shouldFail()) return g_state.code == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_FSYNC;
    sqlite3_file* r = realOf(f);
    return r->pMethods->xSync(r, flags);
}
using passthrough::xCheckReservedLock;
using passthrough::xDeviceCharacteristics;
using passthrough::xFileControl;
using passthrough::xFileSize;
using passthrough::xLock;
using passthrough::xSectorSize;
using passthrough::xShmBarrier;
using passthrough::xShmLock;
using passthrough::xShmMap;
using passthrough::xShmUnmap;
using passthrough::xUnlock;

int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xFetch(r, off, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xUnfetch(r, off, p);
}

const sqlite3_io_methods kMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* ff = reinterpret_cast<FaultFile*>(f);
    // The real file's state sits right behind the FaultFile, in the space szOsFile asks for in
    // install().
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    std::memset(ff->real, 0, static_cast<size_t>(g_real->szOsFile));
    int rc = g_real->xOpen(g_real, name, ff->real, flags, outFlags);
    // SQLite calls xClose even after a failed open if pMethods is set, so this mirrors the real
    // file's pointer.
    ff->base.pMethods = ff->real->pMethods ? &kMethods : nullptr;
    return rc;
}

}  // namespace

void FaultVfs::install() {
    if (g_real) return;
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = *g_real;
    g_vfs.zName = kName;
    g_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
    g_vfs.pNext = nullptr;
    g_vfs.xOpen = xOpen;
    sqlite3_vfs_register(&g_vfs, 0);
}

void FaultVfs::arm(int k, FaultMode mode, int code) {
    g_state.failAt = k;
    g_state.mode = mode;
    g_state.code = code;
    g_state.count = 0;
    g_state.injected = 0;
}

void FaultVfs::disarm() {
    g_state.failAt = 0;
}
int FaultVfs::operations() {
    return g_state.count;
}
int FaultVfs::failuresInjected() {
    return g_state.injected;
}
void FaultVfs::resetCount() {
    g_state.count = 0;
    g_state.injected = 0;
}

}  // namespace tr::testing
