// The soak's run: a data folder (on a small file system where one can be
// mounted) or a database of a private PostgreSQL server on loopback, workers
// started at one instant on its missing files, then a bounded random mix of
// operations by several workers with faults thrown in (SIGKILL and restarts,
// sessions ended, the server restarted, the disk full), then the checker,
// and last copies of the books cut part way. Prints its figures.
#pragma once

#include <cstdint>
#include <string>

namespace soak {

struct RunOptions {
    bool onServer = false;
    int processes = 4;
    std::int64_t operations = 20000; // in all, shared by the processes
    double seconds = 25;             // the mixed phase; the run ends when either is spent
    std::uint64_t randomStart = 1;
    int numbers = 30;
    int raceRounds = 3; // starts at one instant on missing files
    int copyCuts = 3;   // `recutil copy` runs killed part way
    // The faults of the mixed phase, each of which can be left out.
    bool kills = true, sessionEnds = true, serverRestarts = true, diskFull = true;
    std::string self; // this program, run as the workers
    std::string recutil;
};

// 0 when every check passed, 1 when a check found a problem, 2 when the run
// could not be set up.
int runSoak(const RunOptions &options);

} // namespace soak
