// What the soak's journals and the files left at the end must agree on.
// An operation whose answer was not journalled (its worker was killed in
// flight), or that answered a failure which does not say the write was
// refused (an I/O error: the server may have committed before the connection
// went), may or may not have happened: the checker accepts either, nothing else.
#pragma once

#include "SoakJournal.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace soak {

// A record as it is stored at the end: the version its last write put in and
// its invoice number.
struct StoredRecord {
    std::string version;
    std::string number;
};

struct StoredBooks {
    std::vector<StoredRecord> headers, lines;
};

struct Findings {
    std::int64_t operations = 0;         // answered ones
    std::int64_t acknowledgedWrites = 0; // inserts and updates answered 0
    std::int64_t lost = 0;               // acknowledged versions gone with nothing to explain it
    // Problems by kind ("lost write", "lost update", ...), each a sentence.
    std::map<std::string, std::vector<std::string>> problems;

    bool clean() const { return problems.empty(); }
    void add(const std::string &kind, const std::string &what) { problems[kind].push_back(what); }
};

// Every write answered 0 is stored, or was later replaced or removed by an
// operation that may have happened; no version is replaced or removed by two
// operations answered 0 (the second would have overwritten a change it never
// read: the store answers 80 for that); a stored header keeps its lines unless
// the delete of that header took them; nothing is stored or read that no
// write put there; non-blank invoice numbers stay unique; every open of a
// file that workers created at one instant answered 0.
Findings checkHistory(const Journal &journal, const StoredBooks &stored);

// A copy that was cut part way: every header it holds has exactly the lines
// the source holds for its number, and it holds no record the source lacks.
void checkCutCopy(const StoredBooks &source, const StoredBooks &copy, const std::string &what, Findings &findings);

} // namespace soak
