/*
 * Runs a random mix of operations on a header store and a line store, journalling each one before
 * the store is called and again with its answer. runWorker() either opens both files once at a set
 * instant or loops: make sure both stores are open, then do one operation. An operation passes
 * through begin(), the store call and finish(), which share the counters for sequence, versions
 * and answers. SIGTERM sets a flag that the loop reads between operations, so a change under way
 * still gets its answer written.
 */
#include "SoakWorker.h"

#include "RecordStore.h"
#include "SoakJournal.h"
#include "SoakRecords.h"
#include "Status.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <stdexcept>

namespace soak {

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

void sleepMs(int ms)
{
    timespec pause{ms / 1000, long(ms % 1000) * 1000000};
    nanosleep(&pause, nullptr);
}

// The wait is for an absolute instant, so workers spawned at different moments wake together, and
// one interrupted by a signal waits again for the same `at` with nothing to work out. An instant
// already past returns at once.
void sleepUntilRealtime(std::int64_t ns)
{
    timespec at{time_t(ns / 1000000000), long(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

class Worker {
public:
    explicit Worker(const WorkerOptions &options)
        : m_options(options), m_journal(options.journal), m_random(options.randomStart)
    {}

    void openRace()
    {
        sleepUntilRealtime(m_options.startAtNs);
        open(m_headers, headerLayout(), true);
        open(m_lines, lineLayout(), true);
    }

    void run()
    {
        const std::int64_t deadline = monotonicNs() + std::int64_t(m_options.seconds * 1e9);
        // m_done counts answers, not turns: a walk gives up to five and a change two. With a
        // budget of 1000 and 999 done, a walk of five ends at 1004.
        while (m_done < m_options.operations && !stopRequested && monotonicNs() < deadline) {
            // A refused open uses up no operation; it is tried again after 20 ms until the time is
            // spent or a stop is asked for.
            if (!openBoth()) {
                sleepMs(20);
                continue;
            }
            oneOperation();
        }
    }

private:
    // Each try at a file is a store of its own, as a program opening it
    // again would have: a store that failed to open keeps its answer.
    bool open(std::unique_ptr<records::RecordStore> &store, const records::RecordLayout &layout, bool race)
    {
        store = records::makeRecordStore(layout, records::recordFileLocation(m_options.data, layout.fileName));
        const int s = store->open();
        m_journal.opened({m_options.name, layout.fileName, s, s ? store->openError() : std::string(), race});
        return s == records::status::Success;
    }

    bool openBoth()
    {
        return ((m_headers && m_headers->isOpen()) || open(m_headers, headerLayout(), false))
            && ((m_lines && m_lines->isOpen()) || open(m_lines, lineLayout(), false));
    }

    int pick(int below) { return int(std::uniform_int_distribution<int>(0, below - 1)(m_random)); }
    std::string someNumber() { return invoiceNumber(pick(m_options.numbers)); }
    // Worker p3i2 writes p3i2n1, p3i2n2 and so on. A number is used up even when the write fails,
    // so a version names one write.
    std::string newVersion() { return m_options.name + "n" + std::to_string(++m_versions); }

    Entry begin(Op op, const std::string &number, const std::string &before = {}, const std::string &version = {})
    {
        Entry e;
        e.sequence = ++m_sequence;
        e.op = op;
        e.number = number;
        e.before = before;
        e.version = version;
        e.startNs = monotonicNs();
        // Journalled before the store is called: a worker killed in between leaves an operation
        // without an answer, whose write may or may not have happened.
        m_journal.begin(e);
        return e;
    }

    int finish(Entry &e, int status)
    {
        e.status = status;
        e.endNs = monotonicNs();
        e.answered = true;
        m_journal.answer(e);
        ++m_done;
        return status;
    }

    // A read of `store`, journalled with the version it found.
    int read(Op op, const std::string &number, records::RecordStore &store, std::string &record,
             const std::string &keySource)
    {
        Entry e = begin(op, number);
        // A seek takes its key from `keySource`; a next goes on from the store's own position, and
        // its journalled number is the one the walk began with.
        const int s = op == Op::SeekHeader || op == Op::SeekLine
            ? store.getGreaterOrEqual(op == Op::SeekHeader ? HeaderNumberKey : LineKey, keySource, record)
            : store.getNext(op == Op::NextHeader ? HeaderNumberKey : LineKey, record);
        if (s == records::status::Success)
            e.found = isHeaderOp(op) ? headerVersion(record) : lineVersion(record);
        return finish(e, s);
    }

    void oneOperation()
    {
        // Weights: writes outnumber reads, and deletes are rarer than inserts
        // so that the files keep records to update.
        const int roll = pick(100);
        // Each bound less the one before it is a share in percent: line inserts have 72 - 48 = 24.
        // A roll of 30 is past 14 and 28 but below 33, so it deletes a header.
        if (roll < 14)
            insertHeader();
        else if (roll < 28)
            changeHeader(Op::UpdateHeader);
        else if (roll < 33)
            changeHeader(Op::DeleteHeader);
        else if (roll < 40)
            changeHeader(Op::DeleteHeaderWithLines);
        else if (roll < 48)
            walk(true);
        else if (roll < 72)
            insertLine();
        else if (roll < 84)
            changeLine(Op::UpdateLine);
        else if (roll < 90)
            changeLine(Op::DeleteLine);
        else
            walk(false);
    }

    void insertHeader()
    {
        const std::string number = someNumber(), version = newVersion();
        Entry e = begin(Op::InsertHeader, number, {}, version);
        finish(e, m_headers->insert(headerRecord(number, version, pick(1000))));
    }

    void insertLine()
    {
        const std::string number = someNumber(), version = newVersion();
        Entry e = begin(Op::InsertLine, number, {}, version);
        finish(e, m_lines->insert(lineRecord(number, 1 + pick(5), version, pick(1000))));
    }

    void walk(bool headers)
    {
        const std::string number = someNumber();
        std::string record;
        int s = headers ? read(Op::SeekHeader, number, *m_headers, record, headerRecord(number, {}, 0))
                        : read(Op::SeekLine, number, *m_lines, record, lineRecord(number, 0, {}, 0));
        // One to four steps more, ended early by the first answer that is not Success; they may
        // run on into the next invoice number.
        for (int steps = 1 + pick(4); s == records::status::Success && steps > 0; --steps)
            s = read(headers ? Op::NextHeader : Op::NextLine, number, headers ? *m_headers : *m_lines, record, {});
    }

    // Reads a header by its number, then updates or deletes what it read.
    void changeHeader(Op op)
    {
        std::string record;
        const std::string wanted = someNumber();
        if (read(Op::SeekHeader, wanted, *m_headers, record, headerRecord(wanted, {}, 0)) != records::status::Success)
            return;
        // The seek may land on a later number than the one wanted, so the change is journalled
        // under the number in the record read.
        const std::string number = headerNumber(record), before = headerVersion(record);
        const std::string version = op == Op::UpdateHeader ? newVersion() : std::string();
        Entry e = begin(op, number, before, version);
        int s = 0;
        if (op == Op::UpdateHeader) {
            record = headerRecord(number, version, pick(1000));
            s = m_headers->update(record);
        } else if (op == Op::DeleteHeader) {
            s = m_headers->remove(record);
        } else {
            // One call removes the header and its lines, so one entry carries both answers: the
            // call's own in `s` and the one in dependentsStatus.
            const records::Dependents itsLines{*m_lines, LineKey, 1, lineRecord(number, 0, {}, 0)};
            s = m_headers->removeWithDependents(record, itsLines, e.dependentsStatus);
        }
        // A conflict hands back the record as stored now; when it was
        // deleted, the record is left as it was given.
        if (s == records::status::Conflict && headerVersion(record) != version)
            e.found = headerVersion(record);
        finish(e, s);
    }

    void changeLine(Op op)
    {
        std::string record;
        const std::string wanted = someNumber();
        if (read(Op::SeekLine, wanted, *m_lines, record, lineRecord(wanted, 1 + pick(5), {}, 0))
            != records::status::Success)
            return;
        const std::string number = lineNumber(record), before = lineVersion(record);
        const std::string version = op == Op::UpdateLine ? newVersion() : std::string();
        Entry e = begin(op, number, before, version);
        int s = 0;
        if (op == Op::UpdateLine) {
            record = lineRecord(number, lineItem(record), version, pick(1000));
            s = m_lines->update(record);
        } else {
            s = m_lines->remove(record);
        }
        if (s == records::status::Conflict && lineVersion(record) != version)
            e.found = lineVersion(record);
        finish(e, s);
    }

    WorkerOptions m_options;
    JournalWriter m_journal;
    std::mt19937_64 m_random;
    // Null until open() makes them; the operations dereference them, so openBoth() has to succeed
    // first.
    std::unique_ptr<records::RecordStore> m_headers, m_lines;
    std::int64_t m_sequence = 0, m_versions = 0, m_done = 0;
};

} // namespace

int runWorker(const WorkerOptions &options)
{
    // Set before the worker is made, so that a stop asked for while it opens its journal does not
    // end the process by SIGTERM.
    std::signal(SIGTERM, requestStop);
    try {
        Worker worker(options);
        if (options.openRaceOnly)
            worker.openRace();
        else
            worker.run();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "soak worker %s: %s\n", options.name.c_str(), error.what());
        return 2;
    }
    return 0;
}

} // namespace soak
