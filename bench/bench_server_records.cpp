// Speed of the record store on a PostgreSQL server (a private server on
// loopback) against the same store on a file on this machine, and how the
// server copes with several users at once.
//
//   bench_server_records [--records N] [--seconds S]
//
// 1. Every operation on a server file and on an SQLite file holding the same
//    InvHdr records: microseconds per call on each, the ratio server/file and
//    the round trips each call took on the server.
// 2. 1, 4 and 16 clients, each with its own connection, reading by key and
//    incrementing counters in shared records for S seconds each: operations
//    per second, and a check that no increment was lost.

#include "HeaderMaker.h"
#include "LocalPgServer.h"
#include "PgConnection.h"
#include "RecordStore.h"
#include "ServerRecordFile.h"
#include "Status.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using records::RecordLayout;
using records::RecordStore;
using records::ServerRecordFile;
using Clock = std::chrono::steady_clock;
namespace status = records::status;

namespace {

constexpr int InvoiceKey = 2;
constexpr const char *CounterField = "ReqBy"; // not a key: an update keeps every key's place

[[noreturn]] void die(const std::string &message) { throw std::runtime_error(message); }

void expectStatus(int got, int expected, const std::string &what, const RecordStore &store)
{
    if (got != expected)
        die(what + " on " + store.path() + " returned status " + std::to_string(got) + ", expected "
            + std::to_string(expected) + (store.openError().empty() ? "" : " (" + store.openError() + ")"));
}

double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ---------------------------------------------------------------------------
// One side of the comparison: a record file and what the calls need of it.

struct Side {
    std::unique_ptr<RecordStore> store;
    ServerRecordFile *server = nullptr;  // the same object when it is the server side
    std::vector<std::uint32_t> loaded;   // positions of the loaded records, by invoice number
    std::vector<std::uint32_t> inserted; // positions the Insert calls added, for Delete
    std::string record;

    std::uint64_t roundTrips() const { return server ? server->roundTrips() : 0; }
};

// The same records in the same order: invoice numbers 1..n.
void load(Side &side, const RecordLayout &layout, std::int64_t n)
{
    RecordStore &store = *side.store;
    expectStatus(store.open(), status::Success, "open", store);
    bench::HeaderMaker maker(layout, 1);
    expectStatus(store.beginBatch(), status::Success, "beginBatch", store);
    for (std::int64_t i = 1; i <= n; ++i) {
        expectStatus(store.insert(maker.header(std::uint64_t(i))), status::Success, "insert", store);
        side.loaded.push_back(store.position());
    }
    expectStatus(store.commitBatch(), status::Success, "commitBatch", store);
}

// ---------------------------------------------------------------------------
// Single operations, file against server.

// Random inputs shared by both sides, so both do the same work.
struct Inputs {
    std::vector<std::uint64_t> invoice; // 1..n
    std::vector<int> percent;           // 0..10000
};

constexpr int WarmCalls = 20, ReadCalls = 2000, SlowCalls = 200; // durable writes and Count take milliseconds

// Call `i` is the first of the warm-up pass or of the timed one.
bool startsPass(int i) { return i == 0 || i == WarmCalls; }

struct Operation {
    const char *name;
    bool read;
    int calls; // timed; a warm-up pass comes first
    // Untimed: puts the store where call `i` starts (may be empty).
    std::function<void(Side &, int i)> before;
    // Timed: the operation; answers its status.
    std::function<int(Side &, int i)> call;
};

std::vector<Operation> operations(const RecordLayout &layout, const Inputs &in, std::int64_t n)
{
    auto maker = std::make_shared<bench::HeaderMaker>(layout, 7);
    auto goTo = [](Side &s, std::uint32_t position) {
        expectStatus(s.store->getDirect(position, s.record), status::Success, "getDirect", *s.store);
    };
    auto randomRecord = [&in, goTo](Side &s, int i) { goTo(s, s.loaded[in.invoice[size_t(i)] - 1]); };
    std::int64_t count = 0;
    int percentage = 0;
    return {
        {"GetFirst", true, ReadCalls, {}, [](Side &s, int) { return s.store->getFirst(InvoiceKey, s.record); }},
        {"GetNext (walk)", true, ReadCalls,
         [](Side &s, int i) {
             if (startsPass(i))
                 expectStatus(s.store->getFirst(InvoiceKey, s.record), status::Success, "getFirst", *s.store);
         },
         [](Side &s, int) { return s.store->getNext(InvoiceKey, s.record); }},
        {"GetPrevious (walk)", true, ReadCalls,
         [](Side &s, int i) {
             if (startsPass(i))
                 expectStatus(s.store->getLast(InvoiceKey, s.record), status::Success, "getLast", *s.store);
         },
         [](Side &s, int) { return s.store->getPrevious(InvoiceKey, s.record); }},
        {"GetGreaterOrEqual",
         true,
         ReadCalls,
         {},
         [&in, maker](Side &s, int i) {
             return s.store->getGreaterOrEqual(InvoiceKey, maker->invoiceKey(in.invoice[size_t(i)]), s.record);
         }},
        {"GetDirect",
         true,
         ReadCalls,
         {},
         [&in](Side &s, int i) { return s.store->getDirect(s.loaded[in.invoice[size_t(i)] - 1], s.record); }},
        {"Percentage", true, ReadCalls, randomRecord,
         [percentage](Side &s, int) mutable { return s.store->percentage(InvoiceKey, percentage); }},
        {"SetPercentage",
         true,
         ReadCalls,
         {},
         [&in](Side &s, int i) { return s.store->setPercentage(InvoiceKey, in.percent[size_t(i)], s.record); }},
        {"Count", true, SlowCalls, {}, [count](Side &s, int) mutable { return s.store->count(count); }},
        {"Insert (durable)", false, SlowCalls,
         [&layout, n](Side &s, int i) { s.record = bench::HeaderMaker(layout, std::uint64_t(i)).header(n + 1 + i); },
         [](Side &s, int) {
             const int result = s.store->insert(s.record);
             s.inserted.push_back(s.store->position());
             return result;
         }},
        {"Update (durable)", false, SlowCalls,
         [randomRecord, maker](Side &s, int i) {
             randomRecord(s, i);
             maker->set(s.record, "Terms", "Net " + std::to_string(i % 90));
         },
         [](Side &s, int) { return s.store->update(s.record); }},
        {"Delete (durable)", false, SlowCalls, [goTo](Side &s, int i) { goTo(s, s.inserted[size_t(i)]); },
         [](Side &s, int) { return s.store->remove(s.record); }},
    };
}

// Calls timed on one side, in several turns.
struct Timing {
    std::vector<double> microseconds;
    std::uint64_t roundTrips = 0;

    double median() const { return ::median(microseconds); }
    double roundTripsPerCall() const { return double(roundTrips) / double(microseconds.size()); }
};

void time(const Operation &op, Side &side, int from, int calls, Timing &timing)
{
    for (int i = from; i < from + calls; ++i) {
        if (op.before)
            op.before(side, i);
        const std::uint64_t tripsBefore = side.roundTrips();
        const Clock::time_point start = Clock::now();
        const int result = op.call(side, i);
        timing.microseconds.push_back(microsecondsSince(start));
        timing.roundTrips += side.roundTrips() - tripsBefore;
        expectStatus(result, status::Success, op.name, *side.store);
    }
}

// The file and the server take turns, so that other programs' bursts of work
// fall on both.
void timeInTurns(const Operation &op, Side &file, Side &server, Timing &onFile, Timing &onServer)
{
    constexpr int turns = 10;
    const int callsPerTurn = op.calls / turns;
    for (int turn = 0; turn < turns; ++turn) {
        const int from = WarmCalls + turn * callsPerTurn;
        time(op, file, from, callsPerTurn, onFile);
        time(op, server, from, callsPerTurn, onServer);
    }
}

void compareOperations(const RecordLayout &layout, Side &file, Side &server, std::int64_t n)
{
    std::mt19937_64 rng(11);
    Inputs in;
    for (int i = 0; i < WarmCalls + ReadCalls; ++i) {
        in.invoice.push_back(std::uniform_int_distribution<std::uint64_t>(1, std::uint64_t(n))(rng));
        in.percent.push_back(std::uniform_int_distribution<int>(0, 10000)(rng));
    }
    const std::vector<Operation> ops = operations(layout, in, n);
    // A first pass prepares every statement and builds the Percentage samples.
    for (const Operation &op : ops) {
        Timing ignored;
        for (Side *side : {&file, &server})
            time(op, *side, 0, WarmCalls, ignored);
    }

    std::printf("\n%-20s %10s %10s %7s %12s  %s\n", "operation", "file us", "server us", "ratio", "round trips",
                "one round trip");
    for (const Operation &op : ops) {
        Timing onFile, onServer;
        timeInTurns(op, file, server, onFile, onServer);
        const double trips = onServer.roundTripsPerCall();
        std::printf("%-20s %10.1f %10.1f %7.1f %12.2f  %s\n", op.name, onFile.median(), onServer.median(),
                    onServer.median() / onFile.median(), trips,
                    !op.read           ? ""
                        : trips <= 1.0 ? "meets"
                                       : "MISSES");
    }
    std::printf("(medians of %d calls per read, %d per Count and durable write, file and server taking turns; "
                "key: invoice number; round trips counted by ServerRecordFile::roundTrips())\n",
                ReadCalls, SlowCalls);
}

// ---------------------------------------------------------------------------
// Several clients at once.

constexpr int SharedRecords = 64; // invoices 1..64 carry the counters

struct Tally {
    std::uint64_t reads = 0, increments = 0, conflicts = 0;
};

std::int64_t counterOf(const bench::HeaderMaker &maker, const std::string &record)
{
    const std::string text = maker.get(record, CounterField);
    return text.empty() ? 0 : std::stoll(text);
}

// Adds one to a shared record's counter, reading it again while another
// client changed it first.
void increment(RecordStore &store, bench::HeaderMaker &maker, Tally &tally)
{
    std::string record;
    expectStatus(store.getGreaterOrEqual(InvoiceKey, maker.invoiceKey(1 + maker.pick(SharedRecords)), record),
                 status::Success, "getGreaterOrEqual", store);
    for (;;) {
        maker.set(record, CounterField, std::to_string(counterOf(maker, record) + 1));
        const int result = store.update(record);
        if (result == status::Success)
            break;
        expectStatus(result, status::Conflict, "update", store);
        ++tally.conflicts; // `record` now holds the stored one
    }
    ++tally.increments;
}

// Client `client` draws its own sequence of keys and choices.
void runClient(RecordStore &store, const RecordLayout &layout, int client, std::int64_t n,
               const std::atomic<bool> &stop, Tally &tally)
{
    bench::HeaderMaker maker(layout, std::uint64_t(100 + client));
    std::string record;
    while (!stop.load(std::memory_order_relaxed)) {
        if (maker.pick(5) == 0) {
            increment(store, maker, tally);
        } else {
            const std::string key = maker.invoiceKey(1 + maker.pick(std::uint64_t(n)));
            expectStatus(store.getGreaterOrEqual(InvoiceKey, key, record), status::Success, "getGreaterOrEqual", store);
            ++tally.reads;
        }
    }
}

std::int64_t sumOfCounters(RecordStore &store, const RecordLayout &layout)
{
    bench::HeaderMaker maker(layout, 1);
    std::string record;
    std::int64_t sum = 0;
    expectStatus(store.getFirst(InvoiceKey, record), status::Success, "getFirst", store);
    for (int i = 0; i < SharedRecords; ++i) {
        sum += counterOf(maker, record);
        expectStatus(store.getNext(InvoiceKey, record), status::Success, "getNext", store);
    }
    return sum;
}

struct Round {
    double perSecond = 0;
    Tally tally;
    std::int64_t lost = 0; // increments that succeeded but are not in the stored sum
};

Round runClients(const RecordLayout &layout, const std::string &location, std::int64_t n, int clients, double seconds,
                 RecordStore &checker)
{
    const std::int64_t sumBefore = sumOfCounters(checker, layout);
    std::vector<std::unique_ptr<RecordStore>> stores;
    for (int c = 0; c < clients; ++c) {
        stores.push_back(std::make_unique<ServerRecordFile>(layout, location));
        expectStatus(stores.back()->open(), status::Success, "open", *stores.back());
    }
    std::vector<Tally> tallies(static_cast<size_t>(clients));
    std::vector<std::string> failures(static_cast<size_t>(clients));
    std::atomic<bool> stop = false;
    std::barrier start(clients + 1);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            start.arrive_and_wait();
            try {
                runClient(*stores[size_t(c)], layout, c, n, stop, tallies[size_t(c)]);
            } catch (const std::exception &e) {
                failures[size_t(c)] = e.what();
            }
        });
    start.arrive_and_wait();
    const Clock::time_point began = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (std::thread &t : threads)
        t.join();
    const double elapsed = microsecondsSince(began) / 1e6;
    for (const std::string &failure : failures)
        if (!failure.empty())
            die(failure);

    Round round;
    for (const Tally &t : tallies) {
        round.tally.reads += t.reads;
        round.tally.increments += t.increments;
        round.tally.conflicts += t.conflicts;
    }
    round.perSecond = double(round.tally.reads + round.tally.increments) / elapsed;
    round.lost = sumBefore + std::int64_t(round.tally.increments) - sumOfCounters(checker, layout);
    return round;
}

// What else keeps the cores busy: the benchmark shares them with the server
// and with any other program running.
std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string oneMinute;
    return in >> oneMinute ? oneMinute : "unknown";
}

// One run per number of clients; true when no increment was lost.
bool clientTable(const RecordLayout &layout, const std::string &location, std::int64_t n, double seconds)
{
    ServerRecordFile checker(layout, location);
    expectStatus(checker.open(), status::Success, "open", checker);
    std::printf("%-8s %10s %10s %10s %11s %10s %6s\n", "clients", "ops/s", "x 1 client", "reads", "increments",
                "conflicts", "lost");
    bool noneLost = true;
    double single = 0;
    for (int clients : {1, 2, 4, 16}) {
        const Round r = runClients(layout, location, n, clients, seconds, checker);
        if (clients == 1)
            single = r.perSecond;
        std::printf("%-8d %10.0f %10.2f %10llu %11llu %10llu %6lld\n", clients, r.perSecond, r.perSecond / single,
                    static_cast<unsigned long long>(r.tally.reads), static_cast<unsigned long long>(r.tally.increments),
                    static_cast<unsigned long long>(r.tally.conflicts), static_cast<long long>(r.lost));
        noneLost = noneLost && r.lost == 0;
    }
    return noneLost;
}

bool compareClients(const RecordLayout &layout, const std::string &location, std::int64_t n, double seconds)
{
    std::printf("\nClients at once, %g s each: 80%% reads by invoice number, 20%% durable increments of a counter "
                "in one of %d shared records (read again and retried after status 80); %u cores, load average %s\n",
                seconds, SharedRecords, std::thread::hardware_concurrency(), loadAverage().c_str());
    const bool noneLost = clientTable(layout, location, n, seconds);
    std::printf("lost updates: %s\n",
                noneLost ? "none (stored sum of counters = successful increments)"
                         : "SOME: the stored sum differs from the successful increments");
    return noneLost;
}

// ---------------------------------------------------------------------------

std::string serverVersion(const std::string &database)
{
    records::PgConnection connection;
    std::string error;
    if (!connection.connect(database, std::nullopt, error))
        die(error);
    const records::PgResult r = connection.exec("SHOW server_version");
    return r.ok() && r.rows() ? r.bytes(0, 0) : "(unknown)";
}

int run(std::int64_t n, double seconds)
{
    const RecordLayout *layout = records::layoutForFile("InvHdr.dat");
    if (!layout)
        die("no InvHdr layout");
    LocalPgServer server;
    QString error;
    if (!server.start(&error))
        die("the private server does not start: " + error.toStdString());
    const std::string database = server.uri().toStdString();
    const std::string location = records::recordFileLocation(database, layout->fileName);
    QTemporaryDir folder;
    if (!folder.isValid())
        die("no temporary folder");

    Side file, onServer;
    file.store = records::makeRecordStore(*layout,
                                          records::recordFileLocation(folder.path().toStdString(), layout->fileName));
    auto serverFile = std::make_unique<ServerRecordFile>(*layout, location);
    onServer.server = serverFile.get();
    onServer.store = std::move(serverFile);

    std::printf("PostgreSQL %s on 127.0.0.1:%d (fsync on) against an SQLite file in %s\n",
                serverVersion(database).c_str(), server.port(), qPrintable(folder.path()));
    const Clock::time_point start = Clock::now();
    load(file, *layout, n);
    load(onServer, *layout, n);
    std::printf("%lld InvHdr records of 900 bytes loaded into each in %.1f s\n", static_cast<long long>(n),
                microsecondsSince(start) / 1e6);
    // Done now, the server's own clean-up of the new rows does not fall
    // into the timings, and the table is as a file in use for a while has it.
    if (!server.runSql("VACUUM ANALYZE \"" + QString::fromStdString(layout->fileName) + "\".records", &error))
        die("VACUUM failed: " + error.toStdString());

    compareOperations(*layout, file, onServer, n);
    const bool noneLost = compareClients(*layout, location, n, seconds);
    if (!server.stop(&error))
        die("the private server does not stop: " + error.toStdString());
    return noneLost ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the private server is started through QProcess
    std::int64_t n = 20000;
    double seconds = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--records" && i + 1 < argc) {
            n = std::atoll(argv[++i]);
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--records N] [--seconds S]\n", argv[0]);
            return 2;
        }
    }
    if (n < 3000 || seconds <= 0) {
        std::fprintf(stderr, "--records needs at least 3000 and --seconds more than 0\n");
        return 2;
    }
    try {
        return run(n, seconds);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_server_records: %s\n", e.what());
        return 1;
    }
}
