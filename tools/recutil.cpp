// recutil: inspects, backs up and moves the data of keyed record files.
//
// A file is a path on this machine or a server address followed by the file's
// name (postgresql://user@host:port/database/InvHdr.dat); its layout is chosen
// by its bare name (Product.dat, InvHdr.dat...).
// Backups use the unformatted sequential format: for each record its length in
// decimal digits, a comma, the raw record bytes and CR LF; one Ctrl-Z at the end.

#include "FieldCodec.h"
#include "RecordStore.h"
#include "RecordLayout.h"
#include "SequentialFile.h"
#include "ServerAddress.h"
#include "ServerFiles.h"
#include "Status.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace status = records::status;

constexpr char EndMark = records::SequentialEndMark;

// A failure to report: one message on standard error, exit status 1.
struct Failure {
    std::string message;
};

// Bad arguments: the message followed by the usage text, exit status 1.
struct UsageError {
    std::string message;
};

std::string knownFileNames()
{
    std::string names;
    for (const records::RecordLayout &layout : records::allLayouts())
        names += (names.empty() ? "" : ", ") + layout.fileName;
    return names;
}

std::string usageText()
{
    return "Usage: recutil COMMAND FILE [ARGUMENTS]\n"
           "       recutil copy SOURCE DEST\n"
           "\n"
           "Inspects, backs up and moves keyed record files. FILE is a path, or a\n"
           "record server's database followed by the file's name:\n"
           "  postgresql://user@host:port/database/InvHdr.dat\n"
           "(the password comes from ~/.pgpass). The bare name of FILE (any letter\n"
           "case) chooses its layout:\n  "
        + knownFileNames()
        + "\n"
          "\n"
          "Commands:\n"
          "  create FILE           make an empty record file; FILE must not exist yet\n"
          "  stat FILE             show record length, page size, record count, damaged\n"
          "                        records and keys\n"
          "  dump FILE [--key N]   one line per record in key N's order (default 0),\n"
          "                        fields as Name=value separated by tabs\n"
          "  save FILE OUT         write every record, in key 0's order, to OUT in the\n"
          "                        unformatted sequential format\n"
          "  load FILE IN          insert every record of such a file into FILE, all\n"
          "                        or none, creating FILE when it is missing\n"
          "  copy SOURCE DEST      copy every record file of a data folder or a\n"
          "                        server's database (postgresql://user@host:port/\n"
          "                        database) into another one, where those files\n"
          "                        must be missing or empty; each file is copied in\n"
          "                        one transaction and compared with its source\n"
          "  --help                show this text\n"
          "\n"
          "Exit status: 0 on success, 1 on any error.\n";
}

std::string plural(std::int64_t count, const char *word)
{
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// "1,234 records", for counts that may be large.
std::string groupedPlural(std::int64_t count, const char *word)
{
    std::string digits = std::to_string(count);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(size_t(at), ",");
    return digits + " " + word + (count == 1 ? "" : "s");
}

// A status code with what it means, for messages.
std::string describeStatus(int code)
{
    const char *meaning = nullptr;
    switch (code) {
    case status::InvalidOperation: meaning = "invalid operation"; break;
    case status::IoError: meaning = "read or write error"; break;
    case status::FileNotOpen: meaning = "file not open"; break;
    case status::KeyNotFound: meaning = "key not found"; break;
    case status::DuplicateKey: meaning = "duplicate key"; break;
    case status::InvalidKeyNumber: meaning = "invalid key number"; break;
    case status::NoCurrentRecord: meaning = "no current record"; break;
    case status::EndOfFile: meaning = "end of file"; break;
    case status::DiskFull: meaning = "disk full"; break;
    case status::DataBufferTooShort: meaning = "wrong record length"; break;
    case status::InvalidPosition: meaning = "invalid position"; break;
    case status::FileLocked: meaning = "file locked"; break;
    }
    return "status " + std::to_string(code) + (meaning ? " (" + std::string(meaning) + ")" : "");
}

// The status text, plus the reason the record store gave when it had to
// close the file (status 3 after a failed read or write).
std::string describeStatus(int code, const records::RecordStore &file)
{
    std::string text = describeStatus(code);
    if ((code == status::FileNotOpen || code == status::IoError) && !file.openError().empty())
        text += ": " + file.openError();
    return text;
}

// Throws the reason when a server address cannot be used (no file name, a password in it).
const records::RecordLayout &layoutOf(const std::string &path)
{
    std::string fileName = path;
    if (records::isServerLocation(path)) {
        std::string problem;
        const auto address = records::ServerAddress::parse(path, problem);
        if (!address)
            throw Failure{problem};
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

// On a server, a file whose tables are there; asked without creating them.
bool fileExists(const std::string &location)
{
    return records::isServerLocation(location) ? recutil::serverFileExists(location) : pathExists(location);
}

// Removes a record file this run created and left empty.
void removeCreatedFile(const std::string &location)
{
    if (records::isServerLocation(location)) {
        recutil::removeEmptyServerFile(location);
        return;
    }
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
    if (!records::isServerLocation(path) && std::filesystem::is_regular_file(path, error)
        && std::filesystem::file_size(path, error) == 0)
        throw Failure{"The file " + path + " is empty; it is not a record file."};
    return openFile(path);
}

void flushStandardOutput()
{
    std::cout.flush();
    if (!std::cout)
        throw Failure{"Standard output cannot be written."};
}

int create(const std::string &path)
{
    const records::RecordLayout &layout = layoutOf(path);
    if (fileExists(path))
        throw Failure{path + " already exists; it was left as it is."};
    openFile(path);
    std::cout << "Created " << path << ", an empty " << layout.table << " file.\n";
    flushStandardOutput();
    return 0;
}

int stat(const std::string &path)
{
    auto file = openExisting(path);
    std::int64_t records = 0, damaged = 0;
    if (int s = file->count(records))
        throw Failure{path + ": the records cannot be counted: " + describeStatus(s, *file) + "."};
    if (int s = file->countDamaged(damaged))
        throw Failure{path + ": the damaged records cannot be counted: " + describeStatus(s, *file) + "."};

    const records::RecordLayout &layout = file->layout();
    std::cout << "Record length: " << layout.recordLength << "\n"
              << "Page size: " << layout.pageSize << "\n"
              << "Records: " << records << "\n"
              << "Damaged records: " << damaged << "\n";
    for (size_t k = 0; k < layout.keys.size(); ++k) {
        const records::KeyDef &key = layout.keys[k];
        std::cout << "Key " << k << ": duplicates=" << (key.duplicates ? "yes" : "no")
                  << " modifiable=" << (key.modifiable ? "yes" : "no")
                  << (key.blanksRepeat ? " blanks=repeat" : "") << "\n";
        for (size_t s = 0; s < key.segments.size(); ++s) {
            const records::SegmentDef &segment = key.segments[s];
            std::cout << "  Segment " << s + 1 << ": position " << segment.offset + 1 << ", length "
                      << segment.length << ", " << records::fieldTypeName(segment.type) << "\n";
        }
    }
    flushStandardOutput();
    return 0;
}

// Calls `each` for every record in key `key`'s order; returns how many.
template <typename Each>
std::int64_t walk(records::RecordStore &file, int key, Each each)
{
    std::string record;
    std::int64_t walked = 0;
    int s = file.getFirst(key, record);
    while (s == status::Success) {
        each(record);
        ++walked;
        s = file.getNext(key, record);
    }
    if (s == status::InvalidKeyNumber)
        throw Failure{file.path() + " has no key " + std::to_string(key) + ": " + describeStatus(s)
                      + "; its keys are 0 to " + std::to_string(file.layout().keys.size() - 1) + "."};
    if (s != status::EndOfFile)
        throw Failure{file.path() + ": reading record " + std::to_string(walked + 1) + " in key "
                      + std::to_string(key) + "'s order failed with " + describeStatus(s, file) + "."};
    return walked;
}

int dump(const std::string &path, int key)
{
    auto file = openExisting(path);
    const records::RecordLayout &layout = file->layout();
    walk(*file, key, [&](const std::string &record) {
        std::string line;
        for (const records::FieldDef &field : layout.fields) {
            if (field.name == "Spare")
                continue;
            if (!line.empty())
                line += '\t';
            line += field.name + "=" + records::readField(field, record.data());
        }
        std::cout << line << '\n';
    });
    flushStandardOutput();
    return 0;
}

// A file written under a temporary name beside its final one; removed unless
// it was moved into place, so a failure never leaves a half-written file.
class TemporaryOutput {
public:
    explicit TemporaryOutput(const std::string &finalPath)
        : m_finalPath(finalPath), m_path(finalPath + ".recutil-" + std::to_string(getpid()) + ".tmp")
    {
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0)
            throw Failure{m_finalPath + " cannot be written: " + std::strerror(errno) + "."};
    }
    ~TemporaryOutput()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_committed)
            ::unlink(m_path.c_str());
    }
    TemporaryOutput(const TemporaryOutput &) = delete;
    TemporaryOutput &operator=(const TemporaryOutput &) = delete;

    // Collects small writes into one buffer of at most a megabyte.
    void write(std::string_view bytes)
    {
        m_pending.append(bytes);
        if (m_pending.size() >= (1 << 20))
            flush();
    }

    // Makes the data durable, then moves it into place in one step.
    void commit()
    {
        flush();
        if (::fsync(m_fd) != 0)
            fail();
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0 || ::rename(m_path.c_str(), m_finalPath.c_str()) != 0)
            fail();
        m_committed = true;
    }

private:
    void flush()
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

    [[noreturn]] void fail()
    {
        throw Failure{m_finalPath + " cannot be written: " + std::strerror(errno) + "; it was left as it was."};
    }

    std::string m_finalPath;
    std::string m_path;
    std::string m_pending;
    int m_fd = -1;
    bool m_committed = false;
};

int save(const std::string &path, const std::string &out)
{
    auto file = openExisting(path);
    TemporaryOutput output(out);
    const std::int64_t saved = walk(*file, 0, [&](const std::string &record) {
        output.write(std::to_string(record.size()));
        output.write(",");
        output.write(record);
        output.write("\r\n");
    });
    // A record left out of key 0's order (a blank value of a key that skips
    // blanks) would be silently missing from the backup.
    std::int64_t total = 0;
    if (int s = file->count(total))
        throw Failure{path + ": the records cannot be counted: " + describeStatus(s, *file) + "."};
    if (total != saved)
        throw Failure{path + " holds " + plural(total, "record") + " but only " + std::to_string(saved)
                      + " are in key 0's order; " + out + " was not written."};
    output.write(std::string_view(&EndMark, 1));
    output.commit();
    std::cout << "Saved " << plural(saved, "record") << " to " << out << ".\n";
    flushStandardOutput();
    return 0;
}

volatile std::sig_atomic_t interrupted = 0;

// Ctrl-C or a polite kill stops a load between two records, which then
// leaves the file as it was.
void catchInterrupts()
{
    struct sigaction action {};
    action.sa_handler = [](int) { interrupted = 1; };
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

// "Loading: 41% (2,000,000 records)" on one line, rewritten in place, only
// when standard error is a terminal.
class ProgressLine {
public:
    explicit ProgressLine(std::string doing) : m_doing(std::move(doing)), m_shown(::isatty(STDERR_FILENO) == 1) {}
    void update(std::int64_t records, int percent)
    {
        if (!m_shown)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_last < std::chrono::milliseconds(200))
            return;
        m_last = now;
        std::cerr << "\r" << m_doing << ": " << percent << "% (" << groupedPlural(records, "record") << ")"
                  << std::flush;
        m_written = true;
    }
    void finish()
    {
        if (m_written)
            std::cerr << "\r\033[K" << std::flush;
        m_written = false;
    }

private:
    std::string m_doing;
    bool m_shown;
    bool m_written = false;
    std::chrono::steady_clock::time_point m_last{};
};

// Every record of the sequential file `in` goes into `path` in one
// transaction: all of them, or (on any failure, Ctrl-C or a crash) none. A
// file that this load created is removed again when nothing was loaded.
int load(const std::string &path, const std::string &in)
{
    const records::RecordLayout &layout = layoutOf(path);
    std::optional<records::SequentialReader> opened;
    try {
        opened.emplace(in);
    } catch (const records::SequentialFileError &error) {
        throw Failure{error.what()};
    }
    records::SequentialReader &reader = *opened;
    const bool created = !fileExists(path);
    auto file = openFile(path);
    catchInterrupts();
    ProgressLine progress("Loading");

    auto failed = [&](const std::string &message) {
        progress.finish();
        file->rollbackBatch();
        file.reset();
        if (created)
            removeCreatedFile(path);
        return Failure{message};
    };
    if (int s = file->beginBatch())
        throw failed(path + ": the load cannot start: " + describeStatus(s, *file) + "; nothing was loaded.");

    std::string record;
    size_t length = 0;
    std::int64_t loaded = 0;
    try {
        while (reader.next(record, size_t(layout.recordLength), length)) {
            if (interrupted)
                throw Failure{path + ": the load was interrupted; nothing was loaded."};
            const int s = length == size_t(layout.recordLength) ? file->insert(record)
                                                                 : status::DataBufferTooShort;
            if (s != status::Success) {
                std::string reason = describeStatus(s, *file);
                if (s == status::DataBufferTooShort)
                    reason += ": it is " + plural(std::int64_t(length), "byte") + " long, " + layout.table
                        + " records are " + std::to_string(layout.recordLength);
                throw Failure{path + ": record " + std::to_string(reader.number()) + " of " + in
                              + " was rejected with " + reason + "; nothing was loaded."};
            }
            ++loaded;
            if (loaded % 4096 == 0)
                progress.update(loaded, reader.percentRead());
        }
    } catch (const Failure &failure) {
        throw failed(failure.message);
    } catch (const records::SequentialFileError &error) {
        if (interrupted)
            throw failed(path + ": the load was interrupted; nothing was loaded.");
        throw failed(std::string(error.what()) + "; nothing was loaded.");
    }
    if (interrupted)
        throw failed(path + ": the load was interrupted; nothing was loaded.");
    if (int s = file->commitBatch()) {
        // Into an empty file duplicates show when the keys are built at the end.
        if (s == status::DuplicateKey && file->batchDuplicate() > 0)
            throw failed(path + ": record " + std::to_string(file->batchDuplicate()) + " of " + in
                         + " was rejected with " + describeStatus(s) + "; nothing was loaded.");
        throw failed(path + ": the loaded records cannot be stored: " + describeStatus(s, *file)
                     + "; nothing was loaded.");
    }
    progress.finish();
    std::cout << "Loaded " << plural(loaded, "record") << " into " << path << ".\n";
    flushStandardOutput();
    return 0;
}

// One record file of a copy.
struct FileCopy {
    const records::RecordLayout &layout;
    std::string from, to;
    std::unique_ptr<records::RecordStore> source;
    bool targetExisted = false;
};

std::string joined(const std::vector<std::string> &items)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

// Walks both files in key 0's order, comparing every record's bytes.
void verifyCopy(records::RecordStore &source, records::RecordStore &target, std::int64_t copied)
{
    std::int64_t stored = 0;
    if (int s = target.count(stored))
        throw Failure{"its records cannot be counted: " + describeStatus(s, target)};
    if (stored != copied)
        throw Failure{"it holds " + plural(stored, "record") + " where " + std::to_string(copied) + " were copied"};
    std::string a, b;
    int sa = source.getFirst(0, a), sb = target.getFirst(0, b);
    std::int64_t compared = 0;
    while (sa == status::Success && sb == status::Success) {
        if (a != b)
            throw Failure{"record " + std::to_string(compared + 1) + " in key 0's order differs from its source"};
        ++compared;
        sa = source.getNext(0, a);
        sb = target.getNext(0, b);
    }
    if (sa != status::EndOfFile && sa != status::Success)
        throw Failure{"the source cannot be read again: " + describeStatus(sa, source)};
    if (sb != status::EndOfFile && sb != status::Success)
        throw Failure{"the copy cannot be read back: " + describeStatus(sb, target)};
    if (sa != sb)
        throw Failure{"the source and the copy hold different numbers of records in key 0's order"};
}

// Copies one file in one transaction; returns how many records. A failure
// leaves the target as it was (a file this copy created is removed again).
std::int64_t copyFile(FileCopy &file)
{
    const std::string &name = file.layout.fileName;
    std::unique_ptr<records::RecordStore> target;
    try {
        target = openFile(file.to);
    } catch (const Failure &failure) {
        throw Failure{name + " was not copied: " + failure.message};
    }
    std::int64_t total = 0;
    if (int s = file.source->count(total))
        throw Failure{name + " was not copied: " + file.from + ": the records cannot be counted: "
                      + describeStatus(s, *file.source) + "."};
    ProgressLine progress("Copying " + name);
    auto failed = [&](const std::string &why) {
        progress.finish();
        target->rollbackBatch();
        target.reset();
        if (!file.targetExisted)
            removeCreatedFile(file.to);
        return Failure{name + " was not copied: " + why + "; nothing of it was stored."};
    };
    if (int s = target->beginBatch())
        throw failed("the copy cannot start: " + describeStatus(s, *target));

    std::int64_t copied = 0;
    try {
        walk(*file.source, 0, [&](const std::string &record) {
            if (interrupted)
                throw Failure{"the copy was interrupted"};
            if (int s = target->insert(record))
                throw Failure{"record " + std::to_string(copied + 1) + " in key 0's order was rejected by "
                              + file.to + " with " + describeStatus(s, *target)};
            ++copied;
            if (copied % 4096 == 0)
                progress.update(copied, int(copied * 100 / std::max<std::int64_t>(total, 1)));
        });
    } catch (const Failure &failure) {
        throw failed(failure.message);
    }
    if (interrupted)
        throw failed("the copy was interrupted");
    // A record left out of key 0's order would be silently missing from the copy.
    if (copied != total)
        throw failed(file.from + " holds " + plural(total, "record") + " but " + std::to_string(copied)
                     + " are in key 0's order");
    if (int s = target->commitBatch()) {
        if (s == status::DuplicateKey && target->batchDuplicate() > 0)
            throw failed("record " + std::to_string(target->batchDuplicate()) + " in key 0's order was rejected by "
                         + file.to + " with " + describeStatus(s));
        throw failed("the copied records cannot be stored: " + describeStatus(s, *target));
    }
    progress.finish();
    try {
        verifyCopy(*file.source, *target, copied);
    } catch (const Failure &failure) {
        throw Failure{"The copy of " + name + " in " + file.to + " does not match its source: " + failure.message
                      + " (was the source changed during the copy?). The copy was kept as it is: remove it "
                        "before copying again."};
    }
    return copied;
}

// Every record file of the data folder (or server database) `source` into
// `dest`, whose files must be missing or empty. Files are checked before
// anything is written; each is then copied in one transaction and compared
// with its source.
int copy(const std::string &source, const std::string &dest)
{
    if (!records::isServerLocation(source) && !std::filesystem::is_directory(source))
        throw Failure{"The data folder " + source + " does not exist; nothing was copied."};
    const bool destOnDisk = !records::isServerLocation(dest);
    if (destOnDisk && pathExists(dest) && !std::filesystem::is_directory(dest))
        throw Failure{dest + " is not a folder; nothing was copied."};

    std::vector<FileCopy> files;
    std::vector<std::string> occupied;
    try {
        for (const records::RecordLayout &layout : records::allLayouts()) {
            FileCopy file{layout, records::recordFileLocation(source, layout.fileName),
                          records::recordFileLocation(dest, layout.fileName), nullptr, false};
            file.source = openExisting(file.from);
            file.targetExisted = fileExists(file.to);
            if (file.targetExisted) {
                std::int64_t held = 0;
                auto target = openExisting(file.to);
                if (int s = target->count(held))
                    throw Failure{file.to + ": the records cannot be counted: " + describeStatus(s, *target) + "."};
                if (held > 0)
                    occupied.push_back(layout.fileName + " (" + groupedPlural(held, "record") + ")");
            }
            files.push_back(std::move(file));
        }
    } catch (const std::exception &error) {
        throw Failure{std::string(error.what()) + " Nothing was copied."};
    } catch (const Failure &failure) {
        throw Failure{failure.message + " Nothing was copied."};
    }
    if (!occupied.empty())
        throw Failure{dest + " already holds records in " + joined(occupied)
                      + "; nothing was copied. Copy only into record files that are missing or empty."};

    std::error_code error;
    if (destOnDisk && !std::filesystem::is_directory(dest) && !std::filesystem::create_directory(dest, error))
        throw Failure{"The folder " + dest + " cannot be made: " + error.message() + "; nothing was copied."};

    catchInterrupts();
    std::vector<std::string> copiedFiles;
    std::int64_t copiedRecords = 0;
    for (FileCopy &file : files) {
        try {
            if (interrupted)
                throw Failure{"The copy was interrupted before " + file.layout.fileName + "."};
            const std::int64_t copied = copyFile(file);
            std::cout << "Copied " << groupedPlural(copied, "record") << " of " << file.layout.fileName
                      << "; counts and bytes match.\n"
                      << std::flush;
            copiedFiles.push_back(file.layout.fileName);
            copiedRecords += copied;
        } catch (const Failure &failure) {
            throw Failure{failure.message
                          + (copiedFiles.empty() ? " No file was copied before."
                                                 : " " + joined(copiedFiles) + (copiedFiles.size() == 1 ? " was" : " were")
                                                     + " copied before and stay" + (copiedFiles.size() == 1 ? "s." : "."))};
        }
    }
    std::cout << "Copied " << files.size() << " record files, " << groupedPlural(copiedRecords, "record")
              << " in all, from " << source << " to " << dest << ".\n";
    flushStandardOutput();
    return 0;
}

int parseKeyNumber(const std::string &text)
{
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError{"The key number \"" + text + "\" is not a whole number."};
    return std::stoi(text);
}

int run(const std::vector<std::string> &args)
{
    if (args.empty())
        throw UsageError{"No command given."};
    const std::string &command = args[0];
    auto expect = [&](size_t count) {
        if (args.size() != count + 1)
            throw UsageError{command + " takes " + plural(std::int64_t(count), "argument") + "."};
    };
    if (command == "create") {
        expect(1);
        return create(args[1]);
    }
    if (command == "stat") {
        expect(1);
        return stat(args[1]);
    }
    if (command == "dump") {
        if (args.size() == 2)
            return dump(args[1], 0);
        if (args.size() == 4 && args[2] == "--key")
            return dump(args[1], parseKeyNumber(args[3]));
        throw UsageError{"dump takes a file and optionally --key N."};
    }
    if (command == "save") {
        expect(2);
        return save(args[1], args[2]);
    }
    if (command == "load") {
        expect(2);
        return load(args[1], args[2]);
    }
    if (command == "copy") {
        expect(2);
        return copy(args[1], args[2]);
    }
    throw UsageError{"Unknown command \"" + command + "\"."};
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string &arg : args)
        if (arg == "--help" || arg == "-h") {
            std::cout << usageText();
            return 0;
        }
    try {
        return run(args);
    } catch (const UsageError &error) {
        std::cerr << "recutil: " << error.message << "\n\n" << usageText();
    } catch (const Failure &failure) {
        std::cerr << "recutil: " << failure.message << "\n";
    } catch (const std::exception &error) {
        std::cerr << "recutil: " << error.what() << "\n";
    }
    return 1;
}
