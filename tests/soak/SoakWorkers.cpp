/*
 * Keeps one worker process per slot: spawns it, collects it when it ends, judges whether the run
 * caused that end, and spawns the next while the slot has budget and time. assign() comes first,
 * as it makes the slots and sets the books and end time that start() reads. A slot counts as
 * running until reap() has collected its process, so a loop that waits on anyRunning() must call
 * reap(). The killed and stopping flags carry the reason for a signal from its sender to reap().
 */
#include "SoakWorkers.h"

#include "SoakJournal.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>

extern char **environ;

namespace soak {

namespace {

constexpr std::int64_t StopWaitNs = 20'000'000'000;

void sleepMs(int ms)
{
    timespec pause{ms / 1000, long(ms % 1000) * 1000000};
    nanosleep(&pause, nullptr);
}

// What a dead worker wrote: a sanitizer's report from its start (the top of
// its stacks says where), else the last few lines.
std::string errorsOf(const std::string &path)
{
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Looked for in this order, so an AddressSanitizer report wins even where a runtime error
    // stands earlier in the text.
    for (const char *report : {"ERROR: AddressSanitizer", "runtime error"})
        if (const size_t at = text.find(report); at != std::string::npos)
            return text.substr(at, 2500);
    return text.size() > 400 ? "..." + text.substr(text.size() - 400) : text;
}

} // namespace

WorkerPool::WorkerPool(std::string self, std::string journalFolder, std::uint64_t randomStart, int numbers,
                       Findings &findings, const volatile std::sig_atomic_t &interrupted)
    : m_self(std::move(self)),
      m_journalFolder(std::move(journalFolder)),
      m_randomStart(randomStart),
      m_numbers(numbers),
      m_findings(findings),
      m_interrupted(interrupted)
{}

void WorkerPool::assign(int count, int firstIndex, std::int64_t budget, const std::string &books, std::int64_t endNs)
{
    // The old slots are dropped with their pids, so no worker may be running here. Incarnations
    // begin at 1 again, and `firstIndex` keeps the names and journals apart: p100i1 in the first
    // race round, p0i1 in the mixed phase.
    m_slots.assign(size_t(count), Slot{});
    for (int i = 0; i < count; ++i) {
        m_slots[size_t(i)].index = firstIndex + i;
        m_slots[size_t(i)].budget = budget;
    }
    m_books = books;
    m_endNs = endNs;
}

bool WorkerPool::start(Slot &slot, const std::vector<std::string> &extra)
{
    ++slot.incarnation;
    slot.name = "p" + std::to_string(slot.index) + "i" + std::to_string(slot.incarnation);
    slot.journal = m_journalFolder + "/" + slot.name + ".log";
    slot.errors = m_journalFolder + "/" + slot.name + ".err";
    slot.killed = slot.stopping = false;
    // Each incarnation of each slot has a random start of its own, made from the run's.
    std::seed_seq mixed{std::uint32_t(m_randomStart), std::uint32_t(m_randomStart >> 32), std::uint32_t(slot.index),
                        std::uint32_t(slot.incarnation)};
    std::uint64_t randomStart = 0;
    mixed.generate(reinterpret_cast<std::uint32_t *>(&randomStart),
                   reinterpret_cast<std::uint32_t *>(&randomStart) + 2);
    // At least one second, even for a start just before the end time.
    const double seconds = std::max(1.0, double(m_endNs - monotonicNs()) / 1e9);
    std::vector<std::string> args{m_self,           "worker",
                                  "--data",         m_books,
                                  "--journal",      slot.journal,
                                  "--name",         slot.name,
                                  "--random-start", std::to_string(randomStart),
                                  "--operations",   std::to_string(slot.budget),
                                  "--seconds",      std::to_string(seconds),
                                  "--numbers",      std::to_string(m_numbers)};
    args.insert(args.end(), extra.begin(), extra.end());
    // argv points into the strings of `args`, so `args` must be complete by now and outlive the
    // spawn.
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, slot.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int failed = posix_spawn(&slot.pid, m_self.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (failed) {
        // posix_spawn returns the error itself and leaves the pid unspecified; zero marks the slot
        // as idle.
        slot.pid = 0;
        m_findings.add("set-up", "the worker " + slot.name + " did not start: " + std::strerror(failed));
        return false;
    }
    m_journals.push_back(slot.journal);
    ++m_starts;
    return true;
}

void WorkerPool::startAll(const std::vector<std::string> &extra)
{
    // The budget is not looked at: the race on missing files assigns 0 operations and still needs
    // its workers.
    for (Slot &slot : m_slots)
        if (!slot.pid)
            start(slot, extra);
}

void WorkerPool::reap(bool restart)
{
    for (Slot &slot : m_slots) {
        if (!slot.pid)
            continue;
        int how = 0;
        if (::waitpid(slot.pid, &how, WNOHANG) != slot.pid)
            continue;
        slot.pid = 0;
        // A SIGKILL the pool did not send is a problem, and so is exit status 2. A SIGTERM death
        // is expected after stopAll(), since it can reach a worker that has not set its handler
        // yet.
        const bool expected = WIFSIGNALED(how) ? (slot.killed && WTERMSIG(how) == SIGKILL)
                || (slot.stopping && WTERMSIG(how) == SIGTERM) || (m_interrupted && WTERMSIG(how) == SIGINT)
                                               : WEXITSTATUS(how) == 0;
        slot.restartAtNs = expected ? 0 : monotonicNs() + 200'000'000;
        if (!expected)
            m_findings.add("worker died",
                           slot.name
                               + (WIFSIGNALED(how) ? " died of signal " + std::to_string(WTERMSIG(how)) + " ("
                                          + strsignal(WTERMSIG(how)) + ")"
                                                   : " exited with " + std::to_string(WEXITSTATUS(how)))
                               + "; its errors: " + errorsOf(slot.errors));
        Journal own;
        try {
            readJournal(slot.journal, slot.name, own);
        } catch (const std::exception &) {
        }
        // The next incarnation gets what is left: of 5000 operations with 1200 answered, 3800. One
        // cut off before its answer is not taken off.
        slot.budget -= own.answered;
    }
    if (!restart)
        return;
    // A pass over all slots, not just those collected now, so a slot whose pause has run out is
    // started too.
    for (Slot &slot : m_slots)
        if (!slot.pid && slot.budget > 0 && monotonicNs() < m_endNs && monotonicNs() >= slot.restartAtNs)
            start(slot);
}

void WorkerPool::stopAll()
{
    for (Slot &slot : m_slots)
        if (slot.pid) {
            slot.stopping = true;
            ::kill(slot.pid, SIGTERM);
        }
    const std::int64_t deadline = monotonicNs() + StopWaitNs;
    while (anyRunning()) {
        reap(false);
        // The killed flag lets each late worker be signalled and counted once, while the loop goes
        // on until reap() has collected it.
        if (monotonicNs() > deadline)
            for (Slot &slot : m_slots)
                if (slot.pid && !slot.killed) {
                    slot.killed = true;
                    ::kill(slot.pid, SIGKILL);
                    ++m_kills;
                }
        sleepMs(5);
    }
}

void WorkerPool::killOne(std::mt19937_64 &random)
{
    std::vector<Slot *> running;
    for (Slot &slot : m_slots)
        if (slot.pid)
            running.push_back(&slot);
    if (running.empty())
        return;
    Slot &victim = *running[std::uniform_int_distribution<size_t>(0, running.size() - 1)(random)];
    // The victim may have ended already, but its pid stays reserved until reap() collects it, so
    // the signal cannot hit another process.
    victim.killed = true;
    ::kill(victim.pid, SIGKILL);
    ++m_kills;
}

bool WorkerPool::anyRunning() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot &s) { return s.pid != 0; });
}

bool WorkerPool::hasWork() const
{
    // A slot waiting out its pause has no process but still has budget, so it counts as work.
    return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot &s) { return s.pid || s.budget > 0; });
}

} // namespace soak
