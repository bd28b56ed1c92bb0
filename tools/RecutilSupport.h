// What every recutil command stands on: its failures, status texts, record
// files opened by path or server address (without creating one that only
// has to be read), walks in key order, Ctrl-C and a progress line.
#pragma once

#include "RecordStore.h"
#include "Status.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>

namespace recutil {

namespace status = records::status;

// A failure to report: one message on standard error, exit status 1.
struct Failure {
    std::string message;
};

// "Product.dat, Company.dat, ..."
std::string knownFileNames();
// "1 record", "2 records"
std::string plural(std::int64_t count, const char *word);
// "1,234 records", for counts that may be large.
std::string groupedPlural(std::int64_t count, const char *word);

// A status code with what it means, for messages.
std::string describeStatus(int code);
// The status text, plus the reason the record store gave when it had to
// close the file (status 3 after a failed read or write).
std::string describeStatus(int code, const records::RecordStore &file);

// The layout the file's bare name gives. Throws the reason when the name is
// unknown or a server address cannot be used (no file name, a password in it);
// warns once on standard error when the address lets the connection to a
// server on another machine go unencrypted.
const records::RecordLayout &layoutOf(const std::string &path);

// Something is at the path (a dangling link too).
bool pathExists(const std::string &path);
// On a server, a file whose tables are there; asked without creating them.
bool fileExists(const std::string &location);
// Removes a record file this run created and left empty.
void removeCreatedFile(const std::string &location);

// Opens a record file, creating it when it is missing.
std::unique_ptr<records::RecordStore> openFile(const std::string &path);
// Opens a record file that must be there already.
std::unique_ptr<records::RecordStore> openExisting(const std::string &path);

void flushStandardOutput();

// Calls `each` for every record in key `key`'s order; returns how many.
template <typename Each>
std::int64_t walk(records::RecordStore &file, int key, Each each)
{
    const records::ReadWalk reading(file); // one read of the file, stepping along the key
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
        throw Failure{file.path() + ": reading record " + std::to_string(walked + 1) + " in key " + std::to_string(key)
                      + "'s order failed with " + describeStatus(s, file) + "."};
    return walked;
}

// Set by Ctrl-C or a polite kill once catchInterrupts() ran: a load or copy
// then stops between two records and leaves its file as it was.
extern volatile std::sig_atomic_t interrupted;
void catchInterrupts();

// "Loading: 41% (2,000,000 records)" on one line, rewritten in place, only
// when standard error is a terminal.
class ProgressLine {
public:
    explicit ProgressLine(std::string doing);
    void update(std::int64_t records, int percent);
    void finish();

private:
    std::string m_doing;
    bool m_shown;
    bool m_written = false;
    std::chrono::steady_clock::time_point m_last{};
};

} // namespace recutil
