// The append-only journal each soak worker keeps: a line before every
// operation (what it is about to do) and a line after it (the answer), each
// written to the file at once, so a worker killed with SIGKILL loses at most
// the answer of the operation in flight. The checker reads every worker's
// journal back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soak {

// What an operation does; the first letter is the file (H headers, L lines).
enum class Op {
    InsertHeader,
    UpdateHeader,
    DeleteHeader,
    DeleteHeaderWithLines,
    SeekHeader,
    NextHeader,
    InsertLine,
    UpdateLine,
    DeleteLine,
    SeekLine,
    NextLine,
};

const char *opName(Op op);
bool opFromName(const std::string &name, Op &op);
bool isHeaderOp(Op op);
bool isRead(Op op);
// Insert and Update put a new version (a new operation id) into the file.
bool writesVersion(Op op);
// Update, Delete and DeleteWithDependents replace or remove the version read.
bool consumesVersion(Op op);

// One operation as the journal holds it.
struct Entry {
    std::string worker;        // journal the entry came from, e.g. "p3i2"
    std::int64_t sequence = 0; // within that journal
    Op op = Op::SeekHeader;
    std::string number;       // invoice number the operation is about
    std::string before;       // version read, replaced or removed ("" for none)
    std::string version;      // version written ("" for none)
    std::int64_t startNs = 0; // CLOCK_MONOTONIC, the same clock in every process
    bool answered = false;
    int status = -1;
    int dependentsStatus = 0; // DeleteWithDependents only
    std::string found;        // version a read (or an answered conflict) handed back
    std::int64_t endNs = 0;
};

// An open of one record file by a worker.
struct OpenAttempt {
    std::string worker;
    std::string file;
    int status = 0;
    std::string error;
    bool race = false; // part of a start at one instant on files missing so far
};

std::int64_t monotonicNs();

class JournalWriter {
public:
    // Opens (creating) `path` for appending; throws std::runtime_error when it cannot.
    explicit JournalWriter(const std::string &path);
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    void begin(const Entry &entry);
    void answer(const Entry &entry);
    void opened(const OpenAttempt &attempt);

private:
    void writeLine(const std::string &line);
    int m_fd = -1;
};

struct Journal {
    std::vector<Entry> entries;
    std::vector<OpenAttempt> opens;
    std::int64_t answered = 0;
};

// Reads the journal of `worker` at `path` into `journal`; a last line cut
// short by a kill is left out, a journal never made holds nothing. Throws std::runtime_error on a line it cannot read.
void readJournal(const std::string &path, const std::string &worker, Journal &journal);

} // namespace soak
