// The soak run's worker processes: one per slot, started again (a new
// incarnation, writing new versions) after it was killed or stopped while its
// slot has operations and time left. Every end the run did not cause (a
// signal it did not send, a failure exit) is a problem, with what the worker
// wrote on its standard error.
#pragma once

#include "SoakChecker.h"

#include <sys/types.h>

#include <csignal>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace soak {

struct Slot {
    int index = 0;
    int incarnation = 0;
    pid_t pid = 0;
    bool killed = false;   // SIGKILL sent
    bool stopping = false; // SIGTERM sent
    std::int64_t budget = 0;
    std::int64_t restartAtNs = 0; // after a death the run did not cause, a pause
    std::string name, journal, errors;
};

class WorkerPool {
public:
    // `self` is run as `self worker ...`; journals go to `journalFolder`;
    // after `interrupted` is set, a worker that died of SIGINT (Ctrl-C) is expected.
    WorkerPool(std::string self, std::string journalFolder, std::uint64_t randomStart, int numbers, Findings &findings,
               const volatile std::sig_atomic_t &interrupted);

    // Idle slots numbered from `firstIndex`, `budget` operations each, for
    // workers on `books` until `endNs` (CLOCK_MONOTONIC).
    void assign(int count, int firstIndex, std::int64_t budget, const std::string &books, std::int64_t endNs);
    bool start(Slot &slot, const std::vector<std::string> &extra = {});
    void startAll(const std::vector<std::string> &extra = {});
    // Collects the workers that ended; with `restart`, starts the idle slots
    // that have operations and time left.
    void reap(bool restart);
    // Asks every worker to end (it finishes the operation in flight and
    // closes its files), killing the ones that do not end in time.
    void stopAll();
    void killOne(std::mt19937_64 &random);

    bool anyRunning() const;
    bool hasWork() const; // a worker running or a slot with operations left
    const std::vector<std::string> &journals() const { return m_journals; }
    std::int64_t starts() const { return m_starts; }
    std::int64_t kills() const { return m_kills; }

private:
    std::string m_self, m_journalFolder;
    std::uint64_t m_randomStart;
    int m_numbers;
    Findings &m_findings;
    const volatile std::sig_atomic_t &m_interrupted;
    std::vector<Slot> m_slots;
    std::string m_books;
    std::int64_t m_endNs = 0, m_starts = 0, m_kills = 0;
    std::vector<std::string> m_journals;
};

} // namespace soak
