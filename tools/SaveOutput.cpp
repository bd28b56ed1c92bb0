#include "SaveOutput.h"

#include "RecutilSupport.h"

#include <fcntl.h>
#include <stdio.h> // renameat2
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

namespace recutil {

namespace {

// Every SQLite database, so every record file on disk, starts with these bytes.
constexpr char SqliteHeader[16] = "SQLite format 3";

// Why the file at `path` must stay as it is; nothing when it may be replaced.
// Read before the record file to save is opened: closing a descriptor of a
// file SQLite holds would drop its locks (OUT may name FILE itself).
std::optional<std::string> whyKept(const std::string &path, bool replace)
{
    if (!pathExists(path))
        return std::nullopt;
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return path + " is a folder; nothing was saved.";
    if (!replace)
        return path
            + " already exists; nothing was saved and it was left as it is"
              " (--force replaces a file that is not a record file).";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        return std::nullopt; // a link to nothing
    if (fd < 0)
        return path + " cannot be read to tell whether it is a record file (" + std::strerror(errno)
            + "); nothing was saved and it was left as it is.";
    char start[sizeof SqliteHeader] = {};
    size_t got = 0;
    while (got < sizeof start) {
        const ssize_t n = ::read(fd, start + got, sizeof start - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    if (got == sizeof start && std::memcmp(start, SqliteHeader, sizeof start) == 0)
        return path + " is a record file, which save never replaces; nothing was saved and it was left as it is.";
    return std::nullopt;
}

// Makes a rename or link durable (best effort: some file systems refuse).
void syncFolderOf(const std::string &path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

SaveOutput::SaveOutput(const std::string &path, bool replace)
    : m_finalPath(path), m_path(path + ".recutil-" + std::to_string(getpid()) + ".tmp"), m_replace(replace)
{
    if (const auto reason = whyKept(path, replace))
        throw Failure{*reason};
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw Failure{m_finalPath + " cannot be written: " + std::strerror(errno) + "; nothing was saved."};
}

SaveOutput::~SaveOutput()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed)
        ::unlink(m_path.c_str());
}

void SaveOutput::write(std::string_view bytes)
{
    m_pending.append(bytes);
    if (m_pending.size() >= (1 << 20))
        flush();
}

void SaveOutput::commit()
{
    flush();
    if (::fsync(m_fd) != 0)
        fail();
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0)
        fail();
    moveIntoPlace();
    m_committed = true;
    syncFolderOf(m_finalPath);
}

void SaveOutput::moveIntoPlace()
{
    if (m_replace) {
        if (::rename(m_path.c_str(), m_finalPath.c_str()) != 0)
            fail();
        return;
    }
    // Only where nothing is: a file made there since the start stays.
    int moved = ::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, m_finalPath.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        // A file system without that rename: a new link is also made only where nothing is.
        moved = ::link(m_path.c_str(), m_finalPath.c_str());
        if (moved == 0)
            ::unlink(m_path.c_str());
    }
    if (moved != 0 && errno == EEXIST)
        throw Failure{m_finalPath
                      + " was made by someone else during the save; it was left as it is and nothing "
                        "was saved."};
    if (moved != 0)
        fail();
}

void SaveOutput::flush()
{
    std::string_view bytes = m_pending;
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail();
        bytes.remove_prefix(size_t(written));
    }
    m_pending.clear();
}

void SaveOutput::fail()
{
    throw Failure{m_finalPath + " cannot be written: " + std::strerror(errno) + "; nothing was saved."};
}

} // namespace recutil
