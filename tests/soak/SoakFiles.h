// The soak's view of the files themselves: what they hold at the end, whether
// SQLite and recutil find them sound, and the small file system the disk-full
// fault fills.
#pragma once

#include "SoakChecker.h"

#include <cstdint>
#include <string>

namespace soak {

// The headers and lines stored under `data` (a data folder or a database
// address), walked in key 0's order; a file that cannot be opened or walked
// whole is a problem in `findings`. A folder's missing file is not made.
StoredBooks readBooks(const std::string &data, Findings &findings);

// PRAGMA integrity_check on the folder's record files that exist, and
// `recutil stat` on each record file (folder or server).
void checkFilesAreSound(const std::string &data, const std::string &recutil, Findings &findings);

// A small file system of `megabytes` mounted at `folder`, unmounted when this
// goes. mounted() is false, with the reason, where this process may not mount one.
class SmallFileSystem {
public:
    SmallFileSystem(const std::string &folder, int megabytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool mounted() const { return m_mounted; }
    const std::string &whyNot() const { return m_whyNot; }
    const std::string &kind() const { return m_kind; }
    // Writes a file until the file system has no room left; false with the
    // reason when something else than a full disk stopped it.
    bool fill(std::string &error);
    // Gives `bytes` of the filling back.
    void giveBack(std::int64_t bytes);
    void unfill();

private:
    std::string m_folder;
    bool m_mounted = false, m_loop = false;
    std::string m_whyNot, m_kind;
};

} // namespace soak
