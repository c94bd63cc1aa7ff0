#include "support/fault_vfs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {
namespace {

struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    sqlite3_io_methods methods[4]{}; // by the real file's method version
    bool armed = false;
    FaultVfs::Fault fault = FaultVfs::Fault::Kill;
    long target = 0;
    long count = 0;
    bool fired = false;
};
State g;

struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// Counts one operation; true when it is to fail (a full disk from the nth
// write on; an I/O error at the nth operation only). A kill never returns.
bool reached(bool isWrite) {
    if (!g.armed) return false;
    if (g.fault == FaultVfs::Fault::DiskFull && !isWrite) return false;
    if (++g.count < g.target) return false;
    if (g.fault == FaultVfs::Fault::Kill) _exit(FaultVfs::kKilledStatus);
    if (g.fault == FaultVfs::Fault::IoError && g.count != g.target) return false;
    g.fired = true;
    return true;
}

bool ioError() { return g.fault == FaultVfs::Fault::IoError; }

int xClose(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), p, n, o); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    sqlite3_file* r = realOf(f);
    if (reached(true)) {
        if (ioError()) return SQLITE_IOERR_WRITE;
        sqlite3_int64 size = 0;
        r->pMethods->xFileSize(r, &size);
        // The write at N always fails; later ones only when they grow a file.
        if (g.count == g.target || o + n > size) return SQLITE_FULL;
    }
    return r->pMethods->xWrite(r, p, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (reached(false)) return SQLITE_IOERR_TRUNCATE;
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
// A killed process loses nothing the machine already has, so a sync only
// matters on power loss, which this layer does not play: syncs are counted
// (a kill may fall on one) but not made, which keeps the tests quick.
int xSync(sqlite3_file*, int) {
    return reached(false) ? SQLITE_IOERR_FSYNC : SQLITE_OK;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int xLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int xUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return realOf(f)->pMethods->xFetch(realOf(f), o, n, p); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), o, p); }

int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (reached(false)) {
        // The folder sync after the deletion fails; the file is gone.
        if (!syncDir) return SQLITE_IOERR_DELETE;
        g.real->xDelete(g.real, name, 0);
        return SQLITE_IOERR_DIR_FSYNC;
    }
    return g.real->xDelete(g.real, name, 0); // no folder sync: see xSync
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    int rc = g.real->xOpen(g.real, name, file->real, flags, outFlags);
    const sqlite3_io_methods* m = file->real->pMethods;
    f->pMethods = m ? &g.methods[m->iVersion < 1 ? 1 : (m->iVersion > 3 ? 3 : m->iVersion)] : nullptr;
    return rc;
}

void fillMethods() {
    for (int v = 1; v <= 3; ++v) {
        sqlite3_io_methods& m = g.methods[v];
        m = sqlite3_io_methods{};
        m.iVersion = v;
        m.xClose = xClose;
        m.xRead = xRead;
        m.xWrite = xWrite;
        m.xTruncate = xTruncate;
        m.xSync = xSync;
        m.xFileSize = xFileSize;
        m.xLock = xLock;
        m.xUnlock = xUnlock;
        m.xCheckReservedLock = xCheckReservedLock;
        m.xFileControl = xFileControl;
        m.xSectorSize = xSectorSize;
        m.xDeviceCharacteristics = xDeviceCharacteristics;
        if (v >= 2) {
            m.xShmMap = xShmMap;
            m.xShmLock = xShmLock;
            m.xShmBarrier = xShmBarrier;
            m.xShmUnmap = xShmUnmap;
        }
        if (v >= 3) {
            m.xFetch = xFetch;
            m.xUnfetch = xUnfetch;
        }
    }
}

} // namespace

FaultVfs::FaultVfs() {
    sqlite3_initialize();
    if (g.real) throw std::logic_error("FaultVfs is already installed");
    g.real = sqlite3_vfs_find(nullptr);
    if (!g.real) throw std::runtime_error("no default SQLite file layer");
    fillMethods();
    // The machine's layer does everything but opening files (whose methods
    // are ours); its other entry points ignore which layer they are called as.
    g.vfs = *g.real;
    g.vfs.zName = "fault";
    g.vfs.pNext = nullptr;
    g.vfs.szOsFile = static_cast<int>(sizeof(File)) + g.real->szOsFile;
    g.vfs.xOpen = xOpen;
    g.vfs.xDelete = xDelete;
    sqlite3_vfs_register(&g.vfs, 1);
}

FaultVfs::~FaultVfs() {
    disarm();
    sqlite3_vfs_unregister(&g.vfs);
    sqlite3_vfs_register(g.real, 1);
    g.real = nullptr;
}

void FaultVfs::arm(long n, Fault fault) {
    g.armed = true;
    g.fault = fault;
    g.target = n;
    g.count = 0;
    g.fired = false;
}

void FaultVfs::disarm() { g.armed = false; }

bool FaultVfs::fired() { return g.fired; }

} // namespace testsupport
