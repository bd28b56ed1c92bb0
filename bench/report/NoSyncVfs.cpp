#include "NoSyncVfs.h"

#include <sqlite3.h>

#include <array>
#include <cstdlib>

namespace bench {

namespace {

sqlite3_vfs g_vfs;
sqlite3_vfs *g_base = nullptr;
// The default VFS hands out a few method tables (database, journal, WAL); each
// gets one copy whose sync does nothing. The copies forward to the same file
// structure, which the base VFS filled in.
std::array<std::pair<const sqlite3_io_methods *, sqlite3_io_methods>, 8> g_tables;

int noSync(sqlite3_file *, int) { return SQLITE_OK; }

const sqlite3_io_methods *withoutSync(const sqlite3_io_methods *base)
{
    for (auto &[original, copy] : g_tables) {
        if (original == base)
            return &copy;
        if (!original) {
            original = base;
            copy = *base;
            copy.xSync = noSync;
            return &copy;
        }
    }
    std::abort(); // more method tables than the default VFS has
}

int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    const int rc = g_base->xOpen(g_base, name, file, flags, outFlags);
    if (rc == SQLITE_OK && file->pMethods)
        file->pMethods = withoutSync(file->pMethods);
    return rc;
}

} // namespace

const char *noSyncVfs()
{
    if (!g_base) {
        g_base = sqlite3_vfs_find(nullptr);
        g_vfs = *g_base;
        g_vfs.zName = "bench-nosync";
        g_vfs.xOpen = open;
        sqlite3_vfs_register(&g_vfs, 0);
    }
    return g_vfs.zName;
}

} // namespace bench
