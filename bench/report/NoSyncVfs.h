// An SQLite VFS that writes like the default one but never syncs, for
// building large benchmark files quickly through the record store itself.
#pragma once

namespace bench {

// Registers the VFS (once) and returns its name for RecordAccessObject.
const char *noSyncVfs();

} // namespace bench
