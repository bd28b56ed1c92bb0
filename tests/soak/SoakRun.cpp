#include "SoakRun.h"

#include "LocalPgServer.h"
#include "RecordStore.h"
#include "SoakChecker.h"
#include "SoakFiles.h"
#include "SoakJournal.h"
#include "SoakWorkers.h"

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace soak {

namespace {

// Ctrl-C or SIGTERM: the run ends its mixed phase early and checks what it has.
volatile std::sig_atomic_t interrupted = 0;

void interrupt(int) { interrupted = 1; }

// Room for the books and the SQLite log between checkpoints (8 KiB pages).
constexpr int FileSystemMegabytes = 48;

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

struct Figures {
    std::int64_t sessionsEnded = 0, serverRestarts = 0, diskFullEpisodes = 0, copyCuts = 0;
};

class Soak {
public:
    explicit Soak(const RunOptions &options)
        : m_options(options),
          m_random(options.randomStart),
          m_workers(options.self, m_dir.filePath("journals").toStdString(), options.randomStart, options.numbers,
                    m_findings, interrupted)
    {}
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
    int m_databases = 0;
    Figures m_figures;
    Findings m_findings; // the driver's own: deaths, faults it could not make
    Findings m_result;
    WorkerPool m_workers;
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

// Every worker opens the headers and lines of books that do not hold them
// yet, all at one instant: each open must answer 0.
void Soak::raceOnMissingFiles()
{
    for (int round = 0; round < m_options.raceRounds && !interrupted; ++round) {
        const std::string books = freshBooks("race");
        const std::string at = std::to_string(realtimeNs() + 500'000'000);
        const std::int64_t until = monotonicNs() + 30'000'000'000;
        m_workers.assign(m_options.processes, 100 * (round + 1), 0, books, until);
        m_workers.startAll({"--open-race", "--start-at", at});
        while (m_workers.anyRunning() && monotonicNs() < until && !interrupted) {
            m_workers.reap(false);
            sleepMs(5);
        }
        m_workers.stopAll();
    }
}

void Soak::endSessions(bool all)
{
    QString error;
    const QString which = all ? QString() : QStringLiteral(" ORDER BY random() LIMIT 1");
    if (m_server->runSql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE backend_type = 'client backend'"
                         " AND pid <> pg_backend_pid() AND datname = 'books'"
                             + which,
                         &error))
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
    m_workers.stopAll();
    std::string error;
    if (!m_disk->fill(error)) {
        m_findings.add("fault not made", "the disk was not filled: " + error);
        m_disk->unfill();
        return;
    }
    ++m_figures.diskFullEpisodes;
    for (int step = 0; step < 15; ++step) {
        const std::int64_t until = monotonicNs() + 100'000'000;
        while (monotonicNs() < until) {
            m_workers.reap(true);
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
    const std::int64_t end = began + length;
    m_workers.assign(m_options.processes, 0, m_options.operations / m_options.processes, m_data, end);
    m_workers.startAll();
    // The rare faults come at fixed fractions of the phase, so a short run
    // has each of them at least once; kills and ended sessions come at random.
    // The disk-full episodes are short and hit the fault only with the right
    // room left, so they come more often than server restarts.
    const int rare = std::max(1, int(m_options.seconds / (m_server ? 15 : 4)));
    int rareDone = 0;
    while (m_workers.hasWork() && monotonicNs() < end && !interrupted) {
        const int tickMs = 10 + pick(50);
        sleepMs(tickMs);
        const double tick = tickMs / 1000.0;
        m_workers.reap(true);
        if (m_options.kills && chance(1.5, tick))
            m_workers.killOne(m_random);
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
    m_workers.stopAll();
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
        const std::string dest = m_server ? freshBooks("copy")
                                          : m_dir.filePath("copy" + QString::number(round)).toStdString();
        const QString file = cutAfter[round % 3];
        const int delayMs = round < 3 ? 0 : pick(4);
        QProcess copy;
        copy.start(QString::fromStdString(m_options.recutil),
                   {"copy", QString::fromStdString(m_data), QString::fromStdString(dest)});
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
        const std::string what = "the copy into " + dest + " cut after " + file.toStdString() + " + "
            + std::to_string(delayMs) + " ms";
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
    std::cout << "soak figures (" << (m_options.onServer ? "server" : "folder") << ", random start "
              << m_options.randomStart << ", " << int(seconds) << " s):\n"
              << "  processes " << m_options.processes << ", worker starts " << m_workers.starts() << ", kills "
              << m_workers.kills() << "\n"
              << "  operations " << m_result.operations << " answered, acknowledged writes "
              << m_result.acknowledgedWrites << ", lost " << m_result.lost << "\n"
              << "  faults: sessions ended " << m_figures.sessionsEnded << ", server restarts "
              << m_figures.serverRestarts << ", disk-full episodes " << m_figures.diskFullEpisodes << ", copies cut "
              << m_figures.copyCuts << "\n";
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
              << " processes, random start " << m_options.randomStart << ", up to " << m_options.operations
              << " operations in " << m_options.seconds << " s\n";
    if (!setUp())
        return 2;
    raceOnMissingFiles();
    mixedPhase();
    Journal journal;
    for (const std::string &path : m_workers.journals()) {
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
