#include "PowerCutVfs.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// The VFS serves the single connection of a test process; it takes no locks of its own.

namespace {

// A write or a truncation made since the file's last sync.
struct PendingChange {
    bool truncation = false;
    sqlite3_int64 offset = 0; // where the bytes go, or the new size for a truncation
    std::string bytes;
};

struct PowerCutFile {
    sqlite3_file base;  // first, so that SQLite's sqlite3_file* is a PowerCutFile*
    sqlite3_file *real; // the default VFS's file, in the same allocation right after this one
    SyncedFile kind;
    bool counted; // a database or WAL file: its syncs count towards the power cut
    std::vector<PendingChange> *pending;
};

sqlite3_vfs *realVfs = nullptr;
sqlite3_vfs powerCutVfs;
std::vector<PowerCutFile *> openFiles;

struct {
    bool armed = false;
    SyncedFile file = SyncedFile::Wal;
    int nth = 0;
    SurvivingWrites survivors = SurvivingWrites::None;
    int syncs[2] = {0, 0}; // syncs so far, by SyncedFile
} cut;

PowerCutFile *self(sqlite3_file *file) { return reinterpret_cast<PowerCutFile *>(file); }
const sqlite3_io_methods *realMethods(sqlite3_file *file) { return self(file)->real->pMethods; }

// Writes the changes whose index `keep` accepts to the real file, without syncing.
template <typename Keep>
int applyChanges(PowerCutFile *file, Keep keep)
{
    const std::vector<PendingChange> &changes = *file->pending;
    for (size_t i = 0; i < changes.size(); ++i) {
        if (!keep(i))
            continue;
        const PendingChange &c = changes[i];
        const int rc = c.truncation
            ? file->real->pMethods->xTruncate(file->real, c.offset)
            : file->real->pMethods->xWrite(file->real, c.bytes.data(), int(c.bytes.size()), c.offset);
        if (rc != SQLITE_OK)
            return rc;
    }
    file->pending->clear();
    return SQLITE_OK;
}

[[noreturn]] void powerFails()
{
    for (PowerCutFile *file : openFiles) {
        const size_t count = file->pending->size();
        switch (cut.survivors) {
        case SurvivingWrites::None:
            break;
        case SurvivingWrites::Alternate:
            applyChanges(file, [](size_t i) { return i % 2 == 0; });
            break;
        case SurvivingWrites::FirstHalf:
            applyChanges(file, [count](size_t i) { return i < count / 2; });
            break;
        }
    }
    _exit(PowerCutExitCode); // no destructor, no close, no checkpoint
}

int fileSize(PowerCutFile *file, sqlite3_int64 &size)
{
    if (const int rc = file->real->pMethods->xFileSize(file->real, &size))
        return rc;
    for (const PendingChange &c : *file->pending)
        size = c.truncation ? c.offset : std::max<sqlite3_int64>(size, c.offset + sqlite3_int64(c.bytes.size()));
    return SQLITE_OK;
}

int xClose(sqlite3_file *f)
{
    PowerCutFile *file = self(f);
    // The process goes on running, so the operating system would still write
    // these out; a power cut after a close is not simulated.
    applyChanges(file, [](size_t) { return true; });
    delete file->pending;
    openFiles.erase(std::find(openFiles.begin(), openFiles.end(), file));
    return file->real->pMethods->xClose(file->real);
}

int xRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    PowerCutFile *file = self(f);
    // The real file fills the buffer (zeros past its end), then the pending
    // changes are laid over it in the order they were made.
    int rc = file->real->pMethods->xRead(file->real, buffer, amount, offset);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        return rc;
    char *bytes = static_cast<char *>(buffer);
    const sqlite3_int64 end = offset + amount;
    for (const PendingChange &c : *file->pending) {
        if (c.truncation) {
            if (c.offset < end)
                std::memset(bytes + std::max<sqlite3_int64>(c.offset - offset, 0), 0,
                            size_t(end - std::max(c.offset, offset)));
            continue;
        }
        const sqlite3_int64 from = std::max(c.offset, offset);
        const sqlite3_int64 to = std::min(c.offset + sqlite3_int64(c.bytes.size()), end);
        if (from < to)
            std::memcpy(bytes + (from - offset), c.bytes.data() + (from - c.offset), size_t(to - from));
    }
    sqlite3_int64 size = 0;
    if ((rc = fileSize(file, size)))
        return rc;
    return end > size ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
}

int xWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    self(f)->pending->push_back({false, offset, std::string(static_cast<const char *>(buffer), size_t(amount))});
    return SQLITE_OK;
}

int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    self(f)->pending->push_back({true, size, {}});
    return SQLITE_OK;
}

int xSync(sqlite3_file *f, int flags)
{
    PowerCutFile *file = self(f);
    if (file->counted) {
        const int syncs = ++cut.syncs[int(file->kind)];
        if (cut.armed && cut.file == file->kind && syncs == cut.nth)
            powerFails();
    }
    if (const int rc = applyChanges(file, [](size_t) { return true; }))
        return rc;
    return file->real->pMethods->xSync(file->real, flags);
}

int xFileSize(sqlite3_file *f, sqlite3_int64 *size) { return fileSize(self(f), *size); }

int xFileControl(sqlite3_file *f, int op, void *arg)
{
    // A size hint would grow the real file behind the pending changes' back.
    if (op == SQLITE_FCNTL_SIZE_HINT)
        return SQLITE_OK;
    return realMethods(f)->xFileControl(self(f)->real, op, arg);
}

// Memory mapping would bypass the pending changes: SQLite reads through xRead instead.
int xFetch(sqlite3_file *, sqlite3_int64, int, void **pointer)
{
    *pointer = nullptr;
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file *, sqlite3_int64, void *) { return SQLITE_OK; }

// Locks and the WAL index (the -shm file) go straight to the real file. No
// connection survives the power cut, so SQLite rebuilds the index on the next open.
int xLock(sqlite3_file *f, int lock) { return realMethods(f)->xLock(self(f)->real, lock); }
int xUnlock(sqlite3_file *f, int lock) { return realMethods(f)->xUnlock(self(f)->real, lock); }
int xCheckReservedLock(sqlite3_file *f, int *out) { return realMethods(f)->xCheckReservedLock(self(f)->real, out); }
int xSectorSize(sqlite3_file *f) { return realMethods(f)->xSectorSize(self(f)->real); }
int xDeviceCharacteristics(sqlite3_file *f) { return realMethods(f)->xDeviceCharacteristics(self(f)->real); }
int xShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **pointer)
{
    return realMethods(f)->xShmMap(self(f)->real, region, size, extend, pointer);
}
int xShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return realMethods(f)->xShmLock(self(f)->real, offset, n, flags);
}
void xShmBarrier(sqlite3_file *f) { realMethods(f)->xShmBarrier(self(f)->real); }
int xShmUnmap(sqlite3_file *f, int deleteFlag) { return realMethods(f)->xShmUnmap(self(f)->real, deleteFlag); }

const sqlite3_io_methods ioMethods = {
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

int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    PowerCutFile *file = self(f);
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file *>(file + 1);
    const int rc = realVfs->xOpen(realVfs, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (file->real->pMethods)
            file->real->pMethods->xClose(file->real);
        return rc;
    }
    file->kind = flags & SQLITE_OPEN_WAL ? SyncedFile::Wal : SyncedFile::Database;
    file->counted = flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_DB);
    file->pending = new std::vector<PendingChange>;
    openFiles.push_back(file);
    file->base.pMethods = &ioMethods;
    return SQLITE_OK;
}

// The other VFS calls do not touch open files: the real VFS serves them.
int xDelete(sqlite3_vfs *, const char *name, int syncDirectory)
{
    return realVfs->xDelete(realVfs, name, syncDirectory);
}
int xAccess(sqlite3_vfs *, const char *name, int flags, int *result)
{
    return realVfs->xAccess(realVfs, name, flags, result);
}
int xFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return realVfs->xFullPathname(realVfs, name, size, out);
}

} // namespace

void registerPowerCutVfs()
{
    if (realVfs)
        return;
    realVfs = sqlite3_vfs_find(nullptr);
    // The time, randomness, sleep and library calls of the default VFS do not use their VFS argument.
    powerCutVfs = *realVfs;
    powerCutVfs.zName = PowerCutVfsName;
    powerCutVfs.pNext = nullptr;
    powerCutVfs.szOsFile = int(sizeof(PowerCutFile)) + realVfs->szOsFile;
    powerCutVfs.xOpen = xOpen;
    powerCutVfs.xDelete = xDelete;
    powerCutVfs.xAccess = xAccess;
    powerCutVfs.xFullPathname = xFullPathname;
    sqlite3_vfs_register(&powerCutVfs, 0);
}

void failPowerAtSync(SyncedFile file, int nth, SurvivingWrites survivors)
{
    cut.armed = true;
    cut.file = file;
    cut.nth = nth;
    cut.survivors = survivors;
}
