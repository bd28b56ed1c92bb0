/*
 * Judges a soak run by comparing the journal of what the workers did with the records found stored
 * afterwards. checkHistory first indexes both by version string, then passes that index to checks
 * for lost, doubled, refused and unwritten data, which append to one Findings. Operations fall
 * into three kinds: done, refused, and uncertain, where no answer came or the status proves
 * neither; uncertain ones get the benefit of the doubt. checkCutCopy works apart from the journal
 * and compares a copy of the books with its source.
 */
#include "SoakChecker.h"

#include "Status.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace soak {

namespace {

namespace st = records::status;

// Answers that say the store did not write: a conflict, a duplicate, nothing
// found, a bad request, a lock it could not get.
bool refused(const Entry &e)
{
    // Without an answer the status says nothing, and the write may still have reached the store,
    // so this is not a refusal.
    if (!e.answered)
        return false;
    switch (e.status) {
    case st::InvalidOperation:
    case st::KeyNotFound:
    case st::DuplicateKey:
    case st::InvalidKeyNumber:
    case st::NoCurrentRecord:
    case st::EndOfFile:
    case st::DataBufferTooShort:
    case st::InvalidPosition:
    case st::Conflict:
    case st::FileLocked:
        return true;
    // An unlisted status does not prove that nothing was written, so such an entry is neither
    // refused nor, unless it is Success, done. Adding a status to the list above makes the checks
    // stricter, because entries with it can no longer excuse a missing or stored version.
    default:
        return false;
    }
}

bool done(const Entry &e) { return e.answered && e.status == st::Success; }
// True for done entries and uncertain ones alike. Use done() where a finding needs proof that the
// operation took effect, and this where a possible effect is enough to explain what is stored.
bool mayHaveHappened(const Entry &e) { return !refused(e); }

std::string describe(const Entry &e)
{
    std::string text = std::string(opName(e.op)) + " #" + std::to_string(e.sequence) + " of " + e.worker + " on "
        + (e.number.empty() ? "?" : e.number);
    if (!e.before.empty())
        text += " replacing " + e.before;
    if (!e.version.empty())
        text += " writing " + e.version;
    return text + (e.answered ? " (answered " + std::to_string(e.status) + ")" : " (not answered)");
}

// The pointers lead into Journal::entries, so the journal must outlive this index and its entries
// must not be moved or changed meanwhile.
struct History {
    std::map<std::string, const Entry *> writer;                    // version -> its write
    std::map<std::string, std::vector<const Entry *>> consumers;    // version -> ops replacing or removing it
    std::map<std::string, std::vector<const Entry *>> linesDeletes; // number -> header deletes with lines
    std::map<std::string, std::string> headers, lines;              // stored version -> number
    std::set<std::string> headerNumbers;                            // numbers with a stored header
};

// Builds the index in one pass over the journal and one over each stored list. It also counts
// answered operations and reports duplicates here, because the maps keep one entry per version and
// the later checks could no longer see them.
History indexed(const Journal &journal, const StoredBooks &stored, Findings &findings)
{
    History h;
    for (const Entry &e : journal.entries) {
        if (e.answered)
            ++findings.operations;
        // One writer is kept per version; were two entries to write the same version, the later
        // one in the journal would replace the earlier.
        if (writesVersion(e.op))
            h.writer[e.version] = &e;
        if (consumesVersion(e.op))
            h.consumers[e.before].push_back(&e);
        if (e.op == Op::DeleteHeaderWithLines)
            h.linesDeletes[e.number].push_back(&e);
    }
    for (const auto &[records, index, file] :
         {std::tuple{&stored.headers, &h.headers, "InvHdr"}, std::tuple{&stored.lines, &h.lines, "InvLin"}})
        for (const StoredRecord &r : *records)
            if (!index->emplace(r.version, r.number).second)
                findings.add("stored twice", std::string(file) + " holds version " + r.version + " twice");
    std::map<std::string, std::string> byNumber;
    for (const StoredRecord &r : stored.headers) {
        h.headerNumbers.insert(r.number);
        // Headers with an empty number are not compared with each other. A failed emplace leaves
        // the first version in the map, so the message can name both holders.
        if (!r.number.empty() && !byNumber.emplace(r.number, r.version).second)
            findings.add("duplicate number",
                         "two headers hold " + r.number + ": " + byNumber[r.number] + " and " + r.version);
    }
    return h;
}

// A delete of a header with its lines that may have taken line `write`: it
// may have happened, its header is gone, and it did not end before the line
// was written.
bool deleteWithLinesMayHaveTaken(const History &h, const Entry &write)
{
    const auto deletes = h.linesDeletes.find(write.number);
    if (deletes == h.linesDeletes.end())
        return false;
    // An unanswered delete has no known end and so could have struck at any later time. For an
    // answered one the times decide: a delete that ended at 500 cannot have taken a line whose
    // write started at 600, but one that ended at 700 can.
    for (const Entry *d : deletes->second)
        if (mayHaveHappened(*d) && !h.headers.count(d->before) && (!d->answered || d->endNs > write.startNs))
            return true;
    return false;
}

// An acknowledged version must be stored, or its absence explained by an operation that may have
// replaced or removed it. For a line, a delete of its header with all lines also counts, since
// that delete names the header's version and not the line's.
void checkAcknowledgedWrites(const Journal &journal, const History &h, Findings &findings)
{
    for (const Entry &e : journal.entries) {
        if (!writesVersion(e.op) || !done(e))
            continue;
        ++findings.acknowledgedWrites;
        const bool header = isHeaderOp(e.op);
        if ((header ? h.headers : h.lines).count(e.version))
            continue;
        const auto consumers = h.consumers.find(e.version);
        if (consumers != h.consumers.end())
            if (std::any_of(consumers->second.begin(), consumers->second.end(),
                            [](const Entry *c) { return mayHaveHappened(*c); }))
                continue;
        if (!header && deleteWithLinesMayHaveTaken(h, e))
            continue;
        ++findings.lost;
        if (!header && h.headerNumbers.count(e.number))
            findings.add("header without its lines",
                         "header " + e.number + " is stored but its line from " + describe(e)
                             + " is gone, and no delete that may have happened took it");
        else
            findings.add("lost write", describe(e) + " is not stored, and nothing replaced or removed it");
    }
}

void checkReplacements(const History &h, Findings &findings)
{
    for (const auto &[version, consumers] : h.consumers) {
        std::vector<const Entry *> answered0;
        for (const Entry *c : consumers)
            if (done(*c))
                answered0.push_back(c);
        // A version can be used up once. If A and B both answered success for replacing v1, one of
        // them overwrote the other's work unseen. Only the first two are named, so three such
        // answers still give one finding.
        if (answered0.size() > 1)
            findings.add("lost update",
                         version + " was replaced or removed by both " + describe(*answered0[0]) + " and "
                             + describe(*answered0[1]));
        const bool stored = h.headers.count(version) || h.lines.count(version);
        if (stored && !answered0.empty())
            findings.add("write not done",
                         version + " is still stored though " + describe(*answered0.front())
                             + " replaced or removed it");
    }
}

void checkStoredAreWritten(const History &h, Findings &findings)
{
    for (const auto *index : {&h.headers, &h.lines})
        for (const auto &[version, number] : *index) {
            const auto w = h.writer.find(version);
            if (w == h.writer.end())
                findings.add("never written",
                             "the stored version " + version + " of " + number + " was written by no operation");
            else if (refused(*w->second))
                findings.add("write not refused",
                             version + " is stored though " + describe(*w->second) + " refused it");
        }
    // A line written before a delete of its header with all its lines began,
    // which answered 0 for both, cannot have stayed.
    for (const auto &[version, number] : h.lines) {
        const auto w = h.writer.find(version);
        const auto deletes = h.linesDeletes.find(number);
        // An unanswered write has no known end, so it might have landed after the delete, and
        // nothing can be concluded.
        if (w == h.writer.end() || !w->second->answered || deletes == h.linesDeletes.end())
            continue;
        // The delete must have started strictly after the write ended. If the two overlapped, the
        // line may have been stored after the delete passed, which is allowed.
        for (const Entry *d : deletes->second)
            if (done(*d) && d->dependentsStatus == st::Success && d->startNs > w->second->endNs) {
                findings.add("line outlived its header",
                             "the line " + version + " is still stored after " + describe(*d));
                // One finding per line is enough, even if several deletes should have taken it.
                break;
            }
    }
}

void checkReads(const Journal &journal, const History &h, Findings &findings)
{
    for (const Entry &e : journal.entries) {
        if (e.found.empty())
            continue;
        const auto w = h.writer.find(e.found);
        if (w == h.writer.end() || refused(*w->second))
            findings.add("read unwritten",
                         describe(e) + " handed back " + e.found + ", which no write that may have happened wrote");
    }
}

void checkRaceOpens(const Journal &journal, Findings &findings)
{
    for (const OpenAttempt &a : journal.opens)
        if (a.race && a.status != st::Success)
            findings.add("open at the same moment",
                         a.worker + " opening the missing " + a.file + " at the same moment as the others answered "
                             + std::to_string(a.status) + ": " + a.error);
}

} // namespace

Findings checkHistory(const Journal &journal, const StoredBooks &stored)
{
    Findings findings;
    // Must come first, as the checks below read only this index and the journal.
    const History h = indexed(journal, stored, findings);
    checkAcknowledgedWrites(journal, h, findings);
    checkReplacements(h, findings);
    checkStoredAreWritten(h, findings);
    checkReads(journal, h, findings);
    checkRaceOpens(journal, findings);
    return findings;
}

// Walks the copy's records only, so a header missing from the copy together with its lines is no
// finding. What the copy does hold must exist in the source, and each of its headers must have the
// same set of lines as there.
void checkCutCopy(const StoredBooks &source, const StoredBooks &copy, const std::string &what, Findings &findings)
{
    // Sets drop repeated versions, so the line counts below are of distinct versions.
    auto linesByNumber = [](const StoredBooks &books) {
        std::map<std::string, std::set<std::string>> lines;
        for (const StoredRecord &r : books.lines)
            lines[r.number].insert(r.version);
        return lines;
    };
    auto versions = [](const std::vector<StoredRecord> &records) {
        std::set<std::string> all;
        for (const StoredRecord &r : records)
            all.insert(r.version);
        return all;
    };
    const auto sourceLines = linesByNumber(source), copyLines = linesByNumber(copy);
    const std::set<std::string> sourceHeaders = versions(source.headers), sourceLineVersions = versions(source.lines);
    for (const StoredRecord &header : copy.headers) {
        if (!sourceHeaders.count(header.version))
            findings.add("copy holds more", what + " holds the header " + header.version + ", which its source lacks");
        const auto held = copyLines.find(header.number), wanted = sourceLines.find(header.number);
        const size_t heldCount = held == copyLines.end() ? 0 : held->second.size();
        const size_t wantedCount = wanted == sourceLines.end() ? 0 : wanted->second.size();
        // With both counts zero either iterator may be end(), so the heldCount test must come
        // before the dereference. Equal, nonzero counts mean both are valid. Comparing the sets
        // also catches 3 lines of 3 where one is a different version.
        if (heldCount != wantedCount || (heldCount && held->second != wanted->second))
            findings.add("header without its lines",
                         what + " holds the header " + header.number + " with " + std::to_string(heldCount) + " of its "
                             + std::to_string(wantedCount) + " lines");
    }
    for (const StoredRecord &line : copy.lines)
        if (!sourceLineVersions.count(line.version))
            findings.add("copy holds more", what + " holds the line " + line.version + ", which its source lacks");
}

} // namespace soak
