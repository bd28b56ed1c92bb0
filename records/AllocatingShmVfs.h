// The VFS record files are opened through: SQLite's own "unix" VFS, except
// that every region of a database's log index (the -shm file SQLite maps
// into memory) has its disk blocks before SQLite is handed the region.
#pragma once

namespace records {

// Registers the VFS on its first use (not as the default) and returns its name.
const char *allocatingShmVfs();

} // namespace records
