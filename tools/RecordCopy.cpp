/*
 * Copies record files from one location to another so that they appear at the destination
 * together. copy() claims the destination, then looks at both ends of each layout and keeps what
 * it finds in a list of FileCopy, with the sources left open. Each entry then goes through
 * copyFile or makeEmpty, which write to the staged location only. The names gathered on the way go
 * to placeStaged in one call at the end. A Failure while staging or placing leads to discardStaged
 * and is thrown again with what became of the destination.
 */
#include "RecordCopy.h"

#include "CopyDestination.h"
#include "RecutilSupport.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

namespace recutil {

namespace {

// One record file of a copy.
struct FileCopy {
    // A reference, so an entry is good only as long as the layout it points to; it also rules out
    // assignment, so entries are moved into their vector and not overwritten.
    const records::RecordLayout &layout;
    std::string from, to, staged;                 // staged: where it is written before it takes its place
    std::unique_ptr<records::RecordStore> source; // none when the source lacks the file
    // Set before any file is staged. True goes with a target that held 0 records, since one with
    // records stops the copy.
    bool targetExisted = false;
};

// A new record file, under a name whose layout is not the name's.
std::unique_ptr<records::RecordStore> openStaged(const FileCopy &file)
{
    auto store = records::makeRecordStore(file.layout, file.staged);
    if (store->open() != status::Success)
        throw Failure{store->openError()};
    return store;
}

// The first item is tested before the last, so a single item gets no separator: one gives "a", two
// give "a and b", three give "a, b and c". An empty list gives an empty text.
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
    // Counting first lets a wrong total be reported with both numbers; the walk below could only
    // say that the two differ.
    std::int64_t stored = 0;
    if (int s = target.count(stored))
        throw Failure{"its records cannot be counted: " + describeStatus(s, target)};
    if (stored != copied)
        throw Failure{"it holds " + plural(stored, "record") + " where " + std::to_string(copied) + " were copied"};
    // Only the target needs a ReadWalk here: copyFile holds the source's until this returns.
    const records::ReadWalk readingTarget(target);
    std::string a, b;
    int sa = source.getFirst(0, a), sb = target.getFirst(0, b);
    std::int64_t compared = 0;
    // Ends at the first status other than Success on either side. With 3 records in the source and
    // 2 in the copy, sa is Success and sb is EndOfFile after the second pair, and the last test
    // below reports it.
    while (sa == status::Success && sb == status::Success) {
        if (a != b)
            throw Failure{"record " + std::to_string(compared + 1) + " in key 0's order differs from its source"};
        ++compared;
        sa = source.getNext(0, a);
        sb = target.getNext(0, b);
    }
    // Read errors are told apart from the end of a file first; otherwise they would be reported as
    // a difference in number.
    if (sa != status::EndOfFile && sa != status::Success)
        throw Failure{"the source cannot be read again: " + describeStatus(sa, source)};
    if (sb != status::EndOfFile && sb != status::Success)
        throw Failure{"the copy cannot be read back: " + describeStatus(sb, target)};
    if (sa != sb)
        throw Failure{"the source and the copy hold different numbers of records in key 0's order"};
}

// Copies one file in one transaction into its staged place; returns how many
// records. The staged file is closed again (on a folder, its log is then
// written into it and removed), ready to be moved into place.
std::int64_t copyFile(FileCopy &file)
{
    const std::string &name = file.layout.fileName;
    // Declared outside the try so that the lambda below can still roll it back and close it.
    std::unique_ptr<records::RecordStore> target;
    try {
        target = openStaged(file);
    } catch (const Failure &failure) {
        throw Failure{name + " was not copied: " + failure.message};
    }
    // The count, the copy and its check read one state of the source.
    const records::ReadWalk reading(*file.source);
    std::int64_t total = 0;
    if (int s = file.source->count(total))
        throw Failure{name + " was not copied: " + file.from
                      + ": the records cannot be counted: " + describeStatus(s, *file.source) + "."};
    ProgressLine progress("Copying " + name);
    // Returns the Failure for the caller to throw. The progress line is cleared first, then the
    // batch is undone while the store is still open. target is null afterwards, so a caller's text
    // that needs *target has to be built before the call, as an argument is.
    auto failed = [&](const std::string &why) {
        progress.finish();
        target->rollbackBatch();
        target.reset();
        return Failure{name + " was not copied: " + why + "; nothing of it was stored."};
    };
    if (int s = target->beginBatch())
        throw failed("the copy cannot start: " + describeStatus(s, *target));

    // Goes up only after a successful insert, so the record being inserted is number copied + 1 in
    // the messages.
    std::int64_t copied = 0;
    try {
        walk(*file.source, 0, [&](const std::string &record) {
            // A Failure thrown in here leaves through walk and is caught below, where the batch is
            // rolled back.
            if (interrupted)
                throw Failure{"the copy was interrupted"};
            if (int s = target->insert(record))
                throw Failure{"record " + std::to_string(copied + 1) + " in key 0's order was rejected by "
                              + file.staged + " with " + describeStatus(s, *target)};
            ++copied;
            // With 10,000 records the first report comes at 4,096 and shows 409,600 / 10,000 = 40
            // percent. The max keeps the division defined should the count have been 0.
            if (copied % 4096 == 0)
                progress.update(copied, int(copied * 100 / std::max<std::int64_t>(total, 1)));
        });
    } catch (const Failure &failure) {
        throw failed(failure.message);
    }
    // Catches a signal that came after the last record, or while walking an empty source, where
    // the lambda never runs.
    if (interrupted)
        throw failed("the copy was interrupted");
    // A record left out of key 0's order would be silently missing from the copy.
    if (copied != total)
        throw failed(file.from + " holds " + plural(total, "record") + " but " + std::to_string(copied)
                     + " are in key 0's order");
    // A key clash may be reported only now, after each insert was accepted. A batchDuplicate()
    // above 0 is the record's number, which matches key 0's order because the records were
    // inserted in it.
    if (int s = target->commitBatch()) {
        if (s == status::DuplicateKey && target->batchDuplicate() > 0)
            throw failed("record " + std::to_string(target->batchDuplicate()) + " in key 0's order was rejected by "
                         + file.staged + " with " + describeStatus(s));
        throw failed("the copied records cannot be stored: " + describeStatus(s, *target));
    }
    progress.finish();
    // The batch is committed by now, so a mismatch does not go through failed(): the staged file
    // is left for copy() to discard.
    try {
        verifyCopy(*file.source, *target, copied);
    } catch (const Failure &failure) {
        throw Failure{"The copy of " + name + " in " + file.staged + " does not match its source: " + failure.message
                      + " (was the source changed during the copy?)"};
    }
    return copied;
}

// A file the source lacks is an empty one at the destination (the program
// makes its files when it first needs them, so a folder may lack some).
// Returns whether one is made, to be placed with the copied files.
bool makeEmpty(const FileCopy &file)
{
    // False keeps the name out of the list for placeStaged, so the file already there is not
    // replaced.
    if (file.targetExisted)
        return false; // checked to hold no record
    try {
        // Opening creates the file; the returned store is dropped at once, which closes it before
        // it is moved.
        openStaged(file);
    } catch (const Failure &failure) {
        throw Failure{file.layout.fileName + " was not made: " + failure.message};
    }
    return true;
}

} // namespace

int copy(const std::string &source, const std::string &dest)
{
    // With an error_code, a path that is missing or cannot be examined gives false instead of an
    // exception.
    auto isFolder = [](const std::string &path) {
        std::error_code error;
        return std::filesystem::is_directory(path, error);
    };
    if (!records::isServerLocation(source) && !isFolder(source))
        throw Failure{"The data folder " + source + " does not exist; nothing was copied."};
    const bool destOnDisk = !records::isServerLocation(dest);
    // A destination that does not exist yet passes; its folder is made further down, after the
    // other checks.
    if (destOnDisk && pathExists(dest) && !isFolder(dest))
        throw Failure{dest + " is not a folder; nothing was copied."};

    // What a copy cut before left there goes first: it holds records, but not the user's.
    std::unique_ptr<CopyDestination> destination;
    // A bad server address arrives as a std::exception and is turned into a Failure here. A
    // Failure from claim() is no std::exception and passes through with its own ending.
    try {
        destination = copyDestination(dest);
        destination->claim();
    } catch (const std::exception &error) {
        throw Failure{std::string(error.what()) + " Nothing was copied."};
    }

    std::vector<FileCopy> files;
    std::vector<std::string> occupied;
    try {
        for (const records::RecordLayout &layout : records::allLayouts()) {
            FileCopy file{layout,
                          records::recordFileLocation(source, layout.fileName),
                          records::recordFileLocation(dest, layout.fileName),
                          destination->stagedLocation(layout.fileName),
                          nullptr,
                          false};
            // A missing source file is no error here, but openExisting would throw for it, so its
            // presence is asked first.
            if (fileExists(file.from))
                file.source = openExisting(file.from);
            file.targetExisted = fileExists(file.to);
            if (file.targetExisted) {
                std::int64_t held = 0;
                // Lives only in this block, so the target is closed again long before another file
                // takes its place.
                auto target = openExisting(file.to);
                if (int s = target->count(held))
                    throw Failure{file.to + ": the records cannot be counted: " + describeStatus(s, *target) + "."};
                // Collected and not thrown at once, so that one message can name every file in the
                // way.
                if (held > 0)
                    occupied.push_back(layout.fileName + " (" + groupedPlural(held, "record") + ")");
            }
            files.push_back(std::move(file));
        }
    } catch (const std::exception &error) {
        // Failure does not derive from std::exception, hence two handlers; the opening helpers
        // throw either kind, and their messages do not say what became of the copy.
        throw Failure{std::string(error.what()) + " Nothing was copied."};
    } catch (const Failure &failure) {
        throw Failure{failure.message + " Nothing was copied."};
    }
    // Without this, a mistyped source folder that exists would give a destination of nothing but
    // empty files.
    if (std::none_of(files.begin(), files.end(), [](const FileCopy &file) { return file.source != nullptr; }))
        throw Failure{source + " holds none of the record files (" + knownFileNames() + "); nothing was copied."};
    if (!occupied.empty())
        throw Failure{dest + " already holds records in " + joined(occupied)
                      + "; nothing was copied. Copy only into record files that are missing or empty."};

    std::error_code error;
    // Made only after the checks above, so a refused copy leaves no new folder. One level is made:
    // a missing parent is reported as an error.
    if (destOnDisk && !isFolder(dest) && !std::filesystem::create_directory(dest, error))
        throw Failure{"The folder " + dest + " cannot be made: " + error.message() + "; nothing was copied."};
    destination->claim(); // a folder made just now

    // From here on a signal only sets a flag, so the loop can stop by a Failure and the staged
    // files are discarded.
    catchInterrupts();
    // staged is what gets placed; the other two feed the summary. An empty target left as it was
    // is in madeEmpty but not in staged.
    std::vector<std::string> copiedFiles, madeEmpty, staged;
    std::int64_t copiedRecords = 0;
    try {
        for (FileCopy &file : files) {
            if (interrupted)
                throw Failure{"The copy was interrupted before " + file.layout.fileName + "."};
            stopHereForATest("staging " + file.layout.fileName);
            if (!file.source) {
                if (makeEmpty(file))
                    staged.push_back(file.layout.fileName);
                std::cout << file.layout.fileName << " is not in " << source << "; "
                          << (file.targetExisted ? "the empty one in " + dest + " was left as it is.\n"
                                                 : "an empty one was made in " + dest + ".\n")
                          << std::flush;
                madeEmpty.push_back(file.layout.fileName);
                continue;
            }
            const std::int64_t copied = copyFile(file);
            std::cout << "Copied " << groupedPlural(copied, "record") << " of " << file.layout.fileName
                      << "; counts and bytes match.\n"
                      << std::flush;
            copiedFiles.push_back(file.layout.fileName);
            staged.push_back(file.layout.fileName);
            copiedRecords += copied;
        }
        // The last look at the flag: once placeStaged has been called, this function no longer
        // stops for a signal.
        if (interrupted)
            throw Failure{"The copy was interrupted before its files were put in place."};
        destination->placeStaged(staged);
    } catch (const Failure &failure) {
        // Discarding can fail too; its message is added after the first one, which stays the
        // reason given.
        std::string leftOver;
        try {
            destination->discardStaged();
        } catch (const Failure &discarding) {
            leftOver = " " + discarding.message;
        }
        throw Failure{failure.message + " No file of the copy was put in place in " + dest + "." + leftOver};
    }
    std::cout << "Copied " << plural(std::int64_t(copiedFiles.size()), "record file") << ", "
              << groupedPlural(copiedRecords, "record") << " in all, from " << source << " to " << dest;
    if (!madeEmpty.empty())
        std::cout << "; " << joined(madeEmpty) << (madeEmpty.size() == 1 ? " was" : " were") << " missing and "
                  << (madeEmpty.size() == 1 ? "is" : "are") << " empty in " << dest;
    std::cout << ".\n";
    // The files are in place by now, so a Failure from here concerns the printed report and undoes
    // nothing.
    flushStandardOutput();
    return 0;
}

} // namespace recutil
