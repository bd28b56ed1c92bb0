#include "FolderDestination.h"

#include "RecutilSupport.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace recutil {

namespace {

// A file as the note of a copy names it; a rename keeps all of it, any write changes it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileIdentity &) const = default;
};

std::optional<FileIdentity> identityOf(const std::string &path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino, info.st_size,
                        std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

bool hasLogWithWrites(const std::string &path)
{
    struct stat info {};
    return ::lstat((path + "-wal").c_str(), &info) == 0 && info.st_size > 0;
}

void removeWithLog(const std::string &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        ::unlink((path + suffix).c_str());
}

// A record file no other program has open, held so that none opens it while
// it is replaced or removed. SQLite leaves the write-ahead log only for a
// connection that has the file to itself (and then checkpoints it and removes
// the log and its index); the exclusive lock keeps others waiting until the
// file is gone from its place. Only SQLite opens the file: closing another
// descriptor of it would drop the locks SQLite holds on it for this process.
class SoleUse {
public:
    explicit SoleUse(const std::string &path)
    {
        const std::string inUse = path + " is in use by another program; close the program and copy again";
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw Failure{path + " cannot be opened: " + std::string(m_db ? sqlite3_errmsg(m_db) : "out of memory")};
        sqlite3_stmt *mode = nullptr;
        const bool alone = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=DELETE", -1, &mode, nullptr) == SQLITE_OK
            && sqlite3_step(mode) == SQLITE_ROW
            && std::strcmp(reinterpret_cast<const char *>(sqlite3_column_text(mode, 0)), "delete") == 0;
        sqlite3_finalize(mode);
        if (!alone || sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw Failure{inUse};
    }
    ~SoleUse()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
    SoleUse(const SoleUse &) = delete;
    SoleUse &operator=(const SoleUse &) = delete;

private:
    sqlite3 *m_db = nullptr;
};

} // namespace

FolderDestination::~FolderDestination()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

std::string FolderDestination::pathOf(const std::string &fileName) const { return m_dest + "/" + fileName; }

std::string FolderDestination::notePath() const { return pathOf(".recutil-unfinished-copy"); }

void FolderDestination::claim()
{
    if (m_lock >= 0 || !pathExists(m_dest))
        return;
    m_lock = ::open(m_dest.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lock < 0)
        throw Failure{"The folder " + m_dest + " cannot be opened: " + std::strerror(errno) + "; nothing was copied."};
    if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0)
        throw Failure{"Another copy into " + m_dest + " is running; nothing was copied."};
    removeWhatACutCopyPlaced();
    discardStaged();
}

// The files the note names, when each is still exactly as the copy placed
// it. Should one have been changed since (the user wrote into it), none is
// removed: what is there is the user's now, and a copy is refused.
void FolderDestination::removeWhatACutCopyPlaced()
{
    std::ifstream note(notePath());
    if (!note)
        return;
    std::vector<std::string> placed;
    std::string line;
    while (std::getline(note, line)) {
        std::istringstream fields(line);
        std::string name;
        FileIdentity identity;
        if (!(fields >> name >> identity.device >> identity.inode >> identity.size >> identity.changedNs)
            || name.find('/') != std::string::npos)
            continue;
        const std::string path = pathOf(name);
        if (!pathExists(path) || pathExists(stagedLocation(name)))
            continue; // removed since, or not placed yet
        if (identityOf(path) != identity || hasLogWithWrites(path))
            return;
        placed.push_back(name);
    }
    std::vector<std::unique_ptr<SoleUse>> held;
    for (const std::string &name : placed) {
        try {
            held.push_back(std::make_unique<SoleUse>(pathOf(name)));
        } catch (const Failure &failure) {
            throw Failure{"A copy into " + m_dest + " was cut before it ended, and " + name
                          + ", which it had placed, cannot be removed: " + failure.message + ". Nothing was copied."};
        }
    }
    for (const std::string &name : placed)
        removeWithLog(pathOf(name));
    held.clear();
    ::unlink(notePath().c_str());
    ::fsync(m_lock);
}

void FolderDestination::writeNote(const std::vector<std::string> &fileNames)
{
    const std::string written = notePath() + ".new";
    {
        std::ofstream note(written, std::ios::trunc);
        for (const std::string &name : fileNames) {
            const auto identity = identityOf(stagedLocation(name));
            if (!identity)
                throw Failure{"The copy of " + name + " written as " + stagedLocation(name) + " is gone"};
            note << name << ' ' << identity->device << ' ' << identity->inode << ' ' << identity->size << ' '
                 << identity->changedNs << '\n';
        }
        note.flush();
        if (!note)
            throw Failure{"The note " + written + " cannot be written"};
    }
    const int fd = ::open(written.c_str(), O_RDONLY | O_CLOEXEC);
    const bool durable = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!durable || ::rename(written.c_str(), notePath().c_str()) != 0) {
        ::unlink(written.c_str());
        throw Failure{"The note " + notePath() + " cannot be written: " + std::strerror(errno)};
    }
    ::fsync(m_lock);
}

void FolderDestination::placeStaged(const std::vector<std::string> &fileNames)
{
    try {
        for (const std::string &name : fileNames)
            if (pathExists(stagedLocation(name) + "-wal"))
                throw Failure{"the copy of " + name + " was not closed completely (its log " + stagedLocation(name)
                              + "-wal is still there)"};
        // Every empty file in the way is held before the first one is replaced.
        std::vector<std::unique_ptr<SoleUse>> held;
        for (const std::string &name : fileNames)
            if (pathExists(pathOf(name)))
                held.push_back(std::make_unique<SoleUse>(pathOf(name)));
        writeNote(fileNames);
        for (auto name = fileNames.rbegin(); name != fileNames.rend(); ++name) {
            stopHereForATest("placing " + *name);
            const std::string path = pathOf(*name);
            for (const char *suffix : {"-wal", "-shm"}) // they belong to the file replaced
                ::unlink((path + suffix).c_str());
            if (::rename(stagedLocation(*name).c_str(), path.c_str()) != 0)
                throw Failure{stagedLocation(*name) + " cannot be moved to " + path + ": " + std::strerror(errno)};
        }
        ::fsync(m_lock);
    } catch (const Failure &failure) {
        removeWhatACutCopyPlaced();
        throw Failure{"The copied files cannot be put in place: " + failure.message + "; nothing was copied."};
    }
    ::unlink(notePath().c_str());
    ::fsync(m_lock);
}

void FolderDestination::discardStaged()
{
    for (const records::RecordLayout &layout : records::allLayouts())
        removeWithLog(stagedLocation(layout.fileName));
}

} // namespace recutil
