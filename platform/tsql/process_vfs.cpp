#include "platform/tsql/process_vfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tsql {

namespace {

// SQLite's lock bytes of a database file (os.h): the pending byte, the
// reserved byte and the range of shared locks after them.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kLockBytes = 2 + 510;

struct HeldFile;

// What the sessions of this process share of one database file.
struct FileNode {
    std::string path;
    int guardFd = -1;  // holds the lock that keeps other processes out
    int openFiles = 0;
    // Database file locks (SQLite's NONE < SHARED < RESERVED < PENDING < EXCLUSIVE).
    int sharedHolders = 0;
    HeldFile* writer = nullptr;  // the one file at RESERVED or above
    // The WAL index: regions of equal size, zeroed when made, kept while a
    // session maps them.
    std::vector<std::unique_ptr<char[]>> regions;
    int shmUsers = 0;
    int shmShared[SQLITE_SHM_NLOCK] = {};
    HeldFile* shmExclusive[SQLITE_SHM_NLOCK] = {};
    // One memory map of the file for all its sessions, made at the first
    // read through it and kept until the last session closes the file.
    // SQLite's own files each map the file and drop their map whenever
    // another connection has committed, so every read after a write paid
    // a page fault per page. The map is as large as the sessions' mmap_size
    // from the start: pages beyond the end of the file are never handed out
    // (`mapped` is the file's size as last seen), and the file never
    // shrinks below the pages a reader may still read (SQLite truncates it
    // only when no reader is left behind, and this engine never vacuums).
    std::atomic<char*> map{nullptr};
    std::size_t mapSize = 0;
    std::atomic<sqlite3_int64> mapped{0};
};

struct HeldFile {
    sqlite3_file base;  // first: SQLite sees this
    sqlite3_file* real;
    FileNode* node;  // main database files only
    int level;
    bool shmMapped;
    unsigned shmSharedMask, shmExclusiveMask;
    sqlite3_int64 mmapLimit;  // the connection's mmap_size
};

std::mutex gMutex;  // guards every FileNode and the table
std::map<std::string, std::unique_ptr<FileNode>>& Nodes() {
    static std::map<std::string, std::unique_ptr<FileNode>> nodes;
    return nodes;
}

sqlite3_vfs* gReal = nullptr;

HeldFile* Held(sqlite3_file* f) {
    return reinterpret_cast<HeldFile*>(f);
}
sqlite3_file* Real(sqlite3_file* f) {
    return Held(f)->real;
}

// ---- forwarded methods --------------------------------------------------------------

int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    return Real(f)->pMethods->xRead(Real(f), p, n, at);
}
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    return Real(f)->pMethods->xWrite(Real(f), p, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** pp) {
    return Real(f)->pMethods->xFetch(Real(f), at, n, pp);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return Real(f)->pMethods->xUnfetch(Real(f), at, p);
}
int ShmMapNone(sqlite3_file*, int, int, int, void volatile**) {
    return SQLITE_IOERR_SHMMAP;
}
int ShmLockNone(sqlite3_file*, int, int, int) {
    return SQLITE_IOERR_SHMLOCK;
}
void ShmBarrierNone(sqlite3_file*) {}
int ShmUnmapNone(sqlite3_file*, int) {
    return SQLITE_OK;
}

int Close(sqlite3_file* f) {
    const int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
    std::free(Real(f));
    return rc;
}

// ---- database file locks in memory ----------------------------------------------------

int HeldLock(sqlite3_file* f, int level) {
    HeldFile* h = Held(f);
    std::lock_guard lock(gMutex);
    FileNode& n = *h->node;
    if (h->level >= level) return SQLITE_OK;
    switch (level) {
        case SQLITE_LOCK_SHARED:
            if (n.writer && n.writer->level >= SQLITE_LOCK_PENDING) return SQLITE_BUSY;
            ++n.sharedHolders;
            h->level = SQLITE_LOCK_SHARED;
            return SQLITE_OK;
        case SQLITE_LOCK_RESERVED:
            if (n.writer && n.writer != h) return SQLITE_BUSY;
            n.writer = h;
            h->level = SQLITE_LOCK_RESERVED;
            return SQLITE_OK;
        default:  // EXCLUSIVE, through PENDING while readers remain
            if (n.writer && n.writer != h) return SQLITE_BUSY;
            n.writer = h;
            h->level = n.sharedHolders > 1 ? SQLITE_LOCK_PENDING : SQLITE_LOCK_EXCLUSIVE;
            return h->level == SQLITE_LOCK_EXCLUSIVE ? SQLITE_OK : SQLITE_BUSY;
    }
}

int HeldUnlock(sqlite3_file* f, int level) {
    HeldFile* h = Held(f);
    std::lock_guard lock(gMutex);
    FileNode& n = *h->node;
    if (h->level <= level) return SQLITE_OK;
    if (h->level > SQLITE_LOCK_SHARED) {
        if (n.writer == h) n.writer = nullptr;
        h->level = SQLITE_LOCK_SHARED;
    }
    if (level == SQLITE_LOCK_NONE && h->level == SQLITE_LOCK_SHARED) {
        --n.sharedHolders;
        h->level = SQLITE_LOCK_NONE;
    }
    return SQLITE_OK;
}

int HeldCheckReservedLock(sqlite3_file* f, int* out) {
    std::lock_guard lock(gMutex);
    *out = Held(f)->node->writer != nullptr;
    return SQLITE_OK;
}

// ---- the WAL index in memory ----------------------------------------------------------

int HeldShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    HeldFile* h = Held(f);
    std::lock_guard lock(gMutex);
    FileNode& n = *h->node;
    if (!h->shmMapped) {
        h->shmMapped = true;
        ++n.shmUsers;
    }
    const auto wanted = static_cast<std::size_t>(region) + 1;
    if (n.regions.size() < wanted) {
        if (!extend) {
            *out = nullptr;
            return SQLITE_OK;
        }
        while (n.regions.size() < wanted) {
            std::unique_ptr<char[]> r(new (std::nothrow) char[static_cast<std::size_t>(size)]());
            if (!r) return SQLITE_NOMEM;
            n.regions.push_back(std::move(r));
        }
    }
    *out = n.regions[static_cast<std::size_t>(region)].get();
    return SQLITE_OK;
}

int HeldShmLock(sqlite3_file* f, int offset, int count, int flags) {
    HeldFile* h = Held(f);
    std::lock_guard lock(gMutex);
    FileNode& n = *h->node;
    const unsigned mask = ((1u << count) - 1) << offset;
    if (flags & SQLITE_SHM_UNLOCK) {
        for (int i = offset; i < offset + count; ++i) {
            if (h->shmSharedMask & (1u << i)) --n.shmShared[i];
            if (n.shmExclusive[i] == h) n.shmExclusive[i] = nullptr;
        }
        h->shmSharedMask &= ~mask;
        h->shmExclusiveMask &= ~mask;
        return SQLITE_OK;
    }
    if (flags & SQLITE_SHM_SHARED) {  // one slot at a time
        if (h->shmSharedMask & mask) return SQLITE_OK;
        if (n.shmExclusive[offset] && n.shmExclusive[offset] != h) return SQLITE_BUSY;
        ++n.shmShared[offset];
        h->shmSharedMask |= mask;
        return SQLITE_OK;
    }
    for (int i = offset; i < offset + count; ++i) {
        const int othersShared = n.shmShared[i] - ((h->shmSharedMask >> i) & 1u);
        if ((n.shmExclusive[i] && n.shmExclusive[i] != h) || othersShared > 0) return SQLITE_BUSY;
    }
    for (int i = offset; i < offset + count; ++i) n.shmExclusive[i] = h;
    h->shmExclusiveMask |= mask;
    return SQLITE_OK;
}

void HeldShmBarrier(sqlite3_file*) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

void DetachShm(HeldFile* h) {
    if (!h->shmMapped) return;
    FileNode& n = *h->node;
    for (int i = 0; i < SQLITE_SHM_NLOCK; ++i) {
        if (h->shmSharedMask & (1u << i)) --n.shmShared[i];
        if (n.shmExclusive[i] == h) n.shmExclusive[i] = nullptr;
    }
    h->shmSharedMask = h->shmExclusiveMask = 0;
    h->shmMapped = false;
    // The index is rebuilt from the WAL file when the next session maps it.
    if (--n.shmUsers == 0) n.regions.clear();
}

int HeldShmUnmap(sqlite3_file* f, int) {
    std::lock_guard lock(gMutex);
    DetachShm(Held(f));
    return SQLITE_OK;
}

// ---- the shared memory map -------------------------------------------------------------

// SQLite's own bound on a map (SQLITE_MAX_MMAP_SIZE of its build).
constexpr sqlite3_int64 kLargestMap = 0x7fff0000;

int HeldFileControl(sqlite3_file* f, int op, void* arg) {
    if (op == SQLITE_FCNTL_MMAP_SIZE && arg) {
        const sqlite3_int64 wanted = *static_cast<sqlite3_int64*>(arg);
        *static_cast<sqlite3_int64*>(arg) = Held(f)->mmapLimit;
        if (wanted >= 0) Held(f)->mmapLimit = std::min(wanted, kLargestMap);
        return SQLITE_OK;
    }
    return FileControl(f, op, arg);
}

int HeldFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** pp) {
    *pp = nullptr;
    HeldFile* h = Held(f);
    FileNode& node = *h->node;
    const sqlite3_int64 end = at + n;
    if (end > h->mmapLimit) return SQLITE_OK;
    char* map = node.map.load(std::memory_order_acquire);
    if (map && end <= node.mapped.load(std::memory_order_acquire)) {
        *pp = map + at;
        return SQLITE_OK;
    }
    std::lock_guard lock(gMutex);
    if (!node.map.load(std::memory_order_relaxed)) {
        const auto size = static_cast<std::size_t>(h->mmapLimit);
        void* m = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, node.guardFd, 0);
        if (m == MAP_FAILED) return SQLITE_OK;  // read instead
        node.mapSize = size;
        node.map.store(static_cast<char*>(m), std::memory_order_release);
    }
    struct stat st {};
    if (::fstat(node.guardFd, &st) != 0) return SQLITE_OK;
    const sqlite3_int64 mapped = std::min<sqlite3_int64>(st.st_size, static_cast<sqlite3_int64>(node.mapSize));
    node.mapped.store(mapped, std::memory_order_release);
    if (end <= mapped) *pp = node.map.load(std::memory_order_relaxed) + at;
    return SQLITE_OK;
}

int HeldUnfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

int HeldTruncate(sqlite3_file* f, sqlite3_int64 size) {
    {
        std::lock_guard lock(gMutex);
        std::atomic<sqlite3_int64>& mapped = Held(f)->node->mapped;
        mapped.store(std::min(mapped.load(), size), std::memory_order_release);
    }
    return Truncate(f, size);
}

int HeldClose(sqlite3_file* f) {
    HeldFile* h = Held(f);
    {
        std::lock_guard lock(gMutex);
        FileNode& n = *h->node;
        DetachShm(h);
        if (h->level > SQLITE_LOCK_NONE) {
            if (n.writer == h) n.writer = nullptr;
            --n.sharedHolders;
        }
        if (--n.openFiles == 0) {
            if (char* map = n.map.load()) ::munmap(map, n.mapSize);
            ::close(n.guardFd);
            Nodes().erase(n.path);
        }
    }
    return Close(f);
}

const sqlite3_io_methods kPassMethods = {
    3,     Close,       Read,     Write,    Truncate,      Sync,         FileSize,       Lock,
    Unlock, CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics, ShmMapNone, ShmLockNone,
    ShmBarrierNone, ShmUnmapNone, Fetch, Unfetch};

const sqlite3_io_methods kHeldMethods = {
    3,           HeldClose,  Read,        Write,        HeldTruncate,     Sync,         FileSize,
    HeldLock,    HeldUnlock, HeldCheckReservedLock, HeldFileControl, SectorSize, DeviceCharacteristics, HeldShmMap,
    HeldShmLock, HeldShmBarrier, HeldShmUnmap, HeldFetch, HeldUnfetch};

// The lock that keeps other processes out: a write lock on SQLite's lock
// bytes, which every other SQLite process must read-lock to open the file.
// It belongs to its own open file description, so SQLite closing its own
// descriptors of the file never drops it.
int TakeGuard(const char* path) {
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) return -1;
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = kPendingByte;
    l.l_len = kLockBytes;
    if (::fcntl(fd, F_OFD_SETLK, &l) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    HeldFile* h = Held(f);
    h->base.pMethods = nullptr;
    h->real = static_cast<sqlite3_file*>(std::calloc(1, static_cast<std::size_t>(gReal->szOsFile)));
    if (!h->real) return SQLITE_NOMEM;
    h->node = nullptr;
    h->level = SQLITE_LOCK_NONE;
    h->shmMapped = false;
    h->shmSharedMask = h->shmExclusiveMask = 0;
    h->mmapLimit = 0;
    int rc = gReal->xOpen(gReal, name, h->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (h->real->pMethods) h->real->pMethods->xClose(h->real);
        std::free(h->real);
        return rc;
    }
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !name) {
        h->base.pMethods = &kPassMethods;
        return SQLITE_OK;
    }
    std::error_code ec;
    std::string key = std::filesystem::weakly_canonical(name, ec).string();
    if (ec) key = name;
    std::lock_guard lock(gMutex);
    std::unique_ptr<FileNode>& node = Nodes()[key];
    if (!node) {
        const int guard = TakeGuard(name);
        if (guard < 0) {
            Nodes().erase(key);
            h->real->pMethods->xClose(h->real);
            std::free(h->real);
            return SQLITE_BUSY;
        }
        node = std::make_unique<FileNode>();
        node->path = key;
        node->guardFd = guard;
    }
    ++node->openFiles;
    h->node = node.get();
    h->base.pMethods = &kHeldMethods;
    return SQLITE_OK;
}

// Everything besides opening files is the unix VFS's own.
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return gReal->xDelete(gReal, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return gReal->xAccess(gReal, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return gReal->xFullPathname(gReal, name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return gReal->xDlOpen(gReal, name);
}
void DlError(sqlite3_vfs*, int n, char* out) {
    gReal->xDlError(gReal, n, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return gReal->xDlSym(gReal, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) {
    gReal->xDlClose(gReal, handle);
}
int Randomness(sqlite3_vfs*, int n, char* out) {
    return gReal->xRandomness(gReal, n, out);
}
int Sleep(sqlite3_vfs*, int us) {
    return gReal->xSleep(gReal, us);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return gReal->xCurrentTime(gReal, out);
}
int GetLastError(sqlite3_vfs*, int n, char* out) {
    return gReal->xGetLastError(gReal, n, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return gReal->xCurrentTimeInt64(gReal, out);
}

}  // namespace

const char* ProcessHeldVfs() {
    static const char* const name = [] {
        static sqlite3_vfs vfs{};
        gReal = sqlite3_vfs_find("unix");
        vfs.iVersion = 2;
        vfs.szOsFile = static_cast<int>(sizeof(HeldFile));
        vfs.mxPathname = gReal->mxPathname;
        vfs.zName = "corva-process-held";
        vfs.xOpen = Open;
        vfs.xDelete = Delete;
        vfs.xAccess = Access;
        vfs.xFullPathname = FullPathname;
        vfs.xDlOpen = DlOpen;
        vfs.xDlError = DlError;
        vfs.xDlSym = DlSym;
        vfs.xDlClose = DlClose;
        vfs.xRandomness = Randomness;
        vfs.xSleep = Sleep;
        vfs.xCurrentTime = CurrentTime;
        vfs.xGetLastError = GetLastError;
        vfs.xCurrentTimeInt64 = CurrentTimeInt64;
        sqlite3_vfs_register(&vfs, 0);
        return vfs.zName;
    }();
    return name;
}

}  // namespace tsql
