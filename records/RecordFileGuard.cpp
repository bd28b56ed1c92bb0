/*
 * Keeps a process-wide list of the database files SQLite holds open and answers whether another
 * path may be opened beside them. Owners add and remove their entry under their own address, and
 * the check compares device and inode numbers, so a link or another spelling of a path still
 * matches. One mutex covers the list for all three entry points.
 */
#include "RecordFileGuard.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>

namespace records {

namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity &) const = default;
};

// The file a path names, following links; stat never opens it.
std::optional<Identity> identityOf(const std::string &path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

std::string folderOf(const std::string &path)
{
    // A bare name such as "a.dat" has an empty parent, which stat cannot look up; "." stands for
    // the current directory instead.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

struct HeldFile {
    std::string path;
    std::optional<Identity> database; // as SQLite opened it, should the path be replaced later
    std::optional<Identity> folder;
};

constexpr const char *CompanionSuffixes[] = {"-wal", "-shm", "-journal"};

bool isRecordFileName(const std::string &path)
{
    std::string name = std::filesystem::path(path).filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Something must precede the ending: "A.DAT-WAL" matches after lowercasing, ".dat" alone does
    // not.
    for (const char *ending : {".dat", ".dat-wal", ".dat-shm", ".dat-journal"}) {
        const std::string_view end(ending);
        if (name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0)
            return true;
    }
    return false;
}

bool isFileOf(const HeldFile &held, const Identity &file)
{
    // An identity that could not be read is empty and equals no file.
    if (held.database == file || identityOf(held.path) == file)
        return true;
    // Looked up at each check, since SQLite creates and deletes these files while the database is
    // open.
    return std::any_of(std::begin(CompanionSuffixes), std::end(CompanionSuffixes),
                       [&](const char *suffix) { return identityOf(held.path + suffix) == file; });
}

// Never destroyed: record files closed by other objects' destructors at
// exit still take themselves off the list.
struct HeldFiles {
    std::mutex mutex;
    std::map<const void *, HeldFile> byOwner;
};
HeldFiles &held()
{
    static HeldFiles *const files = new HeldFiles;
    return *files;
}

} // namespace

void noteHeldBySqlite(const void *owner, const std::string &path)
{
    HeldFile file{path, identityOf(path), identityOf(folderOf(path))};
    const std::lock_guard lock(held().mutex);
    // Noting the same owner again replaces its earlier entry.
    held().byOwner[owner] = std::move(file);
}

void noteReleasedBySqlite(const void *owner)
{
    const std::lock_guard lock(held().mutex);
    held().byOwner.erase(owner);
}

std::optional<std::string> refusalToOpenBesideSqlite(const std::string &path)
{
    const std::optional<Identity> file = identityOf(path);
    const std::optional<Identity> folder = identityOf(folderOf(path));
    const bool recordFileName = isRecordFileName(path);
    const std::lock_guard lock(held().mutex);
    for (const auto &[owner, open] : held().byOwner) {
        const bool sameFile = file && isFileOf(open, *file);
        // Refuses even a name that does not exist yet, such as a new "b.dat" beside a held
        // "a.dat". Testing `folder` first matters because two empty optionals compare equal.
        const bool inItsFolder = recordFileName && folder && open.folder == folder;
        if (sameFile || inItsFolder)
            return "The file " + path + " belongs to the record files in use (the data folder " + folderOf(open.path)
                + "), so it cannot be used here: opening it would release the locks that keep other programs "
                  "from losing what is saved.  Nothing was changed; choose another file.";
    }
    return std::nullopt;
}

} // namespace records
