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
#include "SaveOutput.h"
#include "SequentialFile.h"

#include <algorithm>
#include <iostream>
#include <iterator>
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
          "  fields FILE           list the layout's fields, one a line: name, offset\n"
          "                        (from 0), width in bytes and type\n"
          "  dump FILE [--key N]   one line per record in key N's order (default 0),\n"
          "                        fields as Name=value separated by tabs; in values\n"
          "                        a backslash, tab, line break and other control\n"
          "                        character are written as \\\\, \\t, \\n, \\r, \\xHH\n"
          "                        or \\u00HH\n"
          "  save FILE OUT [--force]\n"
          "                        write every record, in key 0's order, to OUT in the\n"
          "                        unformatted sequential format; OUT must not exist\n"
          "                        yet (--force replaces a file that is not a record\n"
          "                        file; a record file is never replaced)\n"
          "  load FILE IN          insert every record of such a file into FILE, all\n"
          "                        or none, creating FILE when it is missing\n"
          "  copy SOURCE DEST      copy every record file of a data folder or a\n"
          "                        server's database (postgresql://user@host:port/\n"
          "                        database) into another one, where those files\n"
          "                        must be missing or empty; each file is copied in\n"
          "                        one transaction and compared with its source,\n"
          "                        and all are put in place at the end, or none\n"
          "  --help                show this text\n"
          "\n"
          "Exit status: 0 on success, 1 on any error.\n";
}

int create(const std::string &path)
{
    const records::RecordLayout &layout = layoutOf(path);
    // openFile() would open an existing file without complaint, so this check is what makes create
    // refuse one.
    if (fileExists(path))
        throw Failure{path + " already exists; it was left as it is."};
    // The returned store is not kept: it is destroyed at the end of this statement, so the file is
    // closed before success is printed.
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
                  << " modifiable=" << (key.modifiable ? "yes" : "no") << (key.blanksRepeat ? " blanks=repeat" : "")
                  << "\n";
        for (size_t s = 0; s < key.segments.size(); ++s) {
            const records::SegmentDef &segment = key.segments[s];
            std::cout << "  Segment " << s + 1 << ": position " << segment.offset + 1 << ", length " << segment.length
                      << ", " << records::fieldTypeName(segment.type) << "\n";
        }
    }
    flushStandardOutput();
    return 0;
}

// The layout the name gives, field by field; the file itself is not opened.
int fields(const std::string &path)
{
    for (const records::FieldDef &field : layoutOf(path).fields)
        std::cout << field.name << ' ' << field.offset << ' ' << field.width << ' '
                  << records::fieldTypeName(field.type) << '\n';
    flushStandardOutput();
    return 0;
}

// A field's text as the dump writes it: a backslash, a tab, a line break or
// any other control character (one could also drive the terminal) becomes a
// backslash escape, so a record stays on one line, its fields apart, and the
// line reads back to the field's exact text.
std::string escapedForLine(std::string_view text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative, pass
        // the test for control characters below 0x20 and index Hex out of range.
        const auto c = static_cast<unsigned char>(text[i]);
        // At the end of the text this is 0, which fails the range test below, so a lone final 0xC2
        // is copied as it is.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        // Escaping the backslash too keeps the text reversible: a real tab prints as \t, while a
        // field holding a backslash and the letter t prints as \\t.
        if (c == '\\')
            line += "\\\\";
        else if (c == '\t')
            line += "\\t";
        else if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else if (c < 0x20 || c == 0x7F)
            line += {'\\', 'x', Hex[c >> 4], Hex[c & 0xF]};
        else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) { // U+0080..U+009F, the C1 controls, in UTF-8
            line += {'\\', 'u', '0', '0', Hex[next >> 4], Hex[next & 0xF]};
            // The second byte is already part of the escape; without this step it would be copied
            // as well.
            ++i;
        } else
            line += char(c);
    }
    return line;
}

// A field's text in the dump. A date's bytes left blank (older programs kept
// spare bytes there, as in an old register's IssuedOn) are no date: shown
// empty, as for a date never given, not as the nonsense they would read as.
std::string dumpedText(const records::FieldDef &field, const std::string &record)
{
    const std::string_view bytes(record.data() + field.offset, size_t(field.width));
    if (field.type == records::FieldType::Date && bytes.find_first_not_of(' ') == std::string_view::npos)
        return {};
    return escapedForLine(records::readField(field, record.data()));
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
            line += field.name + "=" + dumpedText(field, record);
        }
        std::cout << line << '\n';
    });
    flushStandardOutput();
    return 0;
}

// OUT is looked at before FILE is opened: it may name FILE itself.
int save(const std::string &path, const std::string &out, bool replace)
{
    layoutOf(path); // an unknown name is reported first, as by the other commands
    SaveOutput output(out, replace);
    auto file = openExisting(path);
    const records::ReadWalk reading(*file); // the count below counts what the walk read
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
            const int s = length == size_t(layout.recordLength) ? file->insert(record) : status::DataBufferTooShort;
            if (s != status::Success) {
                std::string reason = describeStatus(s, *file);
                if (s == status::DataBufferTooShort)
                    reason += ": it is " + plural(std::int64_t(length), "byte") + " long, " + layout.table
                        + " records are " + std::to_string(layout.recordLength);
                throw Failure{path + ": record " + std::to_string(reader.number()) + " of " + in + " was rejected with "
                              + reason + "; nothing was loaded."};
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
    // Allowing digits only refuses signs and spaces, and six digits at most keep std::stoi() far
    // from overflow: the largest value is 999999. Leading zeros are accepted, so 007 is 7. Whether
    // the file has such a key is found out later, in walk().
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
    if (command == "fields") {
        expect(1);
        return fields(args[1]);
    }
    if (command == "dump") {
        if (args.size() == 2)
            return dump(args[1], 0);
        if (args.size() == 4 && args[2] == "--key")
            return dump(args[1], parseKeyNumber(args[3]));
        throw UsageError{"dump takes a file and optionally --key N."};
    }
    if (command == "save") {
        std::vector<std::string> files;
        std::copy_if(args.begin() + 1, args.end(), std::back_inserter(files),
                     [](const std::string &arg) { return arg != "--force"; });
        const auto forced = std::count(args.begin(), args.end(), "--force");
        if (files.size() != 2 || forced > 1)
            throw UsageError{"save takes a file, an output file and optionally --force."};
        return save(files[0], files[1], forced == 1);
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
    // Help wins over everything else, wherever it stands: "load --help" prints the usage text and
    // exits with 0 before the arguments are checked or a file is touched.
    for (const std::string &arg : args)
        if (arg == "--help" || arg == "-h") {
            std::cout << usageText();
            return 0;
        }
    // UsageError and Failure do not derive from std::exception, so each needs its own handler. The
    // last one takes what the server functions and libraries throw. Each prints to standard error
    // and falls through to exit status 1, which keeps messages out of redirected output.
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
