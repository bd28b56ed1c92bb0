// Crash safety of record files: a writer process killed in the middle of its
// inserts, or losing power in the middle of a commit, never loses an insert
// that answered 0 and never leaves a file that cannot be opened or is damaged.
// The power cut is simulated by crash_writer's VFS, which keeps every write in
// memory until the file is synced.
#include "FieldCodec.h"
#include "IntegrityCheck.h"
#include "PowerCutVfs.h"
#include "RecordFile.h"
#include "Status.h"

#include <QtTest>

#include <sqlite3.h>

#include <sys/stat.h>

using namespace records;

namespace {

constexpr int WaitMs = 20000;

const RecordLayout &invoiceLines() { return *layoutForFile("InvLin.dat"); }

// What crash_writer stores as record n.
std::string expectedRecord(qint64 n)
{
    const RecordLayout &layout = invoiceLines();
    std::string record(size_t(layout.recordLength), ' ');
    for (const FieldDef &f : layout.fields)
        clearField(f, record.data());
    const std::pair<const char *, std::string> values[] = {
        {"InvNo", "INV" + std::to_string(n)},   {"ItemLineNum", std::to_string(n % 30000)},
        {"ItemKey", "KEY" + std::to_string(n)}, {"ItemDesc", "Line " + std::to_string(n) + " written before the crash"},
        {"ItemQty", std::to_string(n % 1000)},  {"ItemPrice", shortestDecimal(double(n) / 4)},
    };
    for (const auto &[name, text] : values)
        writeField(layout.fields[size_t(layout.fieldIndex(name))], record.data(), text);
    return record;
}

// The last number of crash_writer's output, whose lines must count on from
// `before` + 1; -1 when they do not.
qint64 lastAcknowledged(const QByteArray &output, qint64 before)
{
    qint64 last = before;
    for (const QByteArray &line : output.split('\n')) {
        if (line.isEmpty())
            continue;
        if (line.toLongLong() != last + 1)
            return -1;
        ++last;
    }
    return last;
}

// Opens the file as it was left, as the first user after the crash: every
// acknowledged record is there byte for byte; besides them at most the one
// insert that was under way, whole. SQLite finds nothing damaged, and the
// file takes a further insert that a reopen finds. `total` receives the
// number of records the file then holds.
void checkAfterCrash(const QString &path, qint64 acknowledged, qint64 &total)
{
    total = -1;
    {
        RecordFile file(invoiceLines(), path.toStdString());
        QVERIFY2(file.open() == status::Success, file.openError().c_str());
        QCOMPARE(integrityCheck(path), QStringLiteral("ok"));

        std::int64_t count = 0;
        QCOMPARE(file.count(count), status::Success);
        QVERIFY2(count == acknowledged || count == acknowledged + 1,
                 qPrintable(QStringLiteral("%1 records after %2 acknowledged inserts").arg(count).arg(acknowledged)));
        std::string record;
        for (qint64 n = 1; n <= count; ++n) {
            QCOMPARE(file.getDirect(std::uint32_t(n), record), status::Success);
            QVERIFY2(record == expectedRecord(n), qPrintable(QStringLiteral("record %1 differs").arg(n)));
        }
        qint64 inKeyOrder = 0;
        int s = file.getFirst(0, record);
        for (; s == status::Success; s = file.getNext(0, record))
            ++inKeyOrder;
        QCOMPARE(s, status::EndOfFile);
        QCOMPARE(inKeyOrder, count);

        QCOMPARE(file.insert(expectedRecord(count + 1)), status::Success);
        total = count + 1;
    }
    RecordFile reopened(invoiceLines(), path.toStdString());
    QVERIFY2(reopened.open() == status::Success, reopened.openError().c_str());
    std::string record;
    QCOMPARE(reopened.getDirect(std::uint32_t(total), record), status::Success);
    QVERIFY(record == expectedRecord(total));
}

// Reads crash_writer's output until it has acknowledged `target` records.
bool waitForAcknowledged(QProcess &writer, QByteArray &output, qint64 stored, qint64 target)
{
    QDeadlineTimer deadline(WaitMs);
    for (qint64 acknowledged = lastAcknowledged(output, stored); acknowledged < target;
         acknowledged = lastAcknowledged(output, stored)) {
        if (acknowledged < stored || writer.state() != QProcess::Running || deadline.hasExpired())
            return false;
        writer.waitForReadyRead(100);
        output += writer.readAllStandardOutput();
    }
    return true;
}

// True when process `pid` holds a POSIX lock on the file, as /proc/locks lists
// them: "1: POSIX  ADVISORY  READ 4242 08:01:131074 128 128".
bool holdsLock(qint64 pid, const QString &path)
{
    struct stat info {};
    if (::stat(path.toUtf8().constData(), &info) != 0)
        return false;
    QFile locks("/proc/locks");
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inode = ':' + QByteArray::number(quint64(info.st_ino));
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        for (qsizetype i = 0; i + 1 < fields.size(); ++i)
            if (fields[i] == QByteArray::number(pid) && fields[i + 1].endsWith(inode))
                return true;
    }
    return false;
}

} // namespace

class CrashSafetyTest : public QObject {
    Q_OBJECT

private slots:
    // The simulator itself: rows inserted with synchronous=OFF are lost when
    // the power fails, yet survive when the process merely ends.
    void powerCutSimulatorLosesUnsyncedRows_data()
    {
        QTest::addColumn<QString>("vfs");
        QTest::addColumn<bool>("rowsLost");
        QTest::newRow("power cut") << "powercut" << true;
        QTest::newRow("process ends, power stays on") << "default" << false;
    }

    void powerCutSimulatorLosesUnsyncedRows()
    {
        QFETCH(QString, vfs);
        QFETCH(bool, rowsLost);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("rows.db");
        QProcess writer;
        writer.start(CRASH_WRITER_PATH, {"unsafe", path, "200", vfs});
        QVERIFY(writer.waitForFinished(WaitMs));
        QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
        QCOMPARE(lastAcknowledged(writer.readAllStandardOutput(), 0), 200);

        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_stmt *stmt = nullptr;
        // The table was created with a sync, so it is there either way.
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT count(*) FROM rows", -1, &stmt, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        const int rows = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        if (rowsLost)
            QVERIFY2(rows < 200,
                     qPrintable(QStringLiteral("%1 of 200 unsynced rows survived the power cut").arg(rows)));
        else
            QCOMPARE(rows, 200);
    }

    // SIGKILL at ever later moments of one file's life, starting while the
    // file may still be being created; each writer continues the same file.
    void killedWriterKeepsAcknowledgedRecords()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("InvLin.dat");
        qint64 stored = 0;
        for (int moment : {0, 1, 150, 400, 900}) {
            QProcess writer;
            writer.start(CRASH_WRITER_PATH, {"kill", path, "1000000"});
            QVERIFY(writer.waitForStarted(WaitMs));
            QByteArray output;
            QDeadlineTimer deadline(WaitMs);
            for (qint64 acknowledged = stored; acknowledged < stored + moment;
                 acknowledged = lastAcknowledged(output, stored)) {
                QVERIFY2(acknowledged >= stored, "the writer's output does not count on");
                QVERIFY2(writer.state() == QProcess::Running, writer.readAllStandardError().constData());
                QVERIFY2(!deadline.hasExpired(), "the writer is too slow");
                writer.waitForReadyRead(100);
                output += writer.readAllStandardOutput();
            }
            writer.kill();
            QVERIFY(writer.waitForFinished(WaitMs));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit); // killed, not ended by itself
            output += writer.readAllStandardOutput();
            const qint64 acknowledged = lastAcknowledged(output, stored);
            QVERIFY2(acknowledged >= stored, "the writer's output does not count on");

            checkAfterCrash(path, acknowledged, stored);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // While a writer runs, other programs read the same file (an export,
    // recutil). They must find the writer's locks in place, leave its log
    // alone, and the writer, killed afterwards, loses nothing it was told
    // was stored.
    void secondProcessLeavesTheWritersRecordsAlone()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("InvLin.dat");
        QProcess first; // a file closed normally: no log left, as after any normal exit
        first.start(CRASH_WRITER_PATH, {"kill", path, "20"});
        QVERIFY(first.waitForFinished(WaitMs));
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(!QFile::exists(path + "-wal"));

        QProcess writer;
        writer.start(CRASH_WRITER_PATH, {"kill", path, "1000000"});
        QVERIFY(writer.waitForStarted(WaitMs));
        QByteArray output;
        QVERIFY2(waitForAcknowledged(writer, output, 20, 70), writer.readAllStandardError().constData());
        QVERIFY2(holdsLock(writer.processId(), path), "the writer holds no lock on the record file");
        QVERIFY2(holdsLock(writer.processId(), path + "-shm"), "the writer holds no lock on the shared index");

        for (const QStringList &args : {QStringList{"stat", path}, QStringList{"dump", path}}) {
            QProcess reader;
            reader.start(RECUTIL_PATH, args);
            QVERIFY(reader.waitForFinished(WaitMs));
            QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
            QVERIFY2(QFile::exists(path + "-wal"), "the reader removed the writer's log");
            QVERIFY(holdsLock(writer.processId(), path));
        }
        const qint64 now = lastAcknowledged(output, 20);
        QVERIFY2(waitForAcknowledged(writer, output, 20, now + 200), writer.readAllStandardError().constData());
        writer.kill();
        QVERIFY(writer.waitForFinished(WaitMs));
        output += writer.readAllStandardOutput();

        qint64 total = 0;
        checkAfterCrash(path, lastAcknowledged(output, 20), total);
    }

    // The power fails during the nth sync of the WAL or of the database file
    // (a checkpoint), with none or some of the unsynced writes reaching the disk.
    void powerCutKeepsAcknowledgedRecords_data()
    {
        QTest::addColumn<QStringList>("cut");
        QTest::addColumn<int>("exitCode");
        auto row = [](const char *name, const QStringList &cut) {
            QTest::newRow(name) << cut << (cut.isEmpty() ? 0 : PowerCutExitCode);
        };
        row("right after the last acknowledged insert", {});
        row("database file being created", {"database", "1", "none"});
        row("WAL header of the first commit", {"wal", "1", "none"});
        row("commit of the tables, part written", {"wal", "2", "alternate"});
        row("first insert", {"wal", "3", "none"});
        row("insert, nothing written", {"wal", "120", "none"});
        row("insert, every other write", {"wal", "120", "alternate"});
        row("insert, first half of the writes", {"wal", "120", "firsthalf"});
        row("insert after a checkpoint, every other write", {"wal", "450", "alternate"});
        row("insert after a checkpoint, first half of the writes", {"wal", "450", "firsthalf"});
        row("first checkpoint, nothing written", {"database", "2", "none"});
        row("first checkpoint, every other write", {"database", "2", "alternate"});
        row("first checkpoint, first half of the writes", {"database", "2", "firsthalf"});
        row("second checkpoint, first half of the writes", {"database", "3", "firsthalf"});
    }

    void powerCutKeepsAcknowledgedRecords()
    {
        QFETCH(QStringList, cut);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("InvLin.dat");
        QProcess writer;
        writer.start(CRASH_WRITER_PATH, QStringList{"powercut", path, cut.isEmpty() ? "200" : "2000"} + cut);
        QVERIFY(writer.waitForFinished(WaitMs));
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QVERIFY2(writer.exitCode() == exitCode, writer.readAllStandardError().constData());
        const qint64 acknowledged = lastAcknowledged(writer.readAllStandardOutput(), 0);
        QVERIFY(acknowledged >= 0);

        qint64 total = 0;
        checkAfterCrash(path, acknowledged, total);
    }
};

QTEST_GUILESS_MAIN(CrashSafetyTest)
#include "test_crash_safety.moc"
