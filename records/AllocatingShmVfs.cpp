#include "AllocatingShmVfs.h"

#include <sqlite3.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <list>
#include <mutex>

// SQLite grows the -shm file by writing one byte at the end of each 4 KiB
// page, then maps it and stores into it. On a file system of smaller blocks
// (a small ext4 has 1 KiB) the rest of each page stays a hole, and when the
// disk has no block left for it the first store into the hole is a SIGBUS
// that ends the program instead of an error code. So each region SQLite maps
// is populated for writing at once, through the very mapping SQLite made:
// the kernel takes the blocks now, on the same path a store would, and a
// region that cannot have them is answered as a full disk before SQLite ever
// touches it (it asks for the region again on its next transaction). Not
// fallocate on the -shm file: its descriptor is SQLite's own and out of
// reach, and opening the file beside SQLite would drop SQLite's locks on it
// when closed. A region is mapped once per connection, so this costs nothing
// on the way of reads and writes.

namespace records {

namespace {

constexpr const char *VfsName = "records-unix";

// The methods of the unix VFS's open database file with xShmMap replaced.
// The file stays the unix VFS's own object, so every other call goes straight
// to the unix VFS.
struct AllocatingMethods {
    sqlite3_io_methods methods; // first: the file's pMethods points here
    const sqlite3_io_methods *original;
};

sqlite3_vfs *unixVfs = nullptr;
sqlite3_vfs allocatingVfs;
std::mutex copiesMutex;
std::list<AllocatingMethods> copies; // never freed: open files point into them

bool lackedRoom(int cause) { return cause == ENOSPC || cause == EDQUOT || cause == EFBIG; }

int shmMap(sqlite3_file *file, int region, int size, int extend, void volatile **mapped)
{
    const sqlite3_io_methods *original = reinterpret_cast<const AllocatingMethods *>(file->pMethods)->original;
    const int rc = original->xShmMap(file, region, size, extend, mapped);
    if (rc != SQLITE_OK) // the one-byte writes that grow the file may find no room either
        return (rc & 0xFF) == SQLITE_IOERR && lackedRoom(errno) ? SQLITE_FULL : rc;
    if (*mapped == nullptr)
        return rc; // the region is not there yet and was not asked to be made
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = std::uintptr_t(*mapped) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(*mapped) + std::uintptr_t(size) + page - 1) & ~(page - 1);
    if (madvise(reinterpret_cast<void *>(start), end - start, MADV_POPULATE_WRITE) == 0)
        return SQLITE_OK;
    // EINVAL: a kernel before 5.14 cannot populate; the region is used as SQLite made it.
    if (errno == EINVAL)
        return SQLITE_OK;
    // EFAULT: a store into the region would have been a SIGBUS, for want of a block.
    const int answer = errno == EFAULT || lackedRoom(errno) ? SQLITE_FULL : SQLITE_IOERR_SHMMAP;
    *mapped = nullptr; // SQLite keeps whatever pointer it is given, even with an error
    return answer;
}

const sqlite3_io_methods *allocatingCopyOf(const sqlite3_io_methods *original)
{
    std::lock_guard lock(copiesMutex);
    for (const AllocatingMethods &copy : copies)
        if (copy.original == original)
            return &copy.methods;
    AllocatingMethods &copy = copies.emplace_back(AllocatingMethods{*original, original});
    copy.methods.xShmMap = shmMap;
    return &copy.methods;
}

int openFile(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    const int rc = unixVfs->xOpen(unixVfs, name, file, flags, outFlags);
    // Only a main database has a log index, mapped through its own file.
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_MAIN_DB) && file->pMethods && file->pMethods->iVersion >= 2
        && file->pMethods->xShmMap)
        file->pMethods = allocatingCopyOf(file->pMethods);
    return rc;
}

} // namespace

const char *allocatingShmVfs()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        unixVfs = sqlite3_vfs_find("unix");
        if (!unixVfs)
            return; // another operating system: SQLite's default serves, as it always did
        allocatingVfs = *unixVfs;
        allocatingVfs.zName = VfsName;
        allocatingVfs.pNext = nullptr;
        allocatingVfs.xOpen = openFile;
        sqlite3_vfs_register(&allocatingVfs, 0);
    });
    return unixVfs ? VfsName : nullptr;
}

} // namespace records
