/*
 * Reads back what a finished soak run left on disk or on a server, and mounts the small volume
 * that can be filled to provoke disk-full errors. The record files are walked into a StoredBooks
 * for comparison with the journals, while the soundness check asks SQLite and the recutil program
 * about the same files. Both report trouble by adding to the caller's Findings instead of
 * throwing, so one bad file does not stop the look at the next. SmallFileSystem tries a
 * loop-mounted ext4 first and falls back to tmpfs; callers look at mounted() before filling it.
 */
#include "SoakFiles.h"

#include "RecordStore.h"
#include "SoakRecords.h"

#include <QProcess>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace soak {

namespace {

const char *const SoakFiles[] = {"InvHdr.dat", "InvLin.dat"};

// Copies one file's records into `into`, using `read` to pull version and number out of the raw
// bytes. Records gathered before a walk goes wrong stay in `into`, next to the finding.
void walk(const std::string &location, const records::RecordLayout &layout, std::vector<StoredRecord> &into,
          const std::function<StoredRecord(const std::string &)> &read, Findings &findings)
{
    // Only a folder location can be tested on disk. A missing file there adds no records and no
    // finding, and returning before open() keeps this check from creating it.
    if (!records::isServerLocation(location) && !std::filesystem::exists(location))
        return;
    const auto store = records::makeRecordStore(layout, location);
    if (const int s = store->open()) {
        findings.add("file unreadable",
                     location + " cannot be opened (" + std::to_string(s) + "): " + store->openError());
        return;
    }
    std::string record;
    int s = store->getFirst(0, record);
    for (; s == 0; s = store->getNext(0, record))
        into.push_back(read(record));
    std::int64_t count = -1;
    const int counted = store->count(count);
    // The loop ends at the first non-zero status, and 9 is the one accepted as a normal end. The
    // independent count must agree too: 40 records walked, then 9, with a count of 40 passes,
    // while a count of 41 is reported even though the walk itself ended well.
    if (s != 9 || counted != 0 || count != std::int64_t(into.size()))
        findings.add("file unreadable",
                     location + ": the walk of key 0 ended with " + std::to_string(s) + " after "
                         + std::to_string(into.size()) + " records, the count answered " + std::to_string(counted)
                         + " with " + std::to_string(count));
}

std::string integrityOf(const std::string &path)
{
    sqlite3 *db = nullptr;
    std::string result;
    // Read-only, so that looking at a file never creates one. SQLite normally hands back a handle
    // even when opening fails, which is why the message is read from it and the close below runs
    // on both paths.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        result = std::string("cannot be opened: ") + sqlite3_errmsg(db);
    } else {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK)
            result = sqlite3_errmsg(db);
        // Rows are joined with a space after each, so several complaints end up in one sentence.
        // When the prepare failed, the statement is null and the loop is skipped.
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            result += reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)) + std::string(" ");
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    // A passing check yields the single row "ok", which the loop has turned into "ok " with its
    // trailing space; that exact text becomes the empty string the caller takes as no problem.
    return result == "ok " ? std::string() : result;
}

} // namespace

StoredBooks readBooks(const std::string &data, Findings &findings)
{
    StoredBooks books;
    walk(
        records::recordFileLocation(data, "InvHdr.dat"), headerLayout(), books.headers,
        [](const std::string &r) {
            return StoredRecord{headerVersion(r), headerNumber(r)};
        },
        findings);
    walk(
        records::recordFileLocation(data, "InvLin.dat"), lineLayout(), books.lines,
        [](const std::string &r) {
            return StoredRecord{lineVersion(r), lineNumber(r)};
        },
        findings);
    return books;
}

void checkFilesAreSound(const std::string &data, const std::string &recutil, Findings &findings)
{
    const bool onServer = records::isServerLocation(data);
    for (const char *file : SoakFiles) {
        const std::string location = records::recordFileLocation(data, file);
        if (!onServer && !std::filesystem::exists(location))
            continue;
        // integrityOf opens the location as a local SQLite file, so it is left out for a server;
        // recutil below is given either kind of location.
        if (!onServer)
            if (const std::string problem = integrityOf(location); !problem.empty())
                findings.add("integrity check", location + ": " + problem);
        QProcess stat;
        stat.setProcessChannelMode(QProcess::MergedChannels);
        stat.start(QString::fromStdString(recutil), {"stat", QString::fromStdString(location)});
        const bool ended = stat.waitForFinished(60000);
        const QString output = QString::fromLocal8Bit(stat.readAll());
        // A start that failed, a timeout after 60 seconds, a crash, a non-zero exit code or a
        // missing zero-damage line each count as a problem. The exit code alone is not relied on,
        // so a change to the wording recutil prints would make this check fail.
        if (!ended || stat.exitStatus() != QProcess::NormalExit || stat.exitCode() != 0
            || !output.contains("Damaged records: 0"))
            findings.add("recutil stat", location + ": " + output.trimmed().toStdString());
    }
}

namespace {

// Runs a tool to its end, for at most 60 seconds, and returns true only for a normal exit with
// code 0. `output` is replaced with the tool's stdout and stderr together; if it did not finish
// and printed nothing, QProcess's own error text stands in, so the caller has a reason to show.
bool runTool(const QString &program, const QStringList &arguments, std::string &output)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    const bool ended = tool.waitForFinished(60000);
    output = QString::fromLocal8Bit(tool.readAll()).trimmed().toStdString();
    if (!ended && output.empty())
        output = program.toStdString() + " did not run: " + tool.errorString().toStdString();
    return ended && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

} // namespace

// An ext4 of 1 KiB blocks on a loop device first: SQLite extends its -shm by
// one byte per 4 KiB page, which on such a file system leaves holes that a
// full disk cannot fill; a tmpfs where loop devices are not to be had.
SmallFileSystem::SmallFileSystem(const std::string &folder, int megabytes) : m_folder(folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        m_whyNot = folder + " cannot be made: " + error.message();
        return;
    }
    // The image lies beside the folder, not in it, because the mount would hide anything inside.
    // It is created empty first since resize_file needs an existing file; 64 megabytes, for
    // example, become 64 << 20 = 67108864 bytes.
    const std::string image = folder + ".img";
    std::string output;
    std::ofstream(image).close();
    std::filesystem::resize_file(image, std::uintmax_t(megabytes) << 20, error);
    // The steps run in order and stop at the first failure, leaving that tool's message in
    // `output`. -F lets mkfs work on a plain file, and -m 0 keeps no blocks back for root, so a
    // full disk is full for root as well.
    if (!error && runTool("mkfs.ext4", {"-q", "-F", "-b", "1024", "-m", "0", QString::fromStdString(image)}, output)
        && runTool("mount", {"-o", "loop", QString::fromStdString(image), QString::fromStdString(folder)}, output)) {
        m_mounted = m_loop = true;
        m_kind = "an ext4 of 1 KiB blocks";
        return;
    }
    // No loop mount uses the image now, so it goes before the tmpfs is tried; the destructor
    // removes an image only when m_loop is set.
    std::filesystem::remove(image, error);
    const std::string loopProblem = output;
    const std::string options = "size=" + std::to_string(megabytes) + "m,mode=0755";
    if (::mount("soak", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        m_whyNot = "neither a loop ext4 (" + loopProblem + ") nor a tmpfs (" + std::strerror(errno)
            + ") can be mounted";
        return;
    }
    m_mounted = true;
    m_kind = "a tmpfs (no loop ext4: " + loopProblem + ")";
}

SmallFileSystem::~SmallFileSystem()
{
    // Nothing was mounted, so there is nothing to undo. The folder itself is left in place in
    // either case.
    if (!m_mounted)
        return;
    if (::umount2(m_folder.c_str(), 0) != 0)
        ::umount2(m_folder.c_str(), MNT_DETACH); // a worker that could not be stopped holds it
    if (m_loop) {                                // mount -o loop frees the loop device at the unmount
        std::error_code error;
        std::filesystem::remove(m_folder + ".img", error);
    }
}

bool SmallFileSystem::fill(std::string &error)
{
    const std::string path = m_folder + "/filler";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // Writes start at 1 MiB for speed and halve at each ENOSPC, so the space too small for a big
    // block is still taken by smaller ones. The twelfth halving brings 1048576 down to 256, below
    // the 512 limit, and the disk counts as full. A short write is a success, and the same size is
    // tried again.
    const std::vector<char> block(1 << 20, 'x');
    bool full = false;
    for (size_t size = block.size(); size >= 512 && !full;) {
        if (::write(fd, block.data(), size) >= 0)
            continue;
        if (errno == ENOSPC)
            size /= 2;
        else if (errno != EINTR)
            break;
        full = size < 512;
    }
    // Reads errno before close() can change it.
    if (!full)
        error = path + ": " + std::strerror(errno);
    ::close(fd);
    return full;
}

// Shortens the filler from its end, stopping at zero: giving 4 MiB back from a 10 MiB filler
// leaves 6 MiB, and asking for 12 MiB leaves it empty. Without a filler nothing happens.
void SmallFileSystem::giveBack(std::int64_t bytes)
{
    const std::string path = m_folder + "/filler";
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error)
        ::truncate(path.c_str(), off_t(size > std::uintmax_t(bytes) ? size - std::uintmax_t(bytes) : 0));
}

void SmallFileSystem::unfill() { ::unlink((m_folder + "/filler").c_str()); }

} // namespace soak
