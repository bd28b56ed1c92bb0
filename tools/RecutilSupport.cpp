/*
 * Gives the commands their common ground: finding a file's layout from its location, opening it,
 * wording counts and statuses, and noticing signals. A location is either a path or a server
 * address, and isServerLocation decides at each step which way it goes. openExisting checks the
 * name and the file's presence before it hands over to openFile, which takes the layout from
 * layoutOf and would create what is missing. Problems found here are thrown as Failure, while
 * those from the server helpers can arrive as std::runtime_error.
 */
#include "RecutilSupport.h"

#include "ServerAddress.h"
#include "ServerFiles.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <set>

namespace recutil {

std::string knownFileNames()
{
    std::string names;
    for (const records::RecordLayout &layout : records::allLayouts())
        names += (names.empty() ? "" : ", ") + layout.fileName;
    return names;
}

std::string plural(std::int64_t count, const char *word)
{
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

std::string groupedPlural(std::int64_t count, const char *word)
{
    std::string digits = std::to_string(count);
    // Works from the right so that earlier positions stay valid: 1234567 has 7 digits, so commas
    // go in at 4 and then at 1, giving 1,234,567. With 3 digits the start is 0 and nothing is
    // inserted.
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(size_t(at), ",");
    return digits + " " + word + (count == 1 ? "" : "s");
}

std::string describeStatus(int code)
{
    // Stays null for a code not listed below, which is then shown by its number alone.
    const char *meaning = nullptr;
    switch (code) {
    case status::InvalidOperation:
        meaning = "invalid operation";
        break;
    case status::IoError:
        meaning = "read or write error";
        break;
    case status::FileNotOpen:
        meaning = "file not open";
        break;
    case status::KeyNotFound:
        meaning = "key not found";
        break;
    case status::DuplicateKey:
        meaning = "duplicate key";
        break;
    case status::InvalidKeyNumber:
        meaning = "invalid key number";
        break;
    case status::NoCurrentRecord:
        meaning = "no current record";
        break;
    case status::EndOfFile:
        meaning = "end of file";
        break;
    case status::DiskFull:
        meaning = "disk full";
        break;
    case status::DataBufferTooShort:
        meaning = "wrong record length";
        break;
    case status::InvalidPosition:
        meaning = "invalid position";
        break;
    case status::FileLocked:
        meaning = "file locked";
        break;
    }
    return "status " + std::to_string(code) + (meaning ? " (" + std::string(meaning) + ")" : "");
}

std::string describeStatus(int code, const records::RecordStore &file)
{
    std::string text = describeStatus(code);
    // Only these two statuses can stem from a store that closed its file, so only they get its
    // reason, and only if there is one.
    if ((code == status::FileNotOpen || code == status::IoError) && !file.openError().empty())
        text += ": " + file.openError();
    return text;
}

namespace {

// A warning line, once per database, before anything is sent to it.
void warnIfUnencrypted(const records::ServerAddress &address)
{
    static std::set<std::string> warned;
    const std::string warning = address.unencryptedWarning();
    // insert().second is true the first time a database is added, so several files of one database
    // give one warning. The set lasts as long as the program.
    if (!warning.empty() && warned.insert(address.database).second)
        std::cerr << "recutil: warning: " << warning << "\n";
}

} // namespace

const records::RecordLayout &layoutOf(const std::string &path)
{
    std::string fileName = path;
    if (records::isServerLocation(path)) {
        std::string problem;
        // Gives no address when the location cannot be used, and the reason in problem.
        const auto address = records::ServerAddress::parse(path, problem);
        if (!address)
            throw Failure{problem};
        warnIfUnencrypted(*address);
        fileName = address->fileName;
    }
    const records::RecordLayout *layout = records::layoutForFile(fileName);
    if (!layout)
        throw Failure{path + ": not a record file name this program knows (" + knownFileNames() + ")."};
    return *layout;
}

bool pathExists(const std::string &path)
{
    std::error_code error;
    // symlink_status: a dangling link still counts as something not to overwrite.
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

bool fileExists(const std::string &location)
{
    // The server branch makes a connection for each call and throws std::runtime_error when it
    // gets no answer, so callers must be ready for more than Failure.
    return records::isServerLocation(location) ? serverFileExists(location) : pathExists(location);
}

void removeCreatedFile(const std::string &location)
{
    // The server side looks for records before it removes anything. The disk side below does not,
    // so the caller must know that the file is its own and empty.
    if (records::isServerLocation(location)) {
        removeEmptyServerFile(location);
        return;
    }
    // The file itself and the two companions SQLite may keep beside it; one that is missing is
    // simply passed over.
    for (const char *suffix : {"", "-wal", "-shm"})
        ::unlink((location + suffix).c_str());
}

std::unique_ptr<records::RecordStore> openFile(const std::string &path)
{
    auto file = records::makeRecordStore(layoutOf(path), path);
    if (file->open() != status::Success)
        throw Failure{file->openError()};
    return file;
}

// Opening would create a missing file; commands that only read must not.
std::unique_ptr<records::RecordStore> openExisting(const std::string &path)
{
    layoutOf(path); // an unknown name is reported before a missing file
    if (!fileExists(path))
        throw Failure{"The record file " + path + " does not exist."};
    // The record store would turn an empty file into a new record file.
    std::error_code error;
    // The size is asked only of a regular file.
    if (!records::isServerLocation(path) && std::filesystem::is_regular_file(path, error)
        && std::filesystem::file_size(path, error) == 0)
        throw Failure{"The file " + path + " is empty; it is not a record file."};
    return openFile(path);
}

void flushStandardOutput()
{
    // Buffered text may fail only when it is really written, so the stream is tested after the
    // flush.
    std::cout.flush();
    if (!std::cout)
        throw Failure{"Standard output cannot be written."};
}

// The type the language allows a signal handler to write.
volatile std::sig_atomic_t interrupted = 0;

void catchInterrupts()
{
    // The zeroed flags leave out SA_RESTART, so a blocking system call may end with EINTR when a
    // signal comes. The handler stays installed: a second Ctrl-C just sets the flag again.
    struct sigaction action {};
    action.sa_handler = [](int) { interrupted = 1; };
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

ProgressLine::ProgressLine(std::string doing) : m_doing(std::move(doing)), m_shown(::isatty(STDERR_FILENO) == 1) {}

void ProgressLine::update(std::int64_t records, int percent)
{
    if (!m_shown)
        return;
    const auto now = std::chrono::steady_clock::now();
    // At most about five redraws a second, however often the caller reports.
    if (now - m_last < std::chrono::milliseconds(200))
        return;
    m_last = now;
    std::cerr << "\r" << m_doing << ": " << percent << "% (" << groupedPlural(records, "record") << ")" << std::flush;
    m_written = true;
}

void ProgressLine::finish()
{
    // Erases the line only if one was drawn, so redirected output gets no control codes and a
    // second call does nothing.
    if (m_written)
        std::cerr << "\r\033[K" << std::flush;
    m_written = false;
}

} // namespace recutil
