// Several users on one set of books: two record stores (two connections,
// threads, or processes) on the same record file, on a PostgreSQL server and,
// where the file does the same, on a file on this machine. No change is lost
// to another user's, a unique value is taken once, a walk through the order
// is not upset by others' writes, a server restart or a killed program
// loses nothing stored and leaves nothing half stored.
#include "FieldCodec.h"
#include "LocalPgServer.h"
#include "PgConnection.h"
#include "ServerAddress.h"
#include "Status.h"
#include "StoreMessages.h"
#include "TestRecords.h"

#include <QtTest>

#include <barrier>
#include <chrono>
#include <functional>
#include <future>
#include <set>
#include <thread>

using namespace records;
using namespace testrecords;

namespace {

constexpr int WaitMs = 30000;

const RecordLayout &products() { return layoutOf("Product.dat"); }

std::string product(const std::string &key, const std::string &description = {})
{
    return makeRecord(products(), {{"ProductKey", key}, {"ProductDescription", description}});
}

std::string keyOf(const std::string &record) { return field(products(), record, "ProductKey"); }

// The ordered keys "K0000".. of the walk test.
std::string walkKey(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "K%04d", n);
    return text;
}

// Reads the writer's output until `enough` says it has all that is wanted.
bool readUntil(QProcess &writer, QByteArray &output, const std::function<bool(const QByteArray &)> &enough)
{
    QDeadlineTimer deadline(WaitMs);
    while (!enough(output)) {
        if (writer.state() != QProcess::Running || deadline.hasExpired())
            return false;
        writer.waitForReadyRead(100);
        output += writer.readAllStandardOutput();
    }
    return true;
}

} // namespace

class SharedBooksTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void writeAfterAnotherUsersWriteIsRefused_data();
    void writeAfterAnotherUsersWriteIsRefused();
    void uniqueValueInsertedAtOnceIsTakenOnce_data();
    void uniqueValueInsertedAtOnceIsTakenOnce();
    void missingFileCreatedAtOnceOpensForBoth_data();
    void missingFileCreatedAtOnceOpensForBoth();
    void walkIsNotUpsetByOthersWrites_data();
    void walkIsNotUpsetByOthersWrites();
    void percentageSeesOthersCommittedRecords_data();
    void percentageSeesOthersCommittedRecords();
    void killedBatchLeavesNothing_data();
    void killedBatchLeavesNothing();
    void killedWriterLeavesWholeRecords_data();
    void killedWriterLeavesWholeRecords();
    void recordGoesWithItsDependentsOrNotAtAll_data();
    void recordGoesWithItsDependentsOrNotAtAll();
    void serverRestartKeepsThePlace();
    void lostConnectionFailsTheWholeBatch_data();
    void lostConnectionFailsTheWholeBatch();
    void lockHeldByAnotherSessionAnswers85_data();
    void lockHeldByAnotherSessionAnswers85();
    void connectionsBoundTheirWaits_data();
    void connectionsBoundTheirWaits();
    void serverOnAnotherMachineNeedsTls();
    void addressWithPasswordIsRefused_data();
    void addressWithPasswordIsRefused();
    void unreachableServerAnswers3();

private:
    static void addBackends();
    std::string locationOf(bool onServer, const char *name) const
    {
        return recordFileLocation(onServer ? m_server.uri().toStdString() : m_dir->path().toStdString(), name);
    }
    std::unique_ptr<RecordStore> storeOf(bool onServer, const char *name = "Product.dat") const
    {
        return makeRecordStore(layoutOf(name), locationOf(onServer, name));
    }
    std::int64_t countOf(RecordStore &store)
    {
        std::int64_t count = -1;
        const int s = store.count(count);
        return s == status::Success ? count : -100 - s;
    }

    LocalPgServer m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void SharedBooksTest::addBackends()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void SharedBooksTest::initTestCase()
{
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
}

void SharedBooksTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Every case starts from a database without record files.
    QString error;
    QVERIFY2(m_server.dropSchemas(&error), qPrintable(error));
}

void SharedBooksTest::writeAfterAnotherUsersWriteIsRefused_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    for (const bool onServer : {false, true})
        for (const char *first : {"update", "delete"})
            for (const char *second : {"update", "delete"})
                QTest::addRow("%s: %s after another's %s", onServer ? "server" : "file", second, first)
                    << onServer << first << second;
}

// A and B read the same record; A writes first. B's write answers 80 and
// stores nothing; B then has the record as A left it, or none when A deleted it.
void SharedBooksTest::writeAfterAnotherUsersWriteIsRefused()
{
    QFETCH(bool, onServer);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const auto a = storeOf(onServer);
    const auto b = storeOf(onServer);
    QCOMPARE(a->insert(product("P1", "as read")), status::Success);
    QCOMPARE(a->insert(product("P2", "neighbour")), status::Success);
    std::string readByA, readByB;
    QCOMPARE(a->getFirst(0, readByA), status::Success);
    QCOMPARE(b->getFirst(0, readByB), status::Success);
    const std::uint32_t position = b->position();

    std::string byA = product("P1", "changed by A");
    QCOMPARE(first == "update" ? a->update(byA) : a->remove(byA), status::Success);

    std::string byB = product("P1", "changed by B");
    const std::string meantByB = byB;
    QCOMPARE(second == "update" ? b->update(byB) : b->remove(byB), status::Conflict);
    const auto check = storeOf(onServer);
    std::string stored;
    if (first == "update") {
        QCOMPARE(b->openError(), std::string(changedByAnotherUser()));
        QCOMPARE(byB, product("P1", "changed by A")); // B's buffer holds A's version
        QCOMPARE(b->position(), position);
        QCOMPARE(check->getDirect(position, stored), status::Success);
        QCOMPARE(stored, product("P1", "changed by A"));
        // Now that B has seen A's change, B's next write goes through.
        byB = product("P1", "changed by B after reading A's change");
        QCOMPARE(second == "update" ? b->update(byB) : b->remove(byB), status::Success);
        const int s = check->getDirect(position, stored);
        if (second == "update") {
            QCOMPARE(s, status::Success);
            QCOMPARE(stored, byB);
        } else {
            QCOMPARE(s, status::InvalidPosition);
        }
    } else {
        QCOMPARE(b->openError(), std::string(deletedByAnotherUser()));
        QCOMPARE(byB, meantByB); // left alone
        QCOMPARE(b->position(), 0u);
        QCOMPARE(check->getDirect(position, stored), status::InvalidPosition); // not stored again
        QCOMPARE(second == "update" ? b->update(byB) : b->remove(byB), status::NoCurrentRecord);
        QCOMPARE(b->getNext(0, readByB), status::Success); // B moves on from where the record stood
        QCOMPARE(keyOf(readByB), std::string("P2"));
    }
    QCOMPARE(walk(*check, 1, "ProductDescription").contains("changed by B"), false);
    QCOMPARE(walk(*check, 0, "ProductKey").last(), QString("P2"));
}

void SharedBooksTest::uniqueValueInsertedAtOnceIsTakenOnce_data() { addBackends(); }

// Several programs, each with its own connection, insert the same product key
// at the same moment (and open the new file at the same moment before that):
// one insert answers 0, every other one 5, and the file holds one record.
void SharedBooksTest::uniqueValueInsertedAtOnceIsTakenOnce()
{
    QFETCH(bool, onServer);
    constexpr int clients = 6, rounds = 4;
    const std::string location = locationOf(onServer, "Product.dat");
    std::barrier together(clients);
    std::vector<std::vector<int>> answers(clients, std::vector<int>(rounds, -1));
    std::vector<std::string> openErrors(clients);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            const auto store = makeRecordStore(products(), location);
            together.arrive_and_wait();
            // A file another program is creating this very moment may be
            // reported in use, to be tried again, as a user would.
            int opened = store->open();
            for (int again = 0;
                 opened && store->openError().find("please try again") != std::string::npos && again < 100; ++again) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                opened = store->open();
            }
            if (opened)
                openErrors[size_t(c)] = std::to_string(opened) + " " + store->openError();
            for (int r = 0; r < rounds; ++r) {
                together.arrive_and_wait();
                if (!opened)
                    answers[size_t(c)][size_t(r)] = store->insert(
                        product("SAME" + std::to_string(r), "client " + std::to_string(c)));
            }
        });
    for (std::thread &t : threads)
        t.join();
    for (int c = 0; c < clients; ++c)
        QVERIFY2(openErrors[size_t(c)].empty(), openErrors[size_t(c)].c_str());
    for (int r = 0; r < rounds; ++r) {
        QList<int> inRound;
        for (int c = 0; c < clients; ++c)
            inRound << answers[size_t(c)][size_t(r)];
        QCOMPARE(inRound.count(status::Success), 1);
        QCOMPARE(inRound.count(status::DuplicateKey), clients - 1);
    }
    const auto check = storeOf(onServer);
    QCOMPARE(countOf(*check), rounds);
    QCOMPARE(walk(*check, 0, "ProductKey"), QStringList({"SAME0", "SAME1", "SAME2", "SAME3"}));
}

void SharedBooksTest::missingFileCreatedAtOnceOpensForBoth_data() { addBackends(); }

// Two programs open the same missing file at the same moment, many times: the
// one that comes second waits for the first one's file, as for any lock, and
// opens it; neither is told the file is in use. Both then write into one file.
void SharedBooksTest::missingFileCreatedAtOnceOpensForBoth()
{
    QFETCH(bool, onServer);
    constexpr int rounds = 150;
    for (int round = 0; round < rounds; ++round) {
        init(); // the file is missing again
        const auto first = storeOf(onServer), second = storeOf(onServer);
        std::barrier together(2);
        auto openAtOnce = [&together](RecordStore &store) {
            together.arrive_and_wait();
            return std::pair{store.open(), store.openError()};
        };
        auto opening = std::async(std::launch::async, openAtOnce, std::ref(*second));
        const auto [firstAnswer, firstError] = openAtOnce(*first);
        const auto [secondAnswer, secondError] = opening.get();
        QVERIFY2(firstAnswer == status::Success,
                 qPrintable(QString("round %1: %2").arg(round).arg(firstError.c_str())));
        QVERIFY2(secondAnswer == status::Success,
                 qPrintable(QString("round %1: %2").arg(round).arg(secondError.c_str())));
        QCOMPARE(first->insert(product("FIRST")), status::Success);
        QCOMPARE(second->insert(product("SECOND")), status::Success);
        const auto check = storeOf(onServer);
        QCOMPARE(walk(*check, 0, "ProductKey"), QStringList({"FIRST", "SECOND"}));
        QCOMPARE(walk(*first, 0, "ProductKey"), QStringList({"FIRST", "SECOND"}));
    }
}

void SharedBooksTest::walkIsNotUpsetByOthersWrites_data() { addBackends(); }

// A reader walks key 0 with GetNext while, between its steps, another user
// deletes the record it stands on and the next one, and inserts records just
// behind and just ahead of it. Every record that stays throughout is met
// once, in key order; a record deleted before the reader got there is not
// met; the walk ends with 9.
void SharedBooksTest::walkIsNotUpsetByOthersWrites()
{
    QFETCH(bool, onServer);
    const auto reader = storeOf(onServer);
    const auto writer = storeOf(onServer);
    constexpr int records = 200;
    std::set<std::string> staying, deletedAhead;
    QCOMPARE(writer->beginBatch(), status::Success);
    for (int n = 0; n < records; ++n) {
        QCOMPARE(writer->insert(product(walkKey(n), n % 2 ? "comes and goes" : "stays")), status::Success);
        if (n % 2 == 0)
            staying.insert(walkKey(n));
    }
    QCOMPARE(writer->commitBatch(), status::Success);

    QStringList walked;
    std::string record, found;
    int s = reader->getFirst(0, record);
    for (int step = 0; s == status::Success && step < 4 * records; ++step) {
        const std::string key = keyOf(record);
        walked << QString::fromStdString(key);
        const int n = QString::fromStdString(key.substr(1, 4)).toInt();
        // Just behind the reader: never met.
        QCOMPARE(writer->insert(product(walkKey(n - 1) + "-behind" + std::to_string(step))), status::Success);
        if (n + 1 < records && n % 2 == 0 && key.size() == 5) {
            // The next record, still ahead, goes; one comes just ahead instead.
            if (writer->getGreaterOrEqual(0, product(walkKey(n + 1)), found) == status::Success
                && keyOf(found) == walkKey(n + 1)) {
                QCOMPARE(remove(*writer), status::Success);
                deletedAhead.insert(walkKey(n + 1));
            }
            QCOMPARE(writer->insert(product(walkKey(n) + "-ahead")), status::Success);
        } else if (!staying.count(key)) {
            // The record the reader stands on goes.
            QCOMPARE(writer->getGreaterOrEqual(0, product(key), found), status::Success);
            QCOMPARE(keyOf(found), key);
            QCOMPARE(remove(*writer), status::Success);
        }
        s = reader->getNext(0, record);
    }
    QCOMPARE(s, status::EndOfFile);
    QStringList sorted = walked;
    sorted.sort();
    sorted.removeDuplicates();
    QCOMPARE(walked, sorted); // in key order, nothing twice
    for (const std::string &key : staying)
        QVERIFY2(walked.count(QString::fromStdString(key)) == 1, key.c_str());
    for (const std::string &key : deletedAhead)
        QVERIFY2(!walked.contains(QString::fromStdString(key)), key.c_str());
    QVERIFY(!deletedAhead.empty());
    QVERIFY(walked.contains("K0002-ahead"));
}

void SharedBooksTest::percentageSeesOthersCommittedRecords_data() { addBackends(); }

// A stands on a record; B stores many records before it. A's Percentage and
// SetPercentage count them once B's batch is committed, and not before.
void SharedBooksTest::percentageSeesOthersCommittedRecords()
{
    QFETCH(bool, onServer);
    const auto a = storeOf(onServer);
    const auto b = storeOf(onServer);
    for (int n = 1000; n < 1010; ++n)
        QCOMPARE(a->insert(product(walkKey(n))), status::Success);
    std::string record;
    QCOMPARE(a->getGreaterOrEqual(0, product(walkKey(1005)), record), status::Success);
    int pct = -1;
    QCOMPARE(a->percentage(0, pct), status::Success);
    QCOMPARE(pct, (5 * 10000 + 4) / 9);

    QCOMPARE(b->beginBatch(), status::Success);
    for (int n = 0; n < 990; ++n)
        QCOMPARE(b->insert(product(walkKey(n))), status::Success);
    QCOMPARE(a->percentage(0, pct), status::Success);
    QCOMPARE(pct, (5 * 10000 + 4) / 9); // B's records are not stored yet
    QCOMPARE(b->commitBatch(), status::Success);

    QCOMPARE(a->percentage(0, pct), status::Success);
    QCOMPARE(pct, (995 * 10000 + 499) / 999);
    QCOMPARE(a->setPercentage(0, 5000, record), status::Success);
    QCOMPARE(keyOf(record), walkKey(500));
    // And once more after a few single writes of B's.
    QCOMPARE(b->insert(product("A")), status::Success);
    QCOMPARE(b->insert(product("B")), status::Success);
    QCOMPARE(a->setPercentage(0, 0, record), status::Success);
    QCOMPARE(keyOf(record), std::string("A"));
    QCOMPARE(a->getGreaterOrEqual(0, product(walkKey(1005)), record), status::Success);
    QCOMPARE(a->percentage(0, pct), status::Success);
    QCOMPARE(pct, (997 * 10000 + 500) / 1001);
}

void SharedBooksTest::killedBatchLeavesNothing_data() { addBackends(); }

// A program killed (SIGKILL) after many inserts of a batch, before it
// commits: the file holds none of them and takes new records.
void SharedBooksTest::killedBatchLeavesNothing()
{
    QFETCH(bool, onServer);
    const std::string location = locationOf(onServer, "InvLin.dat");
    {
        const auto before = storeOf(onServer, "InvLin.dat");
        QCOMPARE(before->insert(makeRecord(layoutOf("InvLin.dat"), {{"InvNo", "BEFORE"}})), status::Success);
    }
    QProcess writer;
    writer.start(CRASH_WRITER_PATH, {"batch", QString::fromStdString(location), "3000"});
    QVERIFY(writer.waitForStarted(WaitMs));
    QByteArray output;
    QVERIFY2(readUntil(writer, output, [](const QByteArray &out) { return out.contains("inserted\n"); }),
             writer.readAllStandardError().constData());
    writer.kill();
    QVERIFY(writer.waitForFinished(WaitMs));
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

    const auto after = storeOf(onServer, "InvLin.dat");
    QVERIFY2(after->open() == status::Success, after->openError().c_str());
    QCOMPARE(countOf(*after), 1);
    QCOMPARE(walk(*after, 0, "InvNo"), QStringList({"BEFORE"}));
    QCOMPARE(after->insert(makeRecord(layoutOf("InvLin.dat"), {{"InvNo", "AFTER"}})), status::Success);
    QCOMPARE(walk(*storeOf(onServer, "InvLin.dat"), 0, "InvNo"), QStringList({"AFTER", "BEFORE"}));
}

void SharedBooksTest::killedWriterLeavesWholeRecords_data() { addBackends(); }

// A program killed (SIGKILL) in the middle of single inserts: every insert
// it was told was stored is there, at most the one under way besides, and
// each record is whole.
void SharedBooksTest::killedWriterLeavesWholeRecords()
{
    QFETCH(bool, onServer);
    const RecordLayout &lines = layoutOf("InvLin.dat");
    QProcess writer;
    writer.start(CRASH_WRITER_PATH, {"kill", QString::fromStdString(locationOf(onServer, "InvLin.dat")), "1000000"});
    QVERIFY(writer.waitForStarted(WaitMs));
    QByteArray output;
    QVERIFY2(readUntil(writer, output, [](const QByteArray &out) { return out.count('\n') >= 300; }),
             writer.readAllStandardError().constData());
    writer.kill();
    QVERIFY(writer.waitForFinished(WaitMs));
    output += writer.readAllStandardOutput();
    const qint64 acknowledged = output.count('\n');

    const auto after = storeOf(onServer, "InvLin.dat");
    const std::int64_t count = countOf(*after);
    QVERIFY2(count == acknowledged || count == acknowledged + 1,
             qPrintable(QString("%1 records after %2 acknowledged inserts").arg(count).arg(acknowledged)));
    std::int64_t damaged = -1;
    QCOMPARE(after->countDamaged(damaged), status::Success);
    QCOMPARE(damaged, 0);
    std::string record;
    for (std::int64_t n = 1; n <= count; ++n) {
        QCOMPARE(after->getDirect(std::uint32_t(n), record), status::Success);
        QCOMPARE(field(lines, record, "InvNo"), "INV" + std::to_string(n));
        QCOMPARE(field(lines, record, "ItemDesc"), "Line " + std::to_string(n) + " written before the crash");
        QCOMPARE(field(lines, record, "ItemPrice"), shortestDecimal(double(n) / 4));
    }
}

// The server stops in the middle of a session: an operation while it is
// down answers 2 or 3 and names the server; once it is back the next
// operation works and GetNext goes on from where the reader was, whether or
// not an operation was tried while the server was down.
void SharedBooksTest::recordGoesWithItsDependentsOrNotAtAll_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("expected");
    for (const bool onServer : {false, true}) {
        const char *storage = onServer ? "server" : "file";
        QTest::addRow("%s: nothing", storage) << onServer << "nothing" << int(status::Success);
        QTest::addRow("%s: header changed by another user", storage)
            << onServer << "header changed" << int(status::Conflict);
        QTest::addRow("%s: header deleted by another user", storage)
            << onServer << "header deleted" << int(status::Conflict);
    }
    // On a server the header and its lines go in one transaction.
    QTest::addRow("server: lines locked by another session") << true << "lines locked" << int(status::FileLocked);
}

// Invoice 1001 with two lines, and 1002 with one. Deleting 1001's header with
// its lines takes both, or, when the header cannot go, neither.
void SharedBooksTest::recordGoesWithItsDependentsOrNotAtAll()
{
    QFETCH(bool, onServer);
    QFETCH(QString, meanwhile);
    QFETCH(int, expected);
    if (meanwhile == "lines locked") // a short lock wait keeps the test quick
        qputenv("PGOPTIONS", "-c lock_timeout=500");
    const auto headers = storeOf(onServer, "InvHdr.dat");
    const auto lines = storeOf(onServer, "InvLin.dat");
    const RecordLayout &h = layoutOf("InvHdr.dat"), &l = layoutOf("InvLin.dat");
    for (const char *number : {"1001", "1002"})
        QCOMPARE(headers->insert(makeRecord(h, {{"InvNumber", number}})), status::Success);
    for (const auto &[invoice, line] : {std::pair{"1001", "1"}, {"1001", "2"}, {"1002", "1"}})
        QCOMPARE(lines->insert(makeRecord(l, {{"InvNo", invoice}, {"ItemLineNum", line}})), status::Success);
    std::string header;
    QCOMPARE(headers->getFirst(0, header), status::Success);
    QCOMPARE(field(h, header, "InvNumber"), std::string("1001"));

    const auto other = storeOf(onServer, "InvHdr.dat");
    std::string theirs;
    QCOMPARE(other->getFirst(0, theirs), status::Success);
    if (meanwhile == "header changed")
        QCOMPARE(other->update(theirs = makeRecord(h, {{"InvNumber", "1001"}, {"ShipName", "Changed"}})),
                 status::Success);
    if (meanwhile == "header deleted")
        QCOMPARE(other->remove(theirs), status::Success);
    PgConnection locker;
    if (meanwhile == "lines locked") {
        std::string error;
        QVERIFY2(locker.connect(m_server.uri().toStdString(), std::nullopt, error), error.c_str());
        QVERIFY(locker.exec("BEGIN").ok());
        QVERIFY(locker.exec("LOCK TABLE \"InvLin.dat\".records IN ACCESS EXCLUSIVE MODE").ok());
    }

    int linesStatus = -1;
    const Dependents itsLines{*lines, 0, 1, makeRecord(l, {{"InvNo", "1001"}})};
    QCOMPARE(headers->removeWithDependents(header, itsLines, linesStatus), expected);
    QCOMPARE(linesStatus, 0);
    locker.disconnect();
    qunsetenv("PGOPTIONS");

    const auto check = storeOf(onServer, "InvLin.dat");
    const auto checkHeaders = storeOf(onServer, "InvHdr.dat");
    QStringList headersLeft = walk(*checkHeaders, 0, "InvNumber");
    headersLeft.sort(); // a changed header may have moved in key 0's order
    const QStringList linesLeft = walk(*check, 0, "InvNo");
    if (expected == status::Success) {
        QCOMPARE(headersLeft, QStringList{"1002"});
        QCOMPARE(linesLeft, QStringList{"1002"});
    } else if (meanwhile == "header deleted") { // the other user's delete; lines are that user's to delete
        QCOMPARE(headersLeft, QStringList{"1002"});
        QCOMPARE(linesLeft, QStringList({"1001", "1001", "1002"}));
    } else {
        QCOMPARE(headersLeft, QStringList({"1001", "1002"}));
        QCOMPARE(linesLeft, QStringList({"1001", "1001", "1002"}));
    }
}

void SharedBooksTest::serverRestartKeepsThePlace()
{
    const auto reader = storeOf(true);
    for (int n = 0; n < 10; ++n)
        QCOMPARE(reader->insert(product(walkKey(n))), status::Success);
    std::string record;
    QCOMPARE(reader->getFirst(0, record), status::Success);
    QCOMPARE(reader->getNext(0, record), status::Success);
    const int port = m_server.port();
    const QString shown = QString("127.0.0.1:%1/books").arg(port);
    QString error;

    QVERIFY2(m_server.stop(&error), qPrintable(error));
    const std::string before = record;
    const int s = reader->getNext(0, record);
    QVERIFY2(s == status::IoError || s == status::FileNotOpen, QByteArray::number(s).constData());
    QVERIFY2(QString::fromStdString(reader->openError()).contains(shown), reader->openError().c_str());
    QCOMPARE(record, before);
    QCOMPARE(reader->insert(product("while down")), s);
    QVERIFY2(m_server.start(&error), qPrintable(error));
    QCOMPARE(m_server.port(), port);
    QCOMPARE(reader->getNext(0, record), status::Success);
    QCOMPARE(keyOf(record), walkKey(2));

    // Stopped and started again between two operations.
    QVERIFY2(m_server.stop(&error), qPrintable(error));
    QVERIFY2(m_server.start(&error), qPrintable(error));
    QCOMPARE(m_server.port(), port);
    QCOMPARE(reader->getNext(0, record), status::Success);
    QCOMPARE(keyOf(record), walkKey(3));
    int pct = -1;
    QCOMPARE(reader->percentage(0, pct), status::Success);
    QCOMPARE(pct, (3 * 10000 + 4) / 9);
    QCOMPARE(reader->insert(product("after")), status::Success);
    QCOMPARE(countOf(*storeOf(true)), 11);
}

void SharedBooksTest::addressWithPasswordIsRefused_data()
{
    QTest::addColumn<QString>("database");
    QTest::newRow("user and password") << "postgresql://postgres:secret@127.0.0.1:%1/books";
    QTest::newRow("password option") << "postgresql://postgres@127.0.0.1:%1/books?password=secret";
}

void SharedBooksTest::addressWithPasswordIsRefused()
{
    QFETCH(QString, database);
    const auto store = makeRecordStore(products(),
                                       recordFileLocation(database.arg(m_server.port()).toStdString(), "Product.dat"));
    std::string record;
    QCOMPARE(store->open(), status::FileNotOpen);
    QCOMPARE(store->openError(),
             std::string("The address of the record server must not hold a password: keep it in ~/.pgpass or the "
                         "keyring."));
    QCOMPARE(store->getFirst(0, record), status::FileNotOpen);
    QCOMPARE(store->insert(product("A")), status::FileNotOpen);
}

void SharedBooksTest::unreachableServerAnswers3()
{
    QString error;
    const int port = LocalPgServer::unusedPort(&error);
    QVERIFY2(port > 0, qPrintable(error));
    const auto store = makeRecordStore(
        products(),
        recordFileLocation(QString("postgresql://postgres@127.0.0.1:%1/books").arg(port).toStdString(), "Product.dat"));
    std::string record;
    QCOMPARE(store->open(), status::FileNotOpen);
    const QString reason = QString::fromStdString(store->openError());
    QVERIFY2(reason.startsWith(QString("The record server 127.0.0.1:%1/books cannot be reached: ").arg(port)),
             qPrintable(reason));
    QCOMPARE(store->getFirst(0, record), status::FileNotOpen);
    QCOMPARE(store->insert(product("A")), status::FileNotOpen);
}

void SharedBooksTest::lostConnectionFailsTheWholeBatch_data()
{
    QTest::addColumn<bool>("readFirst");
    QTest::newRow("inserts after the loss") << false;
    QTest::newRow("a read, then inserts after the loss") << true;
}

// The server ends the connection in the middle of a batch (an administrator,
// a restart, a network cut): the batch fails as a whole. Its later inserts
// and its commit answer 2 and store nothing, also once a read connected
// again; after the batch ends the file takes records again.
void SharedBooksTest::lostConnectionFailsTheWholeBatch()
{
    QFETCH(bool, readFirst);
    const auto store = storeOf(true);
    QCOMPARE(store->insert(product("BEFORE")), status::Success);
    QCOMPARE(store->beginBatch(), status::Success);
    for (const char *key : {"B1", "B2", "B3"})
        QCOMPARE(store->insert(product(key)), status::Success);

    PgConnection admin;
    std::string error;
    QVERIFY2(admin.connect(m_server.uri().toStdString(), std::nullopt, error), error.c_str());
    const std::string inBatch = "SELECT pid FROM pg_stat_activity WHERE state = 'idle in transaction' "
                                "AND pid <> pg_backend_pid()";
    QCOMPARE(admin.exec(inBatch).rows(), 1);
    QVERIFY(admin.exec("SELECT pg_terminate_backend(pid) FROM (" + inBatch + ") batch").ok());
    QTRY_COMPARE_WITH_TIMEOUT(admin.exec(inBatch).rows(), 0, WaitMs);

    std::string record;
    if (readFirst) {
        const int s = store->getFirst(0, record);
        QVERIFY2(s == status::Success || s == status::IoError, QByteArray::number(s).constData());
    }
    for (const char *key : {"B4", "B5"}) {
        QCOMPARE(store->insert(product(key)), status::IoError);
        QVERIFY2(store->openError().find("was lost during a batch") != std::string::npos, store->openError().c_str());
        QVERIFY2(store->openError().find("nothing of the batch was stored") != std::string::npos,
                 store->openError().c_str());
    }
    QCOMPARE(store->commitBatch(), status::IoError);
    QVERIFY2(store->openError().find("nothing of the batch was stored") != std::string::npos,
             store->openError().c_str());
    QCOMPARE(walk(*storeOf(true), 0, "ProductKey"), QStringList({"BEFORE"}));

    QCOMPARE(store->insert(product("AFTER")), status::Success);
    QCOMPARE(walk(*storeOf(true), 0, "ProductKey"), QStringList({"AFTER", "BEFORE"}));
}

void SharedBooksTest::lockHeldByAnotherSessionAnswers85_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<QString>("operation");
    QTest::newRow("update of a row locked") << "SELECT 1 FROM \"Product.dat\".records FOR UPDATE"
                                            << "update";
    QTest::newRow("insert into a table locked") << "LOCK TABLE \"Product.dat\".records IN ACCESS EXCLUSIVE MODE"
                                                << "insert";
    QTest::newRow("read of a table locked") << "LOCK TABLE \"Product.dat\".records IN ACCESS EXCLUSIVE MODE"
                                            << "read";
}

// Another session holds a lock in an open transaction: the operation waits as
// long as on a file another program holds, then answers 85 and says the file
// is in use; once the lock is gone the same operation goes through.
void SharedBooksTest::lockHeldByAnotherSessionAnswers85()
{
    QFETCH(QString, lock);
    QFETCH(QString, operation);
    const auto store = storeOf(true);
    QCOMPARE(store->insert(product("P1", "stored")), status::Success);
    std::string record;
    QCOMPARE(store->getFirst(0, record), status::Success);

    PgConnection other;
    std::string error;
    QVERIFY2(other.connect(m_server.uri().toStdString(), std::nullopt, error), error.c_str());
    QVERIFY(other.exec("BEGIN").ok());
    QVERIFY(other.exec(lock.toStdString()).ok());
    // Were the wait unbounded, the lock would go only after this long.
    std::promise<void> finished;
    std::thread holder([&other, done = finished.get_future()] {
        done.wait_for(std::chrono::milliseconds(WaitMs));
        other.exec("ROLLBACK");
    });
    auto run = [&] {
        if (operation == "update")
            return store->update(record = product("P1", "changed"));
        if (operation == "insert")
            return store->insert(product("P2"));
        return store->getFirst(0, record);
    };
    const int s = run();
    const std::string reason = store->openError();
    finished.set_value();
    holder.join();
    QCOMPARE(s, status::FileLocked);
    QVERIFY2(reason.find("The record file Product.dat on the server 127.0.0.1:") == 0
                 && reason.find("is in use by another program") != std::string::npos,
             reason.c_str());
    QCOMPARE(run(), status::Success);
}

void SharedBooksTest::connectionsBoundTheirWaits_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QStringList>("expected"); // keyword or SHOW setting=value
    QTest::newRow("program's") << QString() << QStringList{"keepalives_idle=5",  "keepalives_interval=2",
                                                           "keepalives_count=3", "tcp_user_timeout=10000",
                                                           "lock_timeout=5s",    "statement_timeout=1min"};
    QTest::newRow("the user's") << "?keepalives_idle=60&options=-c%20lock_timeout%3D1500"
                                << QStringList{"keepalives_idle=60", "keepalives_interval=2", "lock_timeout=1500ms",
                                               "statement_timeout=1min"};
}

// A connection notices a vanished server within seconds (keepalives, a limit
// on unacknowledged data) and waits for another session's lock as long as a
// file does; what the user set in the address stays.
void SharedBooksTest::connectionsBoundTheirWaits()
{
    QFETCH(QString, options);
    QFETCH(QStringList, expected);
    PgConnection connection;
    std::string error;
    QVERIFY2(connection.connect((m_server.uri() + options).toStdString(), std::nullopt, error), error.c_str());
    for (const QString &setting : expected) {
        const std::string name = setting.section('=', 0, 0).toStdString();
        std::string value = connection.setting(name.c_str());
        if (name.find("_timeout") != std::string::npos && name != "tcp_user_timeout")
            value = connection.exec("SHOW " + name).bytes(0, 0);
        QCOMPARE(QString::fromStdString(name + "=" + value), setting);
    }
}

// The private server reached through an address of this machine that is not
// a loopback one stands for a server on another machine: it has no TLS, so
// the program refuses it unless the address lowers the protection on
// purpose, which the program then says.
void SharedBooksTest::serverOnAnotherMachineNeedsTls()
{
    const QString address = LocalPgServer::nonLoopbackAddress();
    if (address.isEmpty())
        QSKIP("This machine has no address but loopback ones.");
    QString error;
    QVERIFY2(m_server.alsoListenOn(address, &error), qPrintable(error));
    const QString database = QString("postgresql://postgres@%1:%2/books").arg(address).arg(m_server.port());
    const QString shown = QString("%1:%2/books").arg(address).arg(m_server.port());

    const auto refused = makeRecordStore(products(), recordFileLocation(database.toStdString(), "Product.dat"));
    QCOMPARE(refused->open(), status::FileNotOpen);
    QVERIFY2(QString::fromStdString(refused->openError()).contains("SSL was required"), refused->openError().c_str());

    const std::string lowered = recordFileLocation((database + "?sslmode=disable").toStdString(), "Product.dat");
    const auto accepted = makeRecordStore(products(), lowered);
    QVERIFY2(accepted->open() == status::Success, accepted->openError().c_str());
    QCOMPARE(accepted->insert(product("OVER THE NETWORK")), status::Success);
    std::string problem;
    QCOMPARE(ServerAddress::parse(lowered, problem)->unencryptedWarning(),
             "The connection to the record server " + shown.toStdString()
                 + " is not encrypted (sslmode=disable): the password and the records may cross the network in clear.");
    QCOMPARE(ServerAddress::parse(locationOf(true, "Product.dat"), problem)->unencryptedWarning(), std::string());
}

QTEST_GUILESS_MAIN(SharedBooksTest)
#include "test_shared_books.moc"
