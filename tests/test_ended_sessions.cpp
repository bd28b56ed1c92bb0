// The server ends the program's session (an administrator's
// pg_terminate_backend, a pooler, a fail-over) while a record file on it is
// in use: before a read, while the read waits for its answer, and again while
// the read is tried once more on a new connection. Each read answers the
// record it meant, or 2 with the reason; the next operations work again, and
// every statement answers what it asks on the new session.
#include "LocalPgServer.h"
#include "PgConnection.h"
#include "Status.h"
#include "TestRecords.h"

#include <QtTest>

#include <chrono>
#include <functional>
#include <thread>

using namespace records;
using namespace testrecords;

namespace {

constexpr int WaitMs = 30000;
constexpr int Records = 10;

const RecordLayout &products() { return layoutOf("Product.dat"); }

std::string product(const std::string &key) { return makeRecord(products(), {{"ProductKey", key}}); }

std::string keyOf(const std::string &record) { return field(products(), record, "ProductKey"); }

std::string productKey(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "K%04d", n);
    return text;
}

// The keys of the records every case starts with, in order.
QStringList storedKeys()
{
    QStringList keys;
    for (int n = 0; n < Records; ++n)
        keys << QString::fromStdString(productKey(n));
    return keys;
}

// A session of the test's own that makes the program's statements wait (it
// holds a file's records locked) and ends the program's sessions that wait.
class Administrator {
public:
    bool connect(const std::string &database, std::string &error)
    {
        return m_connection.connect(database, std::nullopt, error);
    }
    bool lockRecords(const std::string &file = "Product.dat")
    {
        return m_connection.exec("BEGIN").ok()
            && m_connection.exec("LOCK TABLE " + m_connection.identifier(file) + ".records IN ACCESS EXCLUSIVE MODE")
                   .ok();
    }
    void unlockRecords() { m_connection.exec("COMMIT"); }

    // Ends the program's session once it waits for the records, `times`
    // sessions one after the other, then lets the records go. Answers how
    // many it ended.
    int endWaitingSessions(int times)
    {
        int ended = 0;
        for (std::string last = "0"; ended < times; ++ended) {
            last = waitingSession(last);
            if (last.empty() || !end(last))
                break;
        }
        unlockRecords();
        return ended;
    }

    // Ends every session of the program's but this one, and waits until they are gone.
    bool endIdleSessions()
    {
        const std::string others = "SELECT pid FROM pg_stat_activity WHERE application_name = 'invoices' "
                                   "AND pid <> pg_backend_pid()";
        if (!m_connection.exec("SELECT pg_terminate_backend(pid) FROM (" + others + ") o").ok())
            return false;
        return waitFor([&] { return m_connection.exec(others).rows() == 0; });
    }

private:
    static bool waitFor(const std::function<bool()> &done)
    {
        QDeadlineTimer deadline(WaitMs);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // A session of the program's, other than `before`, waiting for a lock.
    std::string waitingSession(const std::string &before)
    {
        std::string pid;
        // Inside the lock's transaction the server shows its sessions as they
        // were at the first look, unless told to look again.
        waitFor([&] {
            const PgResult r = m_connection.exec(
                "SELECT pg_stat_clear_snapshot();"
                "SELECT pid::text FROM pg_stat_activity WHERE application_name = 'invoices' "
                "AND wait_event_type = 'Lock' AND pid <> pg_backend_pid() AND pid <> "
                + before);
            if (r.rows() > 0)
                pid = r.bytes(0, 0);
            return !pid.empty();
        });
        return pid;
    }

    bool end(const std::string &pid)
    {
        if (!m_connection.exec("SELECT pg_terminate_backend(" + pid + ")").ok())
            return false;
        const std::string stillThere = "SELECT pg_stat_clear_snapshot(); SELECT 1 FROM pg_stat_activity WHERE pid = ";
        return waitFor([&] { return m_connection.exec(stillThere + pid).rows() == 0; });
    }

    PgConnection m_connection;
};

// A status as a test compares it: 0, or any other with the store's reason.
QString outcome(int s, const RecordStore &store)
{
    return s == status::Success ? "0" : QString("%1: %2").arg(s).arg(QString::fromStdString(store.openError()));
}

// Every kind of read, one after another from the first record, each answer
// the status and the key found (or the number counted): a store whose
// statements answer what they ask gives the same answers as one that never
// lost a session.
QStringList everyRead(RecordStore &store, std::uint32_t position)
{
    QStringList answers;
    std::string record;
    auto answer = [&answers](int s, const std::string &found) {
        answers << QString("%1 %2").arg(s).arg(QString::fromStdString(s == status::Success ? found : ""));
    };
    auto note = [&](int s) { answer(s, keyOf(record)); };
    note(store.getFirst(0, record));
    note(store.getNext(0, record));
    note(store.getNext(0, record));
    note(store.getLast(0, record));
    note(store.getPrevious(0, record));
    note(store.getGreaterOrEqual(0, product(productKey(5)), record));
    note(store.getDirect(position, record));
    note(store.setPercentage(0, 5000, record));
    int percentage = -1;
    answer(store.percentage(0, percentage), std::to_string(percentage));
    std::int64_t count = -1;
    answer(store.count(count), std::to_string(count));
    return answers;
}

} // namespace

class EndedSessionsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void readAnswersItsRecordOrTheLoss_data();
    void readAnswersItsRecordOrTheLoss();
    void walkGoesOnWhereItsSessionsEnded();
    void writeAnswersTheLossThenGoesThrough_data();
    void writeAnswersTheLossThenGoesThrough();

private:
    // A file's location; the program's statements wait as long as the test may take.
    std::string location(const char *file = "Product.dat") const
    {
        return recordFileLocation(
            (m_server.uri() + "?options=-c%20lock_timeout%3D" + QString::number(WaitMs)).toStdString(), file);
    }
    std::unique_ptr<RecordStore> store(const char *file = "Product.dat") const
    {
        return makeRecordStore(layoutOf(file), location(file));
    }
    void administer(Administrator &administrator)
    {
        std::string error;
        QVERIFY2(administrator.connect(m_server.uri().toStdString(), error), error.c_str());
    }

    LocalPgServer m_server;
};

void EndedSessionsTest::initTestCase()
{
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
}

void EndedSessionsTest::init()
{
    QString error;
    QVERIFY2(m_server.dropSchemas(&error), qPrintable(error));
    const auto writer = store();
    for (int n = 0; n < Records; ++n)
        QCOMPARE(writer->insert(product(productKey(n))), status::Success);
}

void EndedSessionsTest::readAnswersItsRecordOrTheLoss_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("moment");
    for (const char *read :
         {"GetFirst", "GetLast", "GetNext", "GetPrevious", "GetGreaterOrEqual", "GetDirect", "SetPercentage", "Count"})
        for (const char *moment : {"before the read", "during the read", "during the read and its retry"})
            QTest::addRow("%s, %s", read, moment) << QString(read) << QString(moment);
}

// The session ends while the program is idle (noticed before the read is
// sent), while the read waits for its answer (the read is tried once more on
// a new connection), or in both the read and its retry (2 with the reason,
// the record and place as they were). The same read then answers its record
// again, and every statement prepared on the new session answers what it
// asks: what a session that never ended answers.
void EndedSessionsTest::readAnswersItsRecordOrTheLoss()
{
    QFETCH(QString, read);
    QFETCH(QString, moment);
    const auto reader = store(), untouched = store();
    std::string record;
    QCOMPARE(reader->getGreaterOrEqual(0, product(productKey(7)), record), status::Success);
    const std::uint32_t seventh = reader->position();
    // Every statement prepared and the Percentage samples built on the first session.
    const QStringList truth = everyRead(*untouched, seventh);
    QCOMPARE(everyRead(*reader, seventh), truth);

    // The read under test, from the place of K0003.
    auto readOnce = [&](RecordStore &store, std::string &into) {
        if (read == "GetFirst")
            return store.getFirst(0, into);
        if (read == "GetLast")
            return store.getLast(0, into);
        if (read == "GetNext")
            return store.getNext(0, into);
        if (read == "GetPrevious")
            return store.getPrevious(0, into);
        if (read == "GetGreaterOrEqual")
            return store.getGreaterOrEqual(0, product(productKey(6)), into);
        if (read == "GetDirect")
            return store.getDirect(seventh, into);
        if (read == "Count") { // the record stands for the number counted
            std::int64_t count = -1;
            const int s = store.count(count);
            if (s == status::Success)
                into = product(std::to_string(count));
            return s;
        }
        return store.setPercentage(0, 5000, into);
    };
    auto placeAt3 = [&](RecordStore &store, std::string &into) {
        return store.getGreaterOrEqual(0, product(productKey(3)), into);
    };
    std::string expected;
    QCOMPARE(placeAt3(*untouched, expected), status::Success);
    QCOMPARE(readOnce(*untouched, expected), status::Success);

    Administrator administrator;
    administer(administrator);
    QCOMPARE(placeAt3(*reader, record), status::Success);
    const std::uint32_t third = reader->position();
    std::string answered = record;
    if (moment == "before the read") {
        QVERIFY(administrator.endIdleSessions());
        QCOMPARE(outcome(readOnce(*reader, answered), *reader), QString("0"));
        QCOMPARE(keyOf(answered), keyOf(expected));
    } else {
        const bool retryEnds = moment == "during the read and its retry";
        QVERIFY(administrator.lockRecords());
        int ended = 0;
        std::thread ending([&] { ended = administrator.endWaitingSessions(retryEnds ? 2 : 1); });
        const int s = readOnce(*reader, answered);
        ending.join();
        QCOMPARE(ended, retryEnds ? 2 : 1);
        if (retryEnds) {
            QCOMPARE(s, status::IoError);
            QVERIFY2(reader->openError().find("The connection to the record server 127.0.0.1:") == 0
                         && reader->openError().find("was lost") != std::string::npos,
                     reader->openError().c_str());
            QCOMPARE(answered, record); // the record asked for is not half read
            QCOMPARE(reader->position(), third);
            // The place at K0003 is kept for the next operation, on a new connection.
            QCOMPARE(outcome(readOnce(*reader, answered), *reader), QString("0"));
            QCOMPARE(keyOf(answered), keyOf(expected));
        } else {
            QCOMPARE(outcome(s, *reader), QString("0"));
            QCOMPARE(keyOf(answered), keyOf(expected));
        }
    }
    QCOMPARE(everyRead(*reader, seventh), truth);
}

// A walk through the key's order whose session ends at every GetNext, while
// the read waits: every record comes once, in order, to the end.
void EndedSessionsTest::walkGoesOnWhereItsSessionsEnded()
{
    const auto reader = store();
    Administrator administrator;
    administer(administrator);
    std::string record;
    QCOMPARE(reader->getFirst(0, record), status::Success);
    QStringList walked{QString::fromStdString(keyOf(record))};
    for (int n = 1; n <= Records; ++n) {
        QVERIFY(administrator.lockRecords());
        int ended = 0;
        std::thread ending([&] { ended = administrator.endWaitingSessions(1); });
        const int s = reader->getNext(0, record);
        ending.join();
        QCOMPARE(ended, 1);
        if (n == Records) {
            QCOMPARE(s, status::EndOfFile);
            break;
        }
        QCOMPARE(outcome(s, *reader), QString("0"));
        walked << QString::fromStdString(keyOf(record));
    }
    QCOMPARE(walked, storedKeys());
    QCOMPARE(walk(*reader, 0, "ProductKey"), storedKeys());
}

void EndedSessionsTest::writeAnswersTheLossThenGoesThrough_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QStringList>("stored"); // the keys in the file once the write went through
    const QStringList all = storedKeys();
    QStringList inserted = all, updated = all, removed = all;
    inserted.append("K0010");
    updated.replace(3, "K0003 changed");
    removed.removeAt(3);
    QTest::newRow("Insert") << "Insert" << inserted;
    QTest::newRow("Update") << "Update" << updated;
    QTest::newRow("Delete") << "Delete" << removed;
    QTest::newRow("Delete with its dependents") << "Delete with its dependents" << all;
}

// A write is never tried again on its own: the session ended while it
// waited, it answers 2 saying the change may not be stored, and nothing of
// it is. The same write then goes through on a new connection, once.
void EndedSessionsTest::writeAnswersTheLossThenGoesThrough()
{
    QFETCH(QString, write);
    QFETCH(QStringList, stored);
    const RecordLayout &h = layoutOf("InvHdr.dat"), &l = layoutOf("InvLin.dat");
    const auto writer = store(), headers = store("InvHdr.dat"), lines = store("InvLin.dat");
    QCOMPARE(headers->insert(makeRecord(h, {{"InvNumber", "1001"}})), status::Success);
    for (const char *line : {"1", "2"})
        QCOMPARE(lines->insert(makeRecord(l, {{"InvNo", "1001"}, {"ItemLineNum", line}})), status::Success);
    std::string record;
    QCOMPARE(writer->getGreaterOrEqual(0, product(productKey(3)), record), status::Success);
    QCOMPARE(headers->getFirst(0, record), status::Success);

    auto once = [&] {
        if (write == "Insert")
            return writer->insert(product("K0010"));
        if (write == "Update") {
            std::string changed = product("K0003 changed");
            return writer->update(changed);
        }
        std::string reread;
        if (write == "Delete")
            return writer->remove(reread);
        int linesStatus = -1;
        const Dependents itsLines{*lines, 0, 1, makeRecord(l, {{"InvNo", "1001"}})};
        const int s = headers->removeWithDependents(reread, itsLines, linesStatus);
        return linesStatus == status::Success ? s : -100 - linesStatus;
    };
    RecordStore &written = write == "Delete with its dependents" ? *headers : *writer;
    Administrator administrator;
    administer(administrator);
    QVERIFY(administrator.lockRecords(written.layout().fileName));
    int ended = 0;
    std::thread ending([&] { ended = administrator.endWaitingSessions(1); });
    const int s = once();
    ending.join();
    QCOMPARE(ended, 1);
    QCOMPARE(s, status::IoError);
    QVERIFY2(written.openError().find("was lost") != std::string::npos
                 && written.openError().find("The change may not have been stored") != std::string::npos,
             written.openError().c_str());
    QCOMPARE(walk(*store(), 0, "ProductKey"), storedKeys());
    QCOMPARE(walk(*store("InvLin.dat"), 0, "InvNo"), QStringList({"1001", "1001"}));

    QCOMPARE(outcome(once(), written), QString("0"));
    QStringList keys = walk(*store(), 0, "ProductKey");
    keys.sort();
    QCOMPARE(keys, stored);
    const bool linesGone = write == "Delete with its dependents";
    QCOMPARE(walk(*store("InvHdr.dat"), 0, "InvNumber"), linesGone ? QStringList() : QStringList{"1001"});
    QCOMPARE(walk(*store("InvLin.dat"), 0, "InvNo"), linesGone ? QStringList() : QStringList({"1001", "1001"}));
}

QTEST_GUILESS_MAIN(EndedSessionsTest)
#include "test_ended_sessions.moc"
