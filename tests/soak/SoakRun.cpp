#include "SoakRun.h"

#include "LocalPgServer.h"
#include "RecordStore.h"
#include "SoakChecker.h"
#include "SoakFiles.h"
#include "SoakJournal.h"

#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

extern char **environ;

namespace soak {

namespace {

// Ctrl-C or SIGTERM: the run ends its mixed phase early and checks what it has.
volatile std::sig_atomic_t interrupted = 0;

void interrupt(int) { interrupted = 1; }

// Room for the books and the SQLite log between checkpoints (8 KiB pages).
constexpr int FileSystemMegabytes = 48;
constexpr std::int64_t StopWaitNs = 20'000'000'000;

void sleepMs(int ms)
{
    timespec pause{ms / 1000, long(ms % 1000) * 1000000};
    nanosleep(&pause, nullptr);
}

std::int64_t realtimeNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// What a dead worker wrote: a sanitizer's report from its start (the top of
// its stacks says where), else the last few lines.
std::string errorsOf(const std::string &path)
{
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char *report : {"ERROR: AddressSanitizer", "runtime error"})
        if (const size_t at = text.find(report); at != std::string::npos)
            return text.substr(at, 2500);
    return text.size() > 400 ? "..." + text.substr(text.size() - 400) : text;
}

struct Figures {
    std::int64_t starts = 0, kills = 0, sessionsEnded = 0, serverRestarts = 0, diskFullEpisodes = 0, copyCuts = 0;
};

// A worker process in one of the run's slots; a slot's worker is started
// again (a new incarnation, writing new versions) after it was killed.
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

class Soak {
public:
    explicit Soak(const RunOptions &options) : m_options(options), m_random(options.seed) {}
    int run();

private:
    bool setUp();
    std::string freshBooks(const std::string &what);
    void raceOnMissingFiles();
    void mixedPhase();
    void diskFullEpisode();
    void endSessions(bool all);
    void restartServer();
    void cutCopies(const StoredBooks &source);
    void tallyRefusedOpens(const Journal &journal);
    void printFigures(double seconds) const;

    bool start(Slot &slot, const std::string &books, const std::vector<std::string> &extra = {});
    bool start(Slot &slot) { return start(slot, m_data); }
    void reap(bool restart);
    void stopAll();
    bool anyRunning() const;
    bool chance(double perSecond, double tickSeconds)
    {
        return std::uniform_real_distribution<double>(0, 1)(m_random) < perSecond * tickSeconds;
    }
    int pick(int below) { return int(std::uniform_int_distribution<int>(0, below - 1)(m_random)); }

    RunOptions m_options;
    std::mt19937_64 m_random; // the times of the faults and their victims
    QTemporaryDir m_dir;
    std::unique_ptr<LocalPgServer> m_server;
    std::unique_ptr<SmallFileSystem> m_disk;
    std::string m_data;
    std::vector<Slot> m_slots;
    std::vector<std::string> m_journals;
    std::int64_t m_phaseEndNs = 0;
    int m_databases = 0;
    Figures m_figures;
    Findings m_findings; // the driver's own: deaths, faults it could not make
    Findings m_result;
    std::map<std::string, int> m_refusedOpens;
};

bool Soak::setUp()
{
    if (!m_dir.isValid()) {
        std::cerr << "soak: no temporary folder\n";
        return false;
    }
    std::filesystem::create_directories(m_dir.filePath("journals").toStdString());
    if (m_options.onServer) {
        m_server = std::make_unique<LocalPgServer>();
        QString error;
        if (!m_server->start(&error)) {
            std::cerr << "soak: the test server did not start: " << error.toStdString() << "\n";
            return false;
        }
        m_data = m_server->uri().toStdString();
        std::cout << "soak: a private PostgreSQL server at " << m_data << "\n";
    } else {
        if (!m_options.diskFull) {
            m_data = m_dir.filePath("books").toStdString();
            std::filesystem::create_directories(m_data);
            std::cout << "soak: the disk-full fault is left out\n";
            return true;
        }
        m_disk = std::make_unique<SmallFileSystem>(m_dir.filePath("small").toStdString(), FileSystemMegabytes);
        m_data = m_dir.filePath(m_disk->mounted() ? "small/books" : "books").toStdString();
        std::filesystem::create_directories(m_data);
        if (m_disk->mounted())
            std::cout << "soak: the data folder is on " << m_disk->kind() << ", " << FileSystemMegabytes
                      << " MiB, filled at times\n";
        else
            std::cout << "soak: the disk-full fault is skipped: " << m_disk->whyNot() << "\n";
    }
    return true;
}

// A data folder or server database no worker has used yet.
std::string Soak::freshBooks(const std::string &what)
{
    const std::string name = what + std::to_string(++m_databases);
    if (!m_server) {
        const std::string folder = m_dir.filePath(QString::fromStdString(name)).toStdString();
        std::filesystem::create_directories(folder);
        return folder;
    }
    QString error;
    if (!m_server->createDatabase(QString::fromStdString(name), &error))
        m_findings.add("set-up", "the database " + name + " was not made: " + error.toStdString());
    return m_server->uri(QString::fromStdString(name)).toStdString();
}

bool Soak::start(Slot &slot, const std::string &books, const std::vector<std::string> &extra)
{
    ++slot.incarnation;
    slot.name = "p" + std::to_string(slot.index) + "i" + std::to_string(slot.incarnation);
    slot.journal = m_dir.filePath("journals/" + QString::fromStdString(slot.name) + ".log").toStdString();
    slot.errors = m_dir.filePath("journals/" + QString::fromStdString(slot.name) + ".err").toStdString();
    slot.killed = slot.stopping = false;
    // Each incarnation of each slot has a seed of its own, made from the run's.
    std::seed_seq mixed{std::uint32_t(m_options.seed), std::uint32_t(m_options.seed >> 32), std::uint32_t(slot.index),
                        std::uint32_t(slot.incarnation)};
    std::uint64_t seed = 0;
    mixed.generate(reinterpret_cast<std::uint32_t *>(&seed), reinterpret_cast<std::uint32_t *>(&seed) + 2);
    const double seconds = std::max(1.0, double(m_phaseEndNs - monotonicNs()) / 1e9);
    std::vector<std::string> args{m_options.self, "worker", "--data", books,
                                  "--journal", slot.journal, "--name", slot.name, "--seed", std::to_string(seed),
                                  "--operations", std::to_string(slot.budget), "--seconds", std::to_string(seconds),
                                  "--numbers", std::to_string(m_options.numbers)};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, slot.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int failed = posix_spawn(&slot.pid, m_options.self.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (failed) {
        slot.pid = 0;
        m_findings.add("set-up", "the worker " + slot.name + " did not start: " + std::strerror(failed));
        return false;
    }
    m_journals.push_back(slot.journal);
    ++m_figures.starts;
    return true;
}

// Collects the workers that ended; any end the run did not cause (a signal it
// did not send, a failure exit) is a problem. Starts a killed or stopped
// worker's slot again while it has operations and time left.
void Soak::reap(bool restart)
{
    for (Slot &slot : m_slots) {
        if (!slot.pid)
            continue;
        int how = 0;
        if (::waitpid(slot.pid, &how, WNOHANG) != slot.pid)
            continue;
        slot.pid = 0;
        const bool expected = WIFSIGNALED(how) ? (slot.killed && WTERMSIG(how) == SIGKILL)
                                                     || (slot.stopping && WTERMSIG(how) == SIGTERM)
                                                     || (interrupted && WTERMSIG(how) == SIGINT)
                                               : WEXITSTATUS(how) == 0;
        slot.restartAtNs = expected ? 0 : monotonicNs() + 200'000'000;
        if (!expected)
            m_findings.add("worker died", slot.name + (WIFSIGNALED(how) ? " died of signal " + std::to_string(WTERMSIG(how))
                                                                              + " (" + strsignal(WTERMSIG(how)) + ")"
                                                                        : " exited with " + std::to_string(WEXITSTATUS(how)))
                                              + "; its errors: " + errorsOf(slot.errors));
        Journal own;
        try {
            readJournal(slot.journal, slot.name, own);
        } catch (const std::exception &) {
        }
        slot.budget -= own.answered;
    }
    if (!restart)
        return;
    for (Slot &slot : m_slots)
        if (!slot.pid && slot.budget > 0 && monotonicNs() < m_phaseEndNs && monotonicNs() >= slot.restartAtNs)
            start(slot);
}

bool Soak::anyRunning() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot &s) { return s.pid != 0; });
}

// Asks every worker to end (it finishes the operation in flight and closes
// its files), killing the ones that do not end in time.
void Soak::stopAll()
{
    for (Slot &slot : m_slots)
        if (slot.pid) {
            slot.stopping = true;
            ::kill(slot.pid, SIGTERM);
        }
    const std::int64_t deadline = monotonicNs() + StopWaitNs;
    while (anyRunning()) {
        reap(false);
        if (monotonicNs() > deadline)
            for (Slot &slot : m_slots)
                if (slot.pid && !slot.killed) {
                    slot.killed = true;
                    ::kill(slot.pid, SIGKILL);
                    ++m_figures.kills;
                }
        sleepMs(5);
    }
}

// Every worker opens the headers and lines of books that do not hold them
// yet, all at one instant: each open must answer 0.
void Soak::raceOnMissingFiles()
{
    for (int round = 0; round < m_options.raceRounds && !interrupted; ++round) {
        const std::string books = freshBooks("race");
        const std::string at = std::to_string(realtimeNs() + 500'000'000);
        m_phaseEndNs = monotonicNs() + 30'000'000'000;
        std::vector<Slot> racers(size_t(m_options.processes));
        std::swap(racers, m_slots);
        for (size_t i = 0; i < m_slots.size(); ++i) {
            m_slots[i].index = int(100 * (round + 1) + i);
            m_slots[i].budget = 0;
            start(m_slots[i], books, {"--open-race", "--start-at", at});
        }
        while (anyRunning() && monotonicNs() < m_phaseEndNs) {
            reap(false);
            sleepMs(5);
        }
        stopAll();
        std::swap(racers, m_slots);
    }
}

void Soak::endSessions(bool all)
{
    QString error;
    const QString which = all ? QString() : QStringLiteral(" ORDER BY random() LIMIT 1");
    if (m_server->runSql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE backend_type = 'client backend'"
                         " AND pid <> pg_backend_pid() AND datname = 'books'" + which, &error))
        ++m_figures.sessionsEnded;
}

void Soak::restartServer()
{
    QString error;
    if (!m_server->stop(&error))
        m_findings.add("fault not made", "the server did not stop: " + error.toStdString());
    sleepMs(200 + pick(800));
    for (int attempt = 0; attempt < 3 && !m_server->isRunning(); ++attempt)
        if (!m_server->start(&error))
            m_findings.add("fault not made", "the server did not start again: " + error.toStdString());
    ++m_figures.serverRestarts;
}

// Every worker closes its files (so SQLite removes the -wal and -shm), the
// disk is filled, and the workers start again on it while the room comes
// back 2 KiB at a time: their opens must make the -wal and -shm or fail with
// an answer, and their writes answer 18. A -shm needs 32 KiB, and SQLite
// extends it by one byte per 4 KiB page: on a little room it maps pages the
// file system cannot fill.
void Soak::diskFullEpisode()
{
    stopAll();
    std::string error;
    if (!m_disk->fill(error)) {
        m_findings.add("fault not made", "the disk was not filled: " + error);
        m_disk->unfill();
        return;
    }
    ++m_figures.diskFullEpisodes;
    for (Slot &slot : m_slots)
        if (slot.budget > 0)
            start(slot);
    for (int step = 0; step < 15; ++step) {
        const std::int64_t until = monotonicNs() + 100'000'000;
        while (monotonicNs() < until) {
            reap(true);
            sleepMs(10);
        }
        m_disk->giveBack(2048);
    }
    m_disk->unfill();
}

void Soak::mixedPhase()
{
    const std::int64_t began = monotonicNs();
    const std::int64_t length = std::int64_t(m_options.seconds * 1e9);
    m_phaseEndNs = began + length;
    m_slots.assign(size_t(m_options.processes), Slot{});
    for (size_t i = 0; i < m_slots.size(); ++i) {
        m_slots[i].index = int(i);
        m_slots[i].budget = m_options.operations / m_options.processes;
        start(m_slots[i]);
    }
    // The rare faults come at fixed fractions of the phase, so a short run
    // has each of them at least once; kills and ended sessions come at random.
    // The disk-full episodes are short and hit the fault only with the right
    // room left, so they come more often than server restarts.
    const int rare = std::max(1, int(m_options.seconds / (m_server ? 15 : 4)));
    int rareDone = 0;
    auto working = [this] {
        return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot &s) { return s.pid || s.budget > 0; });
    };
    while (working() && monotonicNs() < m_phaseEndNs && !interrupted) {
        const int tickMs = 10 + pick(50);
        sleepMs(tickMs);
        const double tick = tickMs / 1000.0;
        reap(true);
        if (m_options.kills && chance(1.5, tick)) {
            std::vector<Slot *> running;
            for (Slot &slot : m_slots)
                if (slot.pid)
                    running.push_back(&slot);
            if (!running.empty()) {
                Slot &victim = *running[size_t(pick(int(running.size())))];
                victim.killed = true;
                ::kill(victim.pid, SIGKILL);
                ++m_figures.kills;
            }
        }
        if (m_server && m_options.sessionEnds && chance(1.0, tick))
            endSessions(false);
        if (m_server && m_options.sessionEnds && chance(0.2, tick))
            endSessions(true);
        if (rareDone < rare && monotonicNs() - began > length * (rareDone + 1) / (rare + 1)) {
            ++rareDone;
            if (m_server && m_options.serverRestarts)
                restartServer();
            else if (!m_server && m_options.diskFull && m_disk->mounted())
                diskFullEpisode();
        }
    }
    stopAll();
    if (m_server && !m_server->isRunning())
        restartServer();
}

// `recutil copy` of the books into fresh ones, killed once it has told that
// a given file is copied (or not, with a few milliseconds more): whatever it
// leaves must hold no header without its lines.
void Soak::cutCopies(const StoredBooks &source)
{
    const char *const cutAfter[] = {"InvHdr.dat", "Company.dat", "InvLin.dat"};
    for (int round = 0; round < m_options.copyCuts && !interrupted; ++round) {
        const std::string dest = m_server ? freshBooks("copy") : m_dir.filePath("copy" + QString::number(round)).toStdString();
        const QString file = cutAfter[round % 3];
        const int delayMs = round < 3 ? 0 : pick(4);
        QProcess copy;
        copy.start(QString::fromStdString(m_options.recutil), {"copy", QString::fromStdString(m_data), QString::fromStdString(dest)});
        QByteArray output;
        const std::int64_t deadline = monotonicNs() + 120'000'000'000;
        while (copy.state() != QProcess::NotRunning && !output.contains(file.toUtf8()) && monotonicNs() < deadline) {
            copy.waitForReadyRead(50);
            output += copy.readAllStandardOutput();
        }
        if (copy.state() != QProcess::NotRunning) {
            sleepMs(delayMs);
            copy.kill();
            ++m_figures.copyCuts;
        }
        copy.waitForFinished(30000);
        const std::string what = "the copy into " + dest + " cut after " + file.toStdString() + " + " + std::to_string(delayMs) + " ms";
        checkCutCopy(source, readBooks(dest, m_result), what, m_result);
        checkFilesAreSound(dest, m_options.recutil, m_result);
    }
}

// Opens refused during faults are expected; the reasons tell what the faults did.
void Soak::tallyRefusedOpens(const Journal &journal)
{
    for (const OpenAttempt &a : journal.opens)
        if (!a.race && a.status != 0) {
            std::string reason = a.error;
            for (const std::string &place : {m_data, m_dir.path().toStdString()})
                for (size_t at = reason.find(place); !place.empty() && at != std::string::npos; at = reason.find(place))
                    reason.replace(at, place.size(), "...");
            ++m_refusedOpens[std::to_string(a.status) + ": " + reason];
        }
}

void Soak::printFigures(double seconds) const
{
    std::cout << "soak figures (" << (m_options.onServer ? "server" : "folder") << ", seed " << m_options.seed << ", "
              << int(seconds) << " s):\n"
              << "  processes " << m_options.processes << ", worker starts " << m_figures.starts << ", kills "
              << m_figures.kills << "\n"
              << "  operations " << m_result.operations << " answered, acknowledged writes " << m_result.acknowledgedWrites
              << ", lost " << m_result.lost << "\n"
              << "  faults: sessions ended " << m_figures.sessionsEnded << ", server restarts " << m_figures.serverRestarts
              << ", disk-full episodes " << m_figures.diskFullEpisodes << ", copies cut " << m_figures.copyCuts << "\n";
    if (interrupted)
        std::cout << "  interrupted: the run was cut short\n";
    for (const auto &[reason, count] : m_refusedOpens)
        std::cout << "  opens refused " << count << " times with " << reason << "\n";
    for (const Findings *f : {&m_findings, &m_result})
        for (const auto &[kind, list] : f->problems) {
            std::cout << "PROBLEM " << kind << ": " << list.size() << "\n";
            for (size_t i = 0; i < list.size() && i < 10; ++i)
                std::cout << "  " << list[i] << "\n";
        }
    std::cout << (m_findings.clean() && m_result.clean() ? "soak passed\n" : "soak FAILED\n");
}

int Soak::run()
{
    const std::int64_t began = monotonicNs();
    std::cout << "soak: " << (m_options.onServer ? "server" : "folder") << ", " << m_options.processes
              << " processes, seed " << m_options.seed << ", up to " << m_options.operations << " operations in "
              << m_options.seconds << " s\n";
    if (!setUp())
        return 2;
    raceOnMissingFiles();
    mixedPhase();
    Journal journal;
    for (const std::string &path : m_journals) {
        try {
            readJournal(path, std::filesystem::path(path).stem().string(), journal);
        } catch (const std::exception &error) {
            m_findings.add("journal", error.what());
        }
    }
    tallyRefusedOpens(journal);
    const StoredBooks stored = readBooks(m_data, m_findings);
    m_result = checkHistory(journal, stored);
    checkFilesAreSound(m_data, m_options.recutil, m_result);
    cutCopies(stored);
    printFigures(double(monotonicNs() - began) / 1e9);
    return m_findings.clean() && m_result.clean() ? 0 : 1;
}

} // namespace

int runSoak(const RunOptions &options)
{
    std::signal(SIGINT, interrupt);
    std::signal(SIGTERM, interrupt);
    Soak soak(options);
    return soak.run();
}

} // namespace soak
