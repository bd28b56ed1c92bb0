// One soak worker: a process that opens the headers and lines of one data
// folder or server database and runs a random mix of reads and writes on
// them, journalling every operation and its answer, until its operations or
// its time are spent or it is told to stop (SIGTERM: it ends the operation in
// flight and closes its files).
#pragma once

#include <cstdint>
#include <string>

namespace soak {

struct WorkerOptions {
    std::string data;    // a data folder, or a postgresql:// database address
    std::string journal; // the journal file, appended to
    std::string name;    // prefix of every version it writes, unique in the run ("p3i2")
    std::uint64_t randomStart = 1;
    std::int64_t operations = 1000;
    double seconds = 60;
    int numbers = 30; // invoice numbers shared by all workers
    // Only open the two files, all workers at this CLOCK_REALTIME instant
    // (nanoseconds), while they are still missing: a start at the same moment.
    bool openRaceOnly = false;
    std::int64_t startAtNs = 0;
};

// Returns the process's exit status: 0, or 2 when its journal cannot be written.
int runWorker(const WorkerOptions &options);

} // namespace soak
