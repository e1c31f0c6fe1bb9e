/*
 * Simulates a power cut for one folder. Files are still written for real, while g_model records
 * which bytes and folder entries a sync has made durable: xWrite and xTruncate queue changes, and
 * the fsync() and fdatasync() defined here apply them through modelSync(). restart() then rebuilds
 * the folder from the durable part alone. install() and arm() must come before the files are
 * opened, and a new arm() is needed after each restart(). The model is shared without a lock, so
 * use it from one thread at a time.
 */
#include "platform/store/power_loss_fs.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/store/passthrough_vfs.h"
#include "platform/store/store_file.h"

namespace tr::testing {

namespace fs = std::filesystem;

namespace {

// One file's life on the disk: what its last sync made durable, and the writes since.
struct Inode {
    struct Op {
        bool truncate = false;
        sqlite3_int64 offset = 0;  // the new size, for a truncate
        std::string bytes;
    };
    std::string durable;
    std::vector<Op> pending;
    long syncs = 0;
    bool viaVfs = false;  // its writes are recorded; otherwise a sync reads the file itself

    // Replays the changes in the order they were made, since a later write may cover an earlier
    // one or follow a truncate.
    void applyPending() {
        for (const Op& op : pending) {
            auto at = static_cast<size_t>(op.offset);
            if (op.truncate) {
                durable.resize(at);
                continue;
            }
            // A write past the end leaves a gap of zeros, as on a real disk: 4 bytes at offset 6
            // of a 3-byte file make it 10 long, with bytes 3 to 5 zero.
            if (durable.size() < at + op.bytes.size()) durable.resize(at + op.bytes.size(), '\0');
            durable.replace(at, op.bytes.size(), op.bytes);
        }
        pending.clear();
    }
};
using InodePtr = std::shared_ptr<Inode>;

struct Model {
    bool armed = false;
    // False once the power is cut. Calls still succeed after that, but nothing more becomes
    // durable.
    bool on = true;
    bool diskFull = false;
    fs::path dir;
    dev_t dirDev = 0;
    ino_t dirIno = 0;
    // The number of the sync, counted from 1 since arm(), at which the power goes; 0 means no cut
    // is planned.
    long cutAt = 0;
    // Counts folder syncs and the one that is cut as well; fileSyncs counts only file syncs that
    // took effect.
    long syncs = 0;
    long fileSyncs = 0;
    // Keyed by inode because a rename keeps it. Both maps share the Inode objects, so a later file
    // sync also shows under the name the folder already holds.
    std::map<ino_t, InodePtr> live;              // the files of the folder by inode
    std::map<std::string, InodePtr> durableDir;  // the folder's entries as last synced
};
Model g_model;

bool inWatchedDir(const char* path) {
    if (!g_model.armed || !path) return false;
    // Compares the path as text, so files must be opened with the same spelling of the folder as
    // arm() was given. Files in subfolders don't match.
    return fs::path(path).parent_path() == g_model.dir;
}

InodePtr inodeOf(ino_t ino) {
    auto& slot = g_model.live[ino];
    if (!slot) slot = std::make_shared<Inode>();  // never synced: empty on the disk
    return slot;
}

// The folder's entries as they are now become the durable ones.
void syncDir() {
    // Starting from nothing makes deletions and renames durable too, not only new files.
    g_model.durableDir.clear();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(g_model.dir, ec)) {
        struct stat st {};
        if (::lstat(e.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        g_model.durableDir[e.path().filename().string()] = inodeOf(st.st_ino);
    }
}

void syncFile(int fd, const struct stat& st) {
    InodePtr inode = inodeOf(st.st_ino);
    ++inode->syncs;
    if (inode->viaVfs) {
        inode->applyPending();
    } else {
        std::string bytes(static_cast<size_t>(st.st_size), '\0');
        // Files written without the VFS have no recorded writes, so the sync takes a copy of the
        // whole file. pread() leaves the caller's file position alone; a failed read counts as
        // empty.
        ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
        bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
        inode->durable = std::move(bytes);
    }
    ++g_model.fileSyncs;
}

bool fdInWatchedDir(int fd, const struct stat& st) {
    // A folder is recognised by device and inode. A file descriptor carries no name, so for files
    // the path comes from its /proc/self/fd link, which ties this to Linux.
    if (S_ISDIR(st.st_mode)) return st.st_dev == g_model.dirDev && st.st_ino == g_model.dirIno;
    if (!S_ISREG(st.st_mode)) return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    std::error_code ec;
    fs::path target = fs::read_symlink(link, ec);
    return !ec && target.parent_path() == g_model.dir;
}

using SyncFn = int (*)(int);

// Returns true when the call was handled by the model (and must not reach the real disk).
bool modelSync(int fd) {
    if (!g_model.armed) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !fdInWatchedDir(fd, st)) return false;
    // With the power off, a sync still reports success but saves nothing, so the program runs on
    // unaware.
    if (!g_model.on) return true;
    ++g_model.syncs;
    // With cutAt = 3, syncs 1 and 2 take effect and the third is already lost, although its caller
    // is told it worked.
    if (g_model.cutAt != 0 && g_model.syncs >= g_model.cutAt) {
        g_model.on = false;
        return true;
    }
    if (S_ISDIR(st.st_mode))
        syncDir();
    else
        syncFile(fd, st);
    return true;
}

// ---- the VFS ------------------------------------------------------------------------------

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

struct PowerFile {
    // `base` and `real` sit exactly as in ShimFile, which is what lets the shared passthrough
    // calls work on this struct.
    sqlite3_file base;
    sqlite3_file* real;
    InodePtr inode;  // null when the file is not in the watched folder
};

PowerFile* pf(sqlite3_file* f) {
    return reinterpret_cast<PowerFile*>(f);
}
sqlite3_file* realOf(sqlite3_file* f) {
    return pf(f)->real;
}

int xClose(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    // SQLite hands out and frees this memory as raw bytes, so the pointer built in xOpen has to be
    // destroyed by hand.
    pf(f)->inode.~InodePtr();
    return rc;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xRead(r, buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    PowerFile* p = pf(f);
    // Refused before the real file is touched, so file and model both keep their old content.
    if (p->inode && g_model.diskFull && g_model.on) return SQLITE_FULL;
    sqlite3_file* r = realOf(f);
    int rc = r->pMethods->xWrite(r, buf, n, off);
    // Only writes that succeeded while the power was on are recorded. Later ones still reach the
    // real file, so SQLite reads back what it wrote until restart() discards it.
    if (rc == SQLITE_OK && p->inode && g_model.on)
        p->inode->pending.push_back(
            {false, off, std::string(static_cast<const char*>(buf), static_cast<size_t>(n))});
    return rc;
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    PowerFile* p = pf(f);
    sqlite3_file* r = realOf(f);
    int rc = r->pMethods->xTruncate(r, size);
    if (rc == SQLITE_OK && p->inode && g_model.on) p->inode->pending.push_back({true, size, {}});
    return rc;
}
int xSync(sqlite3_file* f, int flags) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xSync(r, flags);  // reaches fsync()/fdatasync() below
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

// No memory-mapped reads: every byte SQLite reads comes through xRead.
const sqlite3_io_methods kMethods = {
    2,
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
    nullptr,
    nullptr,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* p = reinterpret_cast<PowerFile*>(f);
    // The real file lives in the same block, right behind this struct; install() asks SQLite for
    // the extra room.
    p->real = reinterpret_cast<sqlite3_file*>(p + 1);
    std::memset(p->real, 0, static_cast<size_t>(g_real->szOsFile));
    new (&p->inode) InodePtr();
    struct stat before {};
    const bool watched = inWatchedDir(name);
    // Has to be asked before the real open, which may create the file.
    const bool existed = watched && ::stat(name, &before) == 0;
    int rc = g_real->xOpen(g_real, name, p->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Mirroring the real
    // file's state makes the close happen exactly when the real file needs it.
    p->base.pMethods = p->real->pMethods ? &kMethods : nullptr;
    struct stat st {};
    if (rc == SQLITE_OK && watched && ::stat(name, &st) == 0) {
        auto& slot = g_model.live[st.st_ino];
        // A file new since arm() (or a new one on a reused inode number): nothing synced yet.
        if (!slot || !existed) slot = std::make_shared<Inode>();
        slot->viaVfs = true;
        p->inode = slot;
    }
    return rc;
}

}  // namespace

void PowerLoss::install() {
    if (!g_real) {
        // Looked up once, before the shim becomes the default; a later lookup would find the shim
        // itself, and xOpen would call itself without end.
        g_real = sqlite3_vfs_find(nullptr);
        g_vfs = *g_real;
        // Version 2 leaves out the system-call methods that came with version 3, which are cleared
        // below.
        g_vfs.iVersion = 2;
        g_vfs.zName = "tr_power";
        g_vfs.szOsFile = static_cast<int>(sizeof(PowerFile)) + g_real->szOsFile;
        g_vfs.pNext = nullptr;
        g_vfs.xOpen = xOpen;
        g_vfs.xSetSystemCall = nullptr;
        g_vfs.xGetSystemCall = nullptr;
        g_vfs.xNextSystemCall = nullptr;
    }
    sqlite3_vfs_register(&g_vfs, 1);
}

void PowerLoss::uninstall() {
    // Only changes the default back. The shim stays registered, so files opened through it can
    // still be closed.
    if (g_real) sqlite3_vfs_register(g_real, 1);
}

void PowerLoss::arm(const fs::path& dir) {
    g_model = Model{};
    g_model.dir = dir;
    struct stat st {};
    ::stat(dir.c_str(), &st);
    g_model.dirDev = st.st_dev;
    g_model.dirIno = st.st_ino;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        struct stat fst {};
        if (::lstat(e.path().c_str(), &fst) != 0 || !S_ISREG(fst.st_mode)) continue;
        auto inode = std::make_shared<Inode>();
        // Whatever is in the folder at this point counts as already safely on the disk.
        inode->durable = tr::store_detail::readWholeFile(e.path());
        g_model.live[fst.st_ino] = inode;
        g_model.durableDir[e.path().filename().string()] = inode;
    }
    g_model.armed = true;
}

void PowerLoss::cutAtSync(long n) {
    g_model.cutAt = n;
}
void PowerLoss::cutNow() {
    g_model.on = false;
}
bool PowerLoss::on() {
    return g_model.on;
}
long PowerLoss::syncs() {
    return g_model.syncs;
}
long PowerLoss::fileSyncs() {
    return g_model.fileSyncs;
}
long PowerLoss::syncsOf(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    // Looks the file up by its present inode, so the count follows it through a rename. A missing
    // or unknown file gives 0.
    auto it = g_model.live.find(st.st_ino);
    return it == g_model.live.end() ? 0 : it->second->syncs;
}
void PowerLoss::setDiskFull(bool full) {
    g_model.diskFull = full;
}

void PowerLoss::restart() {
    g_model.on = false;
    g_model.armed = false;
    std::error_code ec;
    std::vector<fs::path> now;
    // The names are gathered first because removing entries while walking a folder makes it
    // unspecified which ones the walk still visits.
    for (const auto& e : fs::directory_iterator(g_model.dir, ec)) now.push_back(e.path());
    for (const auto& p : now) fs::remove_all(p, ec);
    // Writes still pending are left out and so are lost. A file whose folder entry was synced but
    // whose content never was comes back empty; one synced without its folder entry doesn't come
    // back at all.
    for (const auto& [name, inode] : g_model.durableDir) {
        std::ofstream out(g_model.dir / name, std::ios::binary | std::ios::trunc);
        out.write(inode->durable.data(), static_cast<std::streamsize>(inode->durable.size()));
    }
    g_model = Model{};
}

}  // namespace tr::testing

// The process's own fsync() and fdatasync(): inside the watched folder they feed the model (and
// skip the real disk, which the model replaces); everywhere else they pass through.
extern "C" int fsync(int fd) {
    if (tr::testing::modelSync(fd)) return 0;
    // RTLD_NEXT finds the definition after this one, the C library's. Calling fsync() by name
    // would land here again.
    static auto real = reinterpret_cast<tr::testing::SyncFn>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    if (tr::testing::modelSync(fd)) return 0;
    static auto real = reinterpret_cast<tr::testing::SyncFn>(dlsym(RTLD_NEXT, "fdatasync"));
    return real(fd);
}
