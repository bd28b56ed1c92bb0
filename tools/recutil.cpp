// recutil: inspects, backs up and moves the data of keyed record files.
//
// A file is a path on this machine or a server address followed by the file's
// name (postgresql://user@host:port/database/InvHdr.dat); its layout is chosen
// by its bare name (Product.dat, InvHdr.dat...).
// Backups use the unformatted sequential format: for each record its length in
// decimal digits, a comma, the raw record bytes and CR LF; one Ctrl-Z at the end.

#include "FieldCodec.h"
#include "RecordCopy.h"
#include "RecordLayout.h"
#include "RecutilSupport.h"
#include "SequentialFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace recutil {
namespace {

constexpr char EndMark = records::SequentialEndMark;

// Bad arguments: the message followed by the usage text, exit status 1.
struct UsageError {
    std::string message;
};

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
} // namespace recutil

int main(int argc, char **argv)
{
    using namespace recutil;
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
