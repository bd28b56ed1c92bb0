// The record file on this machine, as only SQLite keeps it: files it cannot
// trust, damage found later, passing failures and batches into an empty file.
// What both storages do alike is tested in test_record_store.
#include "RecordFile.h"
#include "Status.h"
#include "TestRecords.h"

#include <QtTest>

#include <sqlite3.h>

using namespace records;
using namespace testrecords;

// Drives RecordFile against real files in a temporary directory and checks the status, the
// openError text and what is left on disk. Most tests follow one path: store records through
// RecordFile, harm or move the file behind its back with QFile or the sqlite3 API, then call
// RecordFile again. Two outcomes are kept apart: FileNotOpen means the file is given up and later
// calls fail too, while IoError leaves the object usable or its position unchanged. The slots
// share the m_dir pointer, which init replaces before each run, so no test sees the files of
// another.
class RecordFileTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void refusesFilesItCannotTrust_data();
    void refusesFilesItCannotTrust();
    void damageFoundLaterClosesTheFile();
    void damageNoOtherProgramMadeIsNotAConflict();
    void passingFailureKeepsTheFileOpen();
    void writeIntoAFileGoneFromItsPlaceIsRefused_data();
    void writeIntoAFileGoneFromItsPlaceIsRefused();
    void batchIntoEmptyFileFindsDuplicatesAtItsEnd();

private:
    // Needs init to have run, since m_dir is null until then.
    QString pathOf(const char *name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function and again before each data row. The assignment
// destroys the previous QTemporaryDir, which deletes its directory with the files in it.
void RecordFileTest::init() { m_dir = std::make_unique<QTemporaryDir>(); }

void RecordFileTest::refusesFilesItCannotTrust_data()
{
    QTest::addColumn<QString>("damage");
    // A part of the expected openError text, matched with contains, so a row passes on the right
    // ground for refusal and not on just any failure.
    QTest::addColumn<QString>("reason");
    QTest::newRow("text file") << "text"
                               << "not a record file";
    QTest::newRow("other database") << "foreign-sqlite"
                                    << "not a record file";
    QTest::newRow("other layout") << "other-layout"
                                  << "does not hold Product records";
    QTest::newRow("truncated") << "truncate"
                               << "damaged";
    // The file stays a readable SQLite database here and just the table definition differs, so the
    // longer text is needed to tell this refusal from the truncated row.
    QTest::newRow("positions no longer row ids") << "schema"
                                                 << "damaged: its records table";
    QTest::newRow("short header") << "short"
                                  << "not a record file";
}

void RecordFileTest::refusesFilesItCannotTrust()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    const RecordLayout &layout = layoutOf("Product.dat");
    const QString path = pathOf("Product.dat");
    if (damage == "text" || damage == "short") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The text is 30 bytes repeated 200 times, 6000 bytes: longer than an SQLite header but
        // with the wrong start. The other case is the reverse, a right start that ends after 6
        // bytes.
        f.write(damage == "text" ? QByteArray("ProductKey,Description\nA,Bolt\n").repeated(200) : QByteArray("SQLite"));
    } else if (damage == "foreign-sqlite") {
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    } else if (damage == "other-layout") {
        // Another layout written under the Product.dat path: a sound record file whose content,
        // not its name, gives it away.
        RecordFile lines(layoutOf("InvLin.dat"), path.toStdString());
        QCOMPARE(lines.open(), status::Success);
    } else if (damage == "schema") {
        {
            // The inner block closes the RecordFile before the schema is edited through a
            // connection of its own.
            RecordFile file(layout, path.toStdString());
            QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "BOLT"}})), status::Success);
        }
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        QCOMPARE(sqlite3_exec(db,
                              "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = "
                              "replace(sql, 'pos INTEGER PRIMARY KEY AUTOINCREMENT', 'pos INTEGER') "
                              "WHERE name = 'records'",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // Exactly one schema row must have been touched; 0 would mean there is no table named
        // records, and the case would test an undamaged file.
        QCOMPARE(sqlite3_changes(db), 1);
        sqlite3_close(db);
    } else if (damage == "truncate") {
        {
            RecordFile file(layout, path.toStdString());
            for (int i = 0; i < 300; ++i)
                QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", std::to_string(i)}})), status::Success);
        }
        QFile f(path);
        // With more than 8192 bytes, the half that is kept still holds the whole SQLite header, so
        // the file is recognised as a database and reported as damaged rather than as no record
        // file.
        QVERIFY(f.size() > 8192);
        QVERIFY(f.resize(f.size() / 2));
    }
    // Taken after the damage and before RecordFile sees the file, so the comparison at the end
    // shows what the refused open did to it.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    RecordFile file(layout, path.toStdString());
    std::string record = makeRecord(layout, {{"ProductKey", "new"}});
    QCOMPARE(file.open(), status::FileNotOpen);
    QVERIFY2(QString::fromStdString(file.openError()).contains(reason), file.openError().c_str());
    QVERIFY(QString::fromStdString(file.openError()).contains(path));
    // A refused open must hold for later calls as well: none of them may reopen the file, create a
    // new one or answer with another status.
    QCOMPARE(file.getFirst(0, record), status::FileNotOpen);
    QCOMPARE(file.insert(record), status::FileNotOpen);
    QCOMPARE(file.getDirect(1, record), status::FileNotOpen);
    QCOMPARE(update(file, record), status::FileNotOpen);
    int pct;
    QCOMPARE(file.percentage(0, pct), status::FileNotOpen);
    // A file it refuses is left exactly as it was.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void RecordFileTest::damageFoundLaterClosesTheFile()
{
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    const QString path = pathOf("InvHdr.dat");
    {
        RecordFile file(layout, path.toStdString());
        for (int i = 0; i < 200; ++i)
            QCOMPARE(file.insert(makeRecord(layout, {{"ShipName", "Name " + std::to_string(i)}})), status::Success);
        sqlite3 *db = nullptr; // fold the log into the main file so the damage below is seen
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    const QByteArray header = f.read(18);
    // SQLite keeps the page size big-endian in bytes 16 and 17 of the header: 0x10 0x00 gives
    // 4096. The quint8 casts matter because a plain char of 0x80 or more may be negative and would
    // spoil the sum.
    const qint64 pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    QVERIFY(pageSize >= 512);
    // With 4096-byte pages the first byte overwritten is 8192. The file keeps its size and its
    // header, so the damage may not show until a page further on is read.
    for (qint64 at = 2 * pageSize; at < size; at += pageSize) { // every page but the first two
        f.seek(at);
        f.write(QByteArray(pageSize, '\xA5'));
    }
    // Closing flushes the buffered writes; SQLite would otherwise read the old pages.
    f.close();

    RecordFile file(layout, path.toStdString());
    std::string record;
    // The damage may be found by open or during the walk. Either is accepted, as long as the
    // status ends as FileNotOpen.
    int s = file.open();
    if (s == status::Success) {
        int walked = 0;
        // 200 records were stored, so the limit of 1000 is reached just when damaged links lead
        // the walk in a circle. The status is then still Success and the check below fails instead
        // of the test hanging.
        for (s = file.getFirst(0, record); s == status::Success && walked < 1000; s = file.getNext(0, record))
            ++walked;
    }
    QCOMPARE(s, status::FileNotOpen);
    QVERIFY2(QString::fromStdString(file.openError()).contains("damaged"), file.openError().c_str());
    QCOMPARE(file.getFirst(0, record), status::FileNotOpen);
}

// A damaged page SQLite reads without complaint loses a record it has just
// stored. With no other program writing, that is not another user's change:
// the file is called damaged and not used any further.
void RecordFileTest::damageNoOtherProgramMadeIsNotAConflict()
{
    const QString path = pathOf("InvHdr.dat");
    QVERIFY(QFile::copy(QStringLiteral(TEST_FIXTURES_DIR "/damaged/InvHdr.dat"), path));
    // QFile::copy takes over the permissions of the source, so a read-only fixture would give a
    // copy that cannot be written.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    RecordFile file(layout, path.toStdString());
    QCOMPARE(file.open(), status::Success);

    std::string record = makeRecord(layout, {{"InvNumber", "INV-9001"}, {"ShipName", "New Customer"}});
    QCOMPARE(file.insert(record), status::Success);
    // The insert reports success; the loss shows when remove compares the stored record with the
    // one it was given.
    QCOMPARE(file.remove(record), status::FileNotOpen);
    const QString reason = QString::fromStdString(file.openError());
    QVERIFY2(reason.contains("is damaged: the record at position 3 is not as it was read"), qPrintable(reason));
    QVERIFY2(!reason.contains("another user"), qPrintable(reason));
    QCOMPARE(file.getFirst(0, record), status::FileNotOpen);
}

// A failure that may pass (here SQLite runs out of memory, as it would on a
// crowded machine) answers a status and leaves the file open; once the cause
// is gone the next call succeeds.
void RecordFileTest::passingFailureKeepsTheFileOpen()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    const QString path = pathOf("Product.dat");
    RecordFile file(layout, path.toStdString());
    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "A"}})), status::Success);
    // The limit counts for the whole process, not for one connection: with 1 byte allowed,
    // SQLite's next allocation fails.
    sqlite3_hard_heap_limit64(1);
    const int s = file.insert(makeRecord(layout, {{"ProductKey", "B"}}));
    // Lifted before s is checked, because a failing QCOMPARE leaves the function at once and would
    // leave the limit on for the tests that follow.
    sqlite3_hard_heap_limit64(0);
    QCOMPARE(s, status::IoError);
    QVERIFY2(QString::fromStdString(file.openError()).contains(path), file.openError().c_str());
    QVERIFY(file.isOpen());
    // The same key again: DuplicateKey here would mean that the failed insert had stored B after
    // all.
    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "B"}})), status::Success);
    QCOMPARE(walk(file, 0, "ProductKey"), QStringList({"A", "B"}));
}

// Into an empty file the keys are built at the end of the batch: a duplicate
// shows there, named by the insert that brought it, and nothing is stored.
void RecordFileTest::writeIntoAFileGoneFromItsPlaceIsRefused_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("operation");
    // Two changes times three operations give six rows, named like "removed: insert".
    for (const char *change : {"removed", "replaced"})
        for (const char *operation : {"insert", "update", "delete"})
            QTest::addRow("%s: %s", change, operation) << change << operation;
}

// Once the file was removed or replaced, a write would go into a file nobody
// can find any more (a deleted record would come back): every write is
// refused with the reason, the current record kept.
void RecordFileTest::writeIntoAFileGoneFromItsPlaceIsRefused()
{
    QFETCH(QString, change);
    QFETCH(QString, operation);
    const RecordLayout &layout = layoutOf("Product.dat");
    const QString path = pathOf("Product.dat");
    RecordFile file(layout, path.toStdString());
    const std::string p1 = makeRecord(layout, {{"ProductKey", "P1"}});
    QCOMPARE(file.insert(p1), status::Success);
    std::string record;
    // Makes P1 the current record at position 1, which update and delete work on and which the
    // last check expects unchanged.
    QCOMPARE(file.getFirst(0, record), status::Success);

    // The RecordFile still has the file open, so this step needs a system that lets an open file
    // be removed.
    QVERIFY(QFile::remove(path));
    if (change == "replaced") {
        // The replacement has the same path, layout and record, so neither a test for existence
        // nor a look at the content would tell it from the first file.
        RecordFile replacement(layout, path.toStdString());
        QCOMPARE(replacement.insert(p1), status::Success);
    }
    int s = -1;
    if (operation == "insert")
        s = file.insert(makeRecord(layout, {{"ProductKey", "P2"}}));
    else if (operation == "update")
        s = update(file, makeRecord(layout, {{"ProductKey", "P1"}, {"ProductDescription", "changed"}}));
    else
        s = file.remove(record);
    QCOMPARE(s, status::IoError);
    QCOMPARE(file.openError(),
             "The record file " + path.toStdString()
                 + " was removed or replaced while the program ran.  The record was not stored");
    // Holds for the insert too: a refused P2 must not become the current record.
    QCOMPARE(file.position(), 1u);
}

void RecordFileTest::batchIntoEmptyFileFindsDuplicatesAtItsEnd()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    const std::string path = pathOf("Product.dat").toStdString();
    RecordFile file(layout, path);
    QCOMPARE(file.beginBatch(), status::Success);
    // Each insert answers Success, even the second A and the second B, since duplicates are not
    // looked for until the commit.
    for (const char *key : {"B", "A", "C", "A", "B"})
        QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", key}})), status::Success);
    QCOMPARE(file.commitBatch(), status::DuplicateKey);
    QCOMPARE(file.batchDuplicate(), 4);
    // C was unique and is gone as well: the batch is stored whole or not at all.
    QCOMPARE(walk(file, 0, "ProductKey"), QStringList());

    // The failed commit ended the first batch, so the same object can begin another without being
    // reopened.
    QCOMPARE(file.beginBatch(), status::Success);
    for (const char *key : {"B", "A", "C"})
        QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", key}})), status::Success);
    QCOMPARE(file.commitBatch(), status::Success);
    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "A"}})), status::DuplicateKey); // the keys are back
    // A second RecordFile reads what reached the file, independent of any state the first one
    // holds.
    RecordFile reopened(layout, path);
    QCOMPARE(walk(reopened, 0, "ProductKey"), QStringList({"A", "B", "C"}));
    // Key 1 gives the records in the order of their inserts, where key 0 sorts them by ProductKey.
    QCOMPARE(walk(reopened, 1, "ProductKey"), QStringList({"B", "A", "C"}));
}

// Runs the slots without a GUI application, so no display is needed. The moc file is included
// below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(RecordFileTest)
#include "test_record_file.moc"
