/*
 * Writes a worker's journal as plain text lines and parses it back into Entry and OpenAttempt
 * values. B lines announce an operation, A lines carry its answer and O lines record a file being
 * opened; B and A are joined by their sequence number, so begin() must come before answer() for
 * the same entry. Fields are separated by blanks, and the writer and reader must agree on their
 * order. An operation that was begun but not answered stays in the result with answered false.
 */
#include "SoakJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace soak {

namespace {

// Indexed by the value of Op, so the order must follow the enum: Op::DeleteHeaderWithLines is 3
// and gives "HX". These names are also what the reader looks up, so renaming one makes existing
// journals unreadable.
constexpr std::array<const char *, 11> Names{"HI", "HU", "HD", "HX", "HR", "HN", "LI", "LU", "LD", "LR", "LN"};

// An empty field would vanish when the line is split at blanks and shift the later ones to the
// left, so it is written as "-". A value that is itself "-" therefore reads back as empty, and
// values must not contain blanks.
std::string orDash(const std::string &text) { return text.empty() ? "-" : text; }
std::string undashed(const std::string &text) { return text == "-" ? std::string() : text; }

} // namespace

const char *opName(Op op) { return Names[size_t(op)]; }

bool opFromName(const std::string &name, Op &op)
{
    for (size_t i = 0; i < Names.size(); ++i)
        if (name == Names[i]) {
            op = Op(i);
            return true;
        }
    return false;
}

// Relies on the header operations standing first in Op, with NextHeader the last of them.
bool isHeaderOp(Op op) { return op <= Op::NextHeader; }
bool isRead(Op op) { return op == Op::SeekHeader || op == Op::NextHeader || op == Op::SeekLine || op == Op::NextLine; }
bool writesVersion(Op op)
{
    return op == Op::InsertHeader || op == Op::UpdateHeader || op == Op::InsertLine || op == Op::UpdateLine;
}
bool consumesVersion(Op op)
{
    return op == Op::UpdateHeader || op == Op::DeleteHeader || op == Op::DeleteHeaderWithLines || op == Op::UpdateLine
        || op == Op::DeleteLine;
}

std::int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// An existing journal is continued, not cut, and O_CLOEXEC keeps the descriptor out of programs
// the worker executes. If the throw below happens the destructor does not run, so it never closes
// an invalid descriptor.
JournalWriter::JournalWriter(const std::string &path)
    : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644))
{
    if (m_fd < 0)
        throw std::runtime_error("cannot open the journal " + path + ": " + std::strerror(errno));
}

JournalWriter::~JournalWriter() { ::close(m_fd); }

// One write per line: a kill lands before or after it, never inside a line
// the kernel has taken.
void JournalWriter::writeLine(const std::string &line)
{
    size_t done = 0;
    while (done < line.size()) {
        // A short write continues from `done`, and an interrupted one is repeated. Anything else
        // that makes no progress throws, so the worker does not go on with operations the journal
        // lacks.
        const ssize_t n = ::write(m_fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error(std::string("cannot write the journal: ") + std::strerror(errno));
        done += size_t(n);
    }
}

void JournalWriter::begin(const Entry &e)
{
    // Gives, for example, "B 7 HU N003 v6 v7 1200": sequence 7 updates a header of N003, replacing
    // version v6 with v7, started at 1200 ns.
    writeLine("B " + std::to_string(e.sequence) + ' ' + opName(e.op) + ' ' + orDash(e.number) + ' ' + orDash(e.before)
              + ' ' + orDash(e.version) + ' ' + std::to_string(e.startNs) + '\n');
}

void JournalWriter::answer(const Entry &e)
{
    writeLine("A " + std::to_string(e.sequence) + ' ' + std::to_string(e.status) + ' '
              + std::to_string(e.dependentsStatus) + ' ' + orDash(e.found) + ' ' + std::to_string(e.endNs) + '\n');
}

void JournalWriter::opened(const OpenAttempt &a)
{
    // The error text may hold blanks, so it comes last and takes the rest of the line. A newline
    // in it would end the line early and leave a remainder the reader rejects.
    std::string error = a.error;
    for (char &c : error)
        if (c == '\n')
            c = ' ';
    writeLine("O " + a.file + ' ' + std::to_string(a.status) + ' ' + (a.race ? "1" : "0") + ' ' + error + '\n');
}

// Appends to `journal`, so the journals of several workers can be read into one by calling this
// for each. Sequence numbers are matched within a single call, so two workers may use the same
// ones.
void readJournal(const std::string &path, const std::string &worker, Journal &journal)
{
    std::error_code missing;
    if (!std::filesystem::exists(path, missing))
        return; // killed before it made its journal: it did nothing
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the journal " + path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::int64_t, size_t> open; // sequence -> entry without its answer yet
    size_t lineStart = 0;
    // Only text up to a newline is parsed; whatever follows the last one is the line a kill cut
    // short and is dropped.
    for (size_t end = text.find('\n'); end != std::string::npos;
         lineStart = end + 1, end = text.find('\n', lineStart)) {
        const std::string line = text.substr(lineStart, end - lineStart);
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        auto bad = [&] { return std::runtime_error(path + ": unreadable line \"" + line + "\""); };
        if (kind == "B") {
            Entry e;
            std::string op, number, before, version;
            fields >> e.sequence >> op >> number >> before >> version >> e.startNs;
            if (!fields || !opFromName(op, e.op))
                throw bad();
            e.worker = worker;
            e.number = undashed(number);
            e.before = undashed(before);
            e.version = undashed(version);
            // Keeps an index, not a pointer, because the vector may move its entries as it grows.
            open[e.sequence] = journal.entries.size();
            journal.entries.push_back(e);
        } else if (kind == "A") {
            std::int64_t sequence = 0;
            Entry answer;
            std::string found;
            fields >> sequence >> answer.status >> answer.dependentsStatus >> found >> answer.endNs;
            const auto begun = open.find(sequence);
            // An answer needs a begun entry that is still open. Since the entry is erased once
            // answered, a second answer to the same sequence is refused just like one without a
            // beginning.
            if (!fields || begun == open.end())
                throw bad();
            Entry &e = journal.entries[begun->second];
            e.answered = true;
            e.status = answer.status;
            e.dependentsStatus = answer.dependentsStatus;
            e.found = undashed(found);
            e.endNs = answer.endNs;
            open.erase(begun);
            ++journal.answered;
        } else if (kind == "O") {
            OpenAttempt a;
            std::string race;
            fields >> a.file >> a.status >> race;
            if (!fields)
                throw bad();
            // The rest of the line still starts with the separating blank, which is removed so
            // that an empty error reads back as empty.
            std::getline(fields, a.error);
            if (!a.error.empty() && a.error.front() == ' ')
                a.error.erase(0, 1);
            a.worker = worker;
            a.race = race == "1";
            journal.opens.push_back(a);
        } else {
            throw bad();
        }
    }
}

} // namespace soak
