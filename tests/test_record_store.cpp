// The record manager on both storages, a file on this machine and a table set
// on a PostgreSQL server: key order, duplicates, currency, status codes,
// Percentage and batches. Every case runs once per storage.
#include "KeyCodec.h"
#include "LocalPgServer.h"
#include "RecordFile.h"
#include "ServerRecordFile.h"
#include "Status.h"
#include "TestRecords.h"

#include <QtTest>

#include <sqlite3.h>

using namespace records;
using namespace testrecords;

class RecordStoreTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void createsMissingFileEmpty();
    void statusOnEmptyFile();
    void statusWithoutCurrency();
    void lineWalkStopsAtNextInvoice();
    void keyOrderOfEachType_data();
    void keyOrderOfEachType();
    void equalValuesKeepInsertionOrder();
    void manyEqualValuesWalkInOrder();
    void duplicateKeyChangesNothing();
    void blankInvoiceNumbersComeFirstAndNeverCollide();
    void nextAfterDelete();
    void nextAfterKeyChangingUpdate();
    void updateKeepingKeyKeepsPlace();
    void positionsAreStableAndNeverReused();
    void percentageMatchesPlaceInOrder();
    void percentageFollowsChanges();
    void percentageKeepsUpWithOwnWritesWithoutRescanning();
    void percentageOfFileAnotherProgramWrote();
    void percentageAfterAnotherProgramsWrite_data();
    void percentageAfterAnotherProgramsWrite();
    void percentageOfOlderFileWithoutKeptSamples();
    void percentageNoticesInsertOfProgramKeepingNoSamples();
    void setPercentageAfterDeletesOfProgramKeepingNoSamples();
    void persistsAcrossReopen();
    void recordOfWrongLengthIsRefused_data();
    void recordOfWrongLengthIsRefused();
    void batchStoresAllOrNothing();
    void walkAnswersAsSingleOperations();
    void walkSeesOneStateAndEndsItsRead_data();
    void walkSeesOneStateAndEndsItsRead();
    void writeInsideWalkIsSeenByTheWalk();

private:
    // The record file `name` in this case's data folder: a temporary folder,
    // or the server's database emptied of record files.
    // The server's sessions commit without waiting for the disk: a crash is
    // not under test here, and the cases fill files of a thousand records.
    std::string locationOf(const char *name) const
    {
        const QString server = m_server.uri() + "?options=-c%20synchronous_commit%3Doff";
        return recordFileLocation(m_onServer ? server.toStdString() : m_dir->path().toStdString(), name);
    }
    std::unique_ptr<RecordStore> storeOf(const char *name) const
    {
        return makeRecordStore(layoutOf(name), locationOf(name));
    }
    // How messages name the record file `name`.
    QString shownName(const char *name) const
    {
        return m_onServer ? QString("%1 on the server 127.0.0.1:%2/books").arg(name).arg(m_server.port())
                          : QString::fromStdString(locationOf(name));
    }
    // Sets the stored bytes of the record at `position` as damage or another
    // program would: `sqliteValue` or `serverValue` is the new value's SQL.
    void overwriteData(const char *name, int position, const QString &sqliteValue, const QString &serverValue);
    // Every record's Percentage on `key` is its exact place, and SetPercentage
    // 5000 goes to the middle record; `keysInOrder` holds the key's order.
    void percentagesAreExact(RecordStore &store, const std::vector<std::string> &keysInOrder);
    // How often the file's order was scanned; 0 on the server, which keeps no count.
    static std::uint64_t scansOf(const RecordStore &store)
    {
        const auto *onDisk = dynamic_cast<const RecordFile *>(&store);
        return onDisk ? onDisk->orderScans() : 0;
    }

    // A member of the test object, so one server serves the whole run. Only its content is removed
    // between cases.
    LocalPgServer m_server;
    bool m_onServer = false;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void RecordStoreTest::initTestCase_data()
{
    // Data added in initTestCase_data is global: Qt Test runs each test function once for "file"
    // and once for "server", and multiplies this with the function's own data rows.
    QTest::addColumn<bool>("onServer");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void RecordStoreTest::initTestCase()
{
    QString error;
    // A failure here stops the whole run, the file rows included, because Qt Test runs no cases
    // after a failed initTestCase.
    QVERIFY2(m_server.start(&error), qPrintable(error));
}

void RecordStoreTest::init()
{
    // The global row is fetched again before each case and copied to the member, since locationOf
    // and shownName have to know the storage outside a test function.
    QFETCH_GLOBAL(bool, onServer);
    m_onServer = onServer;
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    if (!m_onServer)
        return;
    // Every case starts from a database without record files.
    QString error;
    // Each record file is a schema on the server, so dropping the schemas does for the server what
    // the new temporary folder does for files.
    QVERIFY2(m_server.dropSchemas(&error), qPrintable(error));
}

void RecordStoreTest::overwriteData(const char *name, int position, const QString &sqliteValue,
                                    const QString &serverValue)
{
    if (m_onServer) {
        QString error;
        QVERIFY2(m_server.runSql(
                     QString("UPDATE \"%1\".records SET data = %2 WHERE pos = %3").arg(name, serverValue).arg(position),
                     &error),
                 qPrintable(error));
        return;
    }
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(locationOf(name).c_str(), &db), SQLITE_OK);
    const QByteArray sql =
        QString("UPDATE records SET data = %1 WHERE pos = %2").arg(sqliteValue).arg(position).toUtf8();
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
}

void RecordStoreTest::createsMissingFileEmpty()
{
    const auto file = storeOf("Product.dat");
    // Opening a file that does not exist creates it and is a success; no insert is needed to bring
    // it into being.
    QCOMPARE(file->open(), status::Success);
    if (!m_onServer)
        QVERIFY(QFile::exists(QString::fromStdString(locationOf("Product.dat"))));
    // Starts at -1 so that a count which answers Success without writing its result does not pass
    // for an empty file.
    std::int64_t count = -1;
    QCOMPARE(file->count(count), status::Success);
    QCOMPARE(count, 0);
}

void RecordStoreTest::statusOnEmptyFile()
{
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    const auto file = storeOf("InvHdr.dat");
    std::string record = makeRecord(layout, {});
    int pct = -1;
    QCOMPARE(file->getFirst(0, record), status::EndOfFile);
    QCOMPARE(file->getLast(4, record), status::EndOfFile);
    QCOMPARE(file->getGreaterOrEqual(2, record, record), status::EndOfFile);
    // On an empty file Next and Previous answer EndOfFile, although there is no current record.
    // With records present, the same calls from a store that has no place answer NoCurrentRecord,
    // as statusWithoutCurrency checks.
    QCOMPARE(file->getNext(0, record), status::EndOfFile);
    QCOMPARE(file->getPrevious(0, record), status::EndOfFile);
    QCOMPARE(file->getDirect(1, record), status::InvalidPosition);
    QCOMPARE(update(*file, record), status::NoCurrentRecord);
    QCOMPARE(remove(*file), status::NoCurrentRecord);
    QCOMPARE(file->percentage(0, pct), status::NoCurrentRecord);
    QCOMPARE(file->setPercentage(0, 5000, record), status::EndOfFile);
    // The header file has keys 0 to 5, so 6 and -1 are the nearest numbers outside. The key number
    // is judged first: on an empty file a valid one would give EndOfFile.
    QCOMPARE(file->getFirst(6, record), status::InvalidKeyNumber);
    QCOMPARE(file->getFirst(-1, record), status::InvalidKeyNumber);
    // One byte short of the layout's record length is enough for a refusal, and nothing becomes
    // current: position 0 means no current record.
    QCOMPARE(file->insert(record.substr(1)), status::DataBufferTooShort);
    QCOMPARE(file->position(), 0u);
}

void RecordStoreTest::statusWithoutCurrency()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    const auto file = storeOf("Product.dat");
    QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", "A"}})), status::Success);
    // Kept from before the removal, because afterwards position() answers 0. It serves below as a
    // position that was once valid.
    const std::uint32_t a = file->position();
    QCOMPARE(remove(*file), status::Success);
    std::string record;
    QCOMPARE(file->position(), 0u);
    QCOMPARE(update(*file, makeRecord(layout, {{"ProductKey", "B"}})), status::NoCurrentRecord);
    QCOMPARE(remove(*file), status::NoCurrentRecord);
    QCOMPARE(file->getDirect(a, record), status::InvalidPosition); // deleted
    QCOMPARE(file->getDirect(0, record), status::InvalidPosition);
    // The largest 32-bit position. It must be answered like any other unused one, without wrapping
    // round to a small or negative number.
    QCOMPARE(file->getDirect(0xFFFFFFFFu, record), status::InvalidPosition);
    // Moving on with no place at all: nothing to move from.
    QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", "C"}})), status::Success);
    // A new store is needed here: the first one has a current record, C, and after a removal a
    // store still remembers its place, which nextAfterDelete relies on.
    const auto fresh = storeOf("Product.dat");
    QCOMPARE(fresh->getNext(0, record), status::NoCurrentRecord);
    QCOMPARE(fresh->getPrevious(0, record), status::NoCurrentRecord);
    // The first store still has C as its current record, whatever the second store did in between,
    // so this removes C and the file ends up empty.
    QCOMPARE(remove(*file), status::Success);
    std::int64_t count = -1;
    QCOMPARE(file->count(count), status::Success);
    QCOMPARE(count, 0);
}

void RecordStoreTest::lineWalkStopsAtNextInvoice()
{
    const RecordLayout &layout = layoutOf("InvLin.dat");
    const auto file = storeOf("InvLin.dat");
    // Lines entered out of order, around neighbouring invoice numbers.
    for (auto [invoice, line] : std::vector<std::pair<const char *, const char *>>{
             {"INV2", "1"}, {"INV1", "3"}, {"INV10", "1"}, {"INV1", "1"}, {"INV0", "7"}, {"INV1", "2"}, {"INV1", "-1"}})
        QCOMPARE(file->insert(makeRecord(layout, {{"InvNo", invoice}, {"ItemLineNum", line}})), status::Success);

    std::string record;
    const std::string from = makeRecord(layout, {{"InvNo", "INV1"}, {"ItemLineNum", "0"}});
    QStringList lines;
    // The usual loop over the lines of one invoice: find the first, then go on until the invoice
    // number changes. The keys run INV0/7, INV1/-1, INV1/1, INV1/2, INV1/3, INV10/1, INV2/1, so it
    // collects 1, 2 and 3 and stops on INV10, which only begins with the same letters.
    for (int s = file->getGreaterOrEqual(0, from, record);
         s == status::Success && field(layout, record, "InvNo") == "INV1"; s = file->getNext(0, record))
        lines << QString::fromStdString(field(layout, record, "ItemLineNum"));
    QCOMPARE(lines, QStringList({"1", "2", "3"}));
    QCOMPARE(field(layout, record, "InvNo"), std::string("INV10")); // the record that ended them
}

void RecordStoreTest::keyOrderOfEachType_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QStringList>("inserted");
    QTest::addColumn<QStringList>("ordered");
    QTest::newRow("strings as unsigned bytes")
        << "Product.dat" << 0 << "ProductKey" << QStringList{"b", QString::fromUtf8("\xC3\xA9"), "B", "a", "A1"}
        << QStringList{"A1", "B", "a", "b", QString::fromUtf8("\xC3\xA9")};
    QTest::newRow("negative company numbers")
        << "Company.dat" << 0 << "CompanyNumber" << QStringList{"5", "-1", "300", "-300", "0", "-32768", "32767"}
        << QStringList{"-32768", "-300", "-1", "0", "5", "300", "32767"};
    QTest::newRow("dates across years") << "InvHdr.dat" << 4 << "InvDate"
                                        << QStringList{"01-01-2000", "12-31-1999", "02-01-2000", "01-31-2000",
                                                       "06-15-1998"}
                                        << QStringList{"06-15-1998", "12-31-1999", "01-01-2000", "01-31-2000",
                                                       "02-01-2000"};
}

void RecordStoreTest::keyOrderOfEachType()
{
    QFETCH(QString, file);
    QFETCH(int, key);
    QFETCH(QString, fieldName);
    QFETCH(QStringList, inserted);
    QFETCH(QStringList, ordered);
    const RecordLayout &layout = *layoutForFile(file.toStdString());
    const auto records = storeOf(file.toUtf8().constData());
    for (const QString &value : inserted)
        QCOMPARE(records->insert(makeRecord(layout, {{fieldName.toStdString(), value.toStdString()}})),
                 status::Success);
    QCOMPARE(walk(*records, key, fieldName.toUtf8().constData()), ordered);
    QStringList reversed(ordered.rbegin(), ordered.rend());
    QCOMPARE(walkBackwards(*records, key, fieldName.toUtf8().constData()), reversed);
}

void RecordStoreTest::equalValuesKeepInsertionOrder()
{
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    const auto file = storeOf("InvHdr.dat");
    // Same ship-to, customer and date for all but one; invoice numbers tell them apart.
    for (const char *number : {"3", "1", "2"})
        QCOMPARE(file->insert(makeRecord(
                     layout,
                     {{"ShipName", "Acme"}, {"CustName", "Acme"}, {"InvDate", "03-04-2026"}, {"InvNumber", number}})),
                 status::Success);
    QCOMPARE(file->insert(makeRecord(layout, {{"ShipName", "Able"}, {"InvNumber", "9"}})), status::Success);
    QCOMPARE(walk(*file, 0, "InvNumber"), QStringList({"9", "3", "1", "2"}));
    QCOMPARE(walk(*file, 1, "InvNumber"), QStringList({"9", "3", "1", "2"}));
    QCOMPARE(walk(*file, 2, "InvNumber"), QStringList({"1", "2", "3", "9"}));
    QCOMPARE(walkBackwards(*file, 4, "InvNumber"), QStringList({"2", "1", "3", "9"}));
}

void RecordStoreTest::manyEqualValuesWalkInOrder()
{
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    const auto file = storeOf("InvHdr.dat");
    QStringList expected;
    // A blank purchase-order number is the common case; a few others mixed in.
    const int total = 1500;
    for (int i = 0; i < total; ++i) {
        const std::string po = i % 100 == 7 ? "PO" + std::to_string(i % 3) : "";
        QCOMPARE(file->insert(makeRecord(layout, {{"PONumber", po}, {"InvNumber", std::to_string(i)}})),
                 status::Success);
    }
    for (const char *po : {"", "PO0", "PO1", "PO2"})
        for (int i = 0; i < total; ++i)
            if ((i % 100 == 7 ? "PO" + std::to_string(i % 3) : std::string()) == po)
                expected << QString::number(i);
    QCOMPARE(walk(*file, 3, "InvNumber"), expected);
}

void RecordStoreTest::duplicateKeyChangesNothing()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    const auto file = storeOf("Product.dat");
    QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", "A"}, {"ProductCost", "1"}})), status::Success);
    QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", "B"}, {"ProductCost", "2"}})), status::Success);
    const std::uint32_t b = file->position();

    // The cost 3 differs from the stored 1, so that a refused insert which overwrote A would show
    // in the walk below.
    QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", "A"}, {"ProductCost", "3"}})), status::DuplicateKey);
    QCOMPARE(file->position(), b); // currency untouched
    // The current record is still B, so this tries to rename B to A. The refusal must leave B's
    // key and its cost of 2 as they were.
    QCOMPARE(update(*file, makeRecord(layout, {{"ProductKey", "A"}, {"ProductCost", "4"}})), status::DuplicateKey);

    std::string record;
    QCOMPARE(file->getDirect(b, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), std::string("B"));
    QCOMPARE(field(layout, record, "ProductCost"), std::string("2"));
    QCOMPARE(walk(*file, 0, "ProductCost"), QStringList({"1", "2"}));
    // Key 1 (description) accepts duplicates.
    QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", "C"}})), status::Success);
}

void RecordStoreTest::blankInvoiceNumbersComeFirstAndNeverCollide()
{
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    const auto file = storeOf("InvHdr.dat");
    QCOMPARE(file->insert(makeRecord(layout, {{"ShipName", "x"}, {"InvNumber", "100"}})), status::Success);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(file->insert(makeRecord(layout, {{"ShipName", "new " + std::to_string(i)}})), status::Success);
    QCOMPARE(file->insert(makeRecord(layout, {{"ShipName", "y"}, {"InvNumber", "100"}})), status::DuplicateKey);
    // Blank numbers lead the number order, in the order they were stored.
    QCOMPARE(walk(*file, 2, "ShipName"), QStringList({"new 0", "new 1", "new 2", "x"}));
    QCOMPARE(walkBackwards(*file, 2, "ShipName"), QStringList({"x", "new 2", "new 1", "new 0"}));

    // Saving a number into a blank header places it; a taken number is refused.
    std::string record;
    QCOMPARE(file->getFirst(0, record), status::Success); // "new 0"
    // "new 0" stays the current record after the refusal, so the same record can be saved again at
    // once with a free number. Leaving the blank group, it then sorts by its number: 101 comes
    // after 100.
    QCOMPARE(update(*file, makeRecord(layout, {{"ShipName", "new 0"}, {"InvNumber", "100"}})), status::DuplicateKey);
    QCOMPARE(update(*file, makeRecord(layout, {{"ShipName", "new 0"}, {"InvNumber", "101"}})), status::Success);
    QCOMPARE(walk(*file, 2, "ShipName"), QStringList({"new 1", "new 2", "x", "new 0"}));
    // Next and Previous move on from a header whose number is blank.
    QCOMPARE(file->getFirst(0, record), status::Success);
    QCOMPARE(file->getNext(0, record), status::Success); // "new 1", blank number
    // The current record was reached through key 0 and the walk goes on through key 2. The place
    // is found from the current record itself, so among equal blank numbers the store must still
    // know which one it stands on.
    QCOMPARE(file->getNext(2, record), status::Success);
    QCOMPARE(field(layout, record, "ShipName"), std::string("new 2"));
    QCOMPARE(file->getPrevious(2, record), status::Success);
    QCOMPARE(field(layout, record, "ShipName"), std::string("new 1"));
    // Going back from the first record answers EndOfFile as well; the same status serves both ends
    // of the order.
    QCOMPARE(file->getPrevious(2, record), status::EndOfFile);
    // A search from a blank number starts at the first blank one.
    QCOMPARE(file->getGreaterOrEqual(2, makeRecord(layout, {}), record), status::Success);
    QCOMPARE(field(layout, record, "ShipName"), std::string("new 1"));
}

void RecordStoreTest::nextAfterDelete()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    const auto file = storeOf("Product.dat");
    for (const char *key : {"A", "B", "C"})
        QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", key}})), status::Success);
    std::string record;
    QCOMPARE(file->getFirst(0, record), status::Success);
    QCOMPARE(file->getNext(0, record), status::Success);
    QCOMPARE(remove(*file), status::Success); // B
    // The removal leaves the store without a current record but with its place between A and C, so
    // Next finds C. A loop can therefore delete and go on without positioning again.
    QCOMPARE(file->getNext(0, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), std::string("C"));
    QCOMPARE(remove(*file), status::Success); // C
    // C was the last record, so the remembered place is the end of the order, and going back from
    // there gives A.
    QCOMPARE(file->getPrevious(0, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), std::string("A"));
    QCOMPARE(remove(*file), status::Success); // A, the last one
    // With the last record gone there is nothing on either side of the place, so both directions
    // answer EndOfFile.
    QCOMPARE(file->getNext(0, record), status::EndOfFile);
    QCOMPARE(file->getPrevious(0, record), status::EndOfFile);
}

void RecordStoreTest::nextAfterKeyChangingUpdate()
{
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    const auto file = storeOf("InvHdr.dat");
    // The purchase-order number repeats the name, so that the records can be told apart in the
    // last walk after one of them has been renamed.
    for (const char *name : {"Baker", "Carter", "Dale", "Carter"})
        QCOMPARE(file->insert(makeRecord(layout, {{"ShipName", name}, {"PONumber", name}})), status::Success);
    std::string record;
    QCOMPARE(file->getFirst(0, record), status::Success); // Baker
    // Baker becomes the last Carter: it joins the end of the Carter group.
    QCOMPARE(update(*file, makeRecord(layout, {{"ShipName", "Carter"}, {"PONumber", "was Baker"}})), status::Success);
    // Next goes on from the record's new place. Going on from the old one would stop at the first
    // Carter. Baker was stored first, so ordering equal names by first insertion alone would put
    // it at the head of the Carters; the change of key must move it to the end.
    QCOMPARE(file->getNext(0, record), status::Success);
    QCOMPARE(field(layout, record, "ShipName"), std::string("Dale"));
    QCOMPARE(walk(*file, 0, "PONumber"), QStringList({"Carter", "Carter", "was Baker", "Dale"}));
}

void RecordStoreTest::updateKeepingKeyKeepsPlace()
{
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    const auto file = storeOf("InvHdr.dat");
    for (const char *po : {"1", "2", "3"})
        QCOMPARE(file->insert(makeRecord(layout, {{"ShipName", "Same"}, {"PONumber", po}})), status::Success);
    std::string record;
    QCOMPARE(file->getFirst(0, record), status::Success);
    // The key value stays "Same", so the record must keep its place at the head of the group.
    // Treating every update as a removal and a new entry would move it behind 2 and 3.
    QCOMPARE(update(*file, makeRecord(layout, {{"ShipName", "Same"}, {"PONumber", "1 changed"}})), status::Success);
    QCOMPARE(walk(*file, 0, "PONumber"), QStringList({"1 changed", "2", "3"}));
}

void RecordStoreTest::positionsAreStableAndNeverReused()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    std::uint32_t a, b, c;
    {
        const auto file = storeOf("Product.dat");
        QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", "A"}})), status::Success);
        a = file->position();
        QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", "B"}})), status::Success);
        b = file->position();
        // Removes B, which has the latest position, and the block then closes the store. The next
        // position has to come from what is stored: one more than the highest position still in
        // use would give B's number to C.
        QCOMPARE(remove(*file), status::Success);
    }
    const auto file = storeOf("Product.dat");
    QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", "C"}})), status::Success);
    c = file->position();
    QVERIFY(a != 0 && c != a && c != b);
    std::string record;
    // A lookup by position makes A the current record, which the update below then renames.
    QCOMPARE(file->getDirect(a, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), std::string("A"));
    QCOMPARE(file->getDirect(b, record), status::InvalidPosition);
    // A key change does not move the record's position.
    QCOMPARE(update(*file, makeRecord(layout, {{"ProductKey", "Z"}})), status::Success);
    QCOMPARE(file->position(), a);
}

void RecordStoreTest::percentageMatchesPlaceInOrder()
{
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    const auto file = storeOf("InvHdr.dat");
    const int total = 1201; // several sample buckets and a partial one
    for (int i = 0; i < total; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "N%05d", (i * 7919) % total); // inserted out of order
        QCOMPARE(file->insert(makeRecord(layout, {{"ShipName", name}, {"CustName", i % 2 ? "odd" : "even"}})),
                 status::Success);
    }
    std::string record;
    int rank = 0, pct = -1;
    for (int s = file->getFirst(0, record); s == status::Success; s = file->getNext(0, record), ++rank) {
        QCOMPARE(file->percentage(0, pct), status::Success);
        QCOMPARE(pct, int((rank * 10000LL + (total - 1) / 2) / (total - 1)));
    }
    QCOMPARE(rank, total);
    // Writing a place moves there; reading it back gives the same place.
    for (int value : {0, 1, 2500, 5000, 9999, 10000}) {
        QCOMPARE(file->setPercentage(0, value, record), status::Success);
        const int expectedRank = int((value * (total - 1LL) + 5000) / 10000);
        char name[16];
        std::snprintf(name, sizeof name, "N%05d", expectedRank);
        QCOMPARE(field(layout, record, "ShipName"), std::string(name));
    }
    // On a key of many equal values as well.
    QCOMPARE(file->setPercentage(1, 10000, record), status::Success);
    QCOMPARE(file->percentage(1, pct), status::Success);
    QCOMPARE(pct, 10000);
    QCOMPARE(file->getNext(1, record), status::EndOfFile);
}

void RecordStoreTest::percentageFollowsChanges()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    const auto file = storeOf("Product.dat");
    for (const char *key : {"B", "C", "D"})
        QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", key}})), status::Success);
    int pct = -1;
    // The latest insert is the current record, so no get is needed before asking. D is the last of
    // three, then A becomes the first of four.
    QCOMPARE(file->percentage(0, pct), status::Success);
    QCOMPARE(pct, 10000); // D
    QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", "A"}})), status::Success);
    QCOMPARE(file->percentage(0, pct), status::Success);
    QCOMPARE(pct, 0);
    // Another program's change is seen as well.
    {
        // The character "0" sorts before "A". The first store must notice this insert by itself:
        // its current record A moves from place 0 to place 1 of 0 to 4, which is 10000 / 4 = 2500.
        const auto other = storeOf("Product.dat");
        QCOMPARE(other->insert(makeRecord(layout, {{"ProductKey", "0"}})), status::Success);
    }
    QCOMPARE(file->percentage(0, pct), status::Success);
    QCOMPARE(pct, 2500); // A is now second of five
}

void RecordStoreTest::percentageKeepsUpWithOwnWritesWithoutRescanning()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    const auto file = storeOf("Product.dat");
    auto name = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "P%05d", i);
        return std::string(text);
    };
    QCOMPARE(file->beginBatch(), status::Success);
    for (int i = 0; i < 3000; i += 2) // even numbers; the odd ones come later, between them
        QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", name(i)}})), status::Success);
    QCOMPARE(file->commitBatch(), status::Success);
    int pct = -1;
    QCOMPARE(file->percentage(0, pct), status::Success);
    // The file counts its scans of the order. On the server a scan is one
    // request more: each GetGreaterOrEqual and Percentage below is one
    // request, as long as the order is not read again.
    auto *onDisk = dynamic_cast<RecordFile *>(file.get());
    auto *onServer = dynamic_cast<ServerRecordFile *>(file.get());
    if (onDisk)
        QCOMPARE(onDisk->orderScans(), 1u);

    // Inserts all over the order, deletes and key-changing updates.
    std::map<std::string, bool> keys;
    for (int i = 0; i < 3000; i += 2)
        keys[name(i)] = true;
    for (int i = 1; i < 3000; i += 14) {
        QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", name(i)}})), status::Success);
        keys[name(i)] = true;
    }
    std::string record;
    for (int i = 0; i < 3000; i += 26) {
        QCOMPARE(file->getGreaterOrEqual(0, makeRecord(layout, {{"ProductKey", name(i)}}), record), status::Success);
        QCOMPARE(remove(*file), status::Success);
        keys.erase(name(i));
    }
    for (int i = 4; i < 3000; i += 50) {
        QCOMPARE(file->getGreaterOrEqual(0, makeRecord(layout, {{"ProductKey", name(i)}}), record), status::Success);
        keys.erase(field(layout, record, "ProductKey"));
        const std::string moved = "Z" + name(i);
        QCOMPARE(update(*file, makeRecord(layout, {{"ProductKey", moved}})), status::Success);
        keys[moved] = true;
    }

    // Every place is exact, and the order was not scanned again.
    const auto total = std::int64_t(keys.size());
    std::int64_t rank = 0;
    const std::uint64_t requestsBefore = onServer ? onServer->roundTrips() : 0;
    for (const auto &[key, present] : keys) {
        QCOMPARE(file->getGreaterOrEqual(0, makeRecord(layout, {{"ProductKey", key}}), record), status::Success);
        QCOMPARE(file->percentage(0, pct), status::Success);
        QCOMPARE(pct, int((rank * 10000 + (total - 1) / 2) / (total - 1)));
        ++rank;
    }
    if (onServer)
        QCOMPARE(onServer->roundTrips() - requestsBefore, 2 * std::uint64_t(total));
    QCOMPARE(file->setPercentage(0, 10000, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), keys.rbegin()->first);
    QCOMPARE(file->setPercentage(0, 5000, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), std::next(keys.begin(), (5000 * (total - 1) + 5000) / 10000)->first);
    if (onDisk)
        QCOMPARE(onDisk->orderScans(), 1u);
}

namespace {
std::string productName(int i)
{
    char text[16];
    std::snprintf(text, sizeof text, "P%05d", i);
    return text;
}

// Products P00000, P00002, ... P01198 (several sample buckets and a partial
// one), then a SetPercentage, which counts their order (a file keeps the
// samples). Their keys in order, or none when a step failed.
std::vector<std::string> insertEvenProductsAndCount(RecordStore &store)
{
    std::vector<std::string> keys;
    for (int i = 0; i < 1200; i += 2) {
        keys.push_back(productName(i));
        if (store.insert(makeRecord(layoutOf("Product.dat"), {{"ProductKey", keys.back()}})) != status::Success)
            return {};
    }
    std::string record;
    return store.setPercentage(0, 0, record) == status::Success ? keys : std::vector<std::string>{};
}
} // namespace

void RecordStoreTest::percentagesAreExact(RecordStore &store, const std::vector<std::string> &keysInOrder)
{
    const RecordLayout &layout = layoutOf("Product.dat");
    const auto total = std::int64_t(keysInOrder.size());
    std::string record;
    std::int64_t rank = 0;
    int pct = -1;
    for (int s = store.getFirst(0, record); s == status::Success; s = store.getNext(0, record), ++rank) {
        QCOMPARE(field(layout, record, "ProductKey"), keysInOrder[size_t(rank)]);
        QCOMPARE(store.percentage(0, pct), status::Success);
        QCOMPARE(pct, int((rank * 10000 + (total - 1) / 2) / (total - 1)));
    }
    QCOMPARE(rank, total);
    QCOMPARE(store.setPercentage(0, 5000, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), keysInOrder[size_t((5000 * (total - 1) + 5000) / 10000)]);
}

// The program that wrote the file counted its order once; the next program
// to open the file reads those samples instead of scanning the key.
void RecordStoreTest::percentageOfFileAnotherProgramWrote()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    std::vector<std::string> keys;
    {
        const auto writer = storeOf("Product.dat");
        keys = insertEvenProductsAndCount(*writer);
        QVERIFY(!keys.empty());
        std::string record;
        // Its writes after the count are counted in as they go.
        QCOMPARE(writer->insert(makeRecord(layout, {{"ProductKey", productName(601)}})), status::Success);
        QCOMPARE(writer->getGreaterOrEqual(0, makeRecord(layout, {{"ProductKey", productName(100)}}), record),
                 status::Success);
        QCOMPARE(remove(*writer), status::Success);
    }
    keys.erase(std::find(keys.begin(), keys.end(), productName(100)));
    keys.insert(std::upper_bound(keys.begin(), keys.end(), productName(601)), productName(601));

    const auto reader = storeOf("Product.dat");
    percentagesAreExact(*reader, keys);
    QCOMPARE(scansOf(*reader), 0u);
}

void RecordStoreTest::percentageAfterAnotherProgramsWrite_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("inserts before and after") << "insert";
    QTest::newRow("deletes") << "delete";
    QTest::newRow("updates moving a record to the end") << "update";
}

// A program counting places sees another program's writes at its next
// Percentage, without scanning the key again.
void RecordStoreTest::percentageAfterAnotherProgramsWrite()
{
    QFETCH(QString, write);
    const RecordLayout &layout = layoutOf("Product.dat");
    const auto file = storeOf("Product.dat");
    std::vector<std::string> keys = insertEvenProductsAndCount(*file);
    QVERIFY(!keys.empty());
    std::string record;
    const std::uint64_t scans = scansOf(*file);

    const auto other = storeOf("Product.dat");
    for (int i = 1; i < 1200; i += 98) {
        const std::string key = productName(i);
        if (write == "insert") {
            QCOMPARE(other->insert(makeRecord(layout, {{"ProductKey", key}})), status::Success);
            keys.push_back(key);
            continue;
        }
        QCOMPARE(other->getGreaterOrEqual(0, makeRecord(layout, {{"ProductKey", key}}), record), status::Success);
        keys.erase(std::find(keys.begin(), keys.end(), field(layout, record, "ProductKey")));
        if (write == "delete") {
            QCOMPARE(remove(*other), status::Success);
        } else {
            QCOMPARE(update(*other, makeRecord(layout, {{"ProductKey", "Z" + key}})), status::Success);
            keys.push_back("Z" + key);
        }
    }
    std::sort(keys.begin(), keys.end());
    percentagesAreExact(*file, keys);
    QCOMPARE(scansOf(*file), scans);
}

// A file an older program made holds no samples: it opens and answers as
// before, scans its order once and keeps the samples for the next program.
void RecordStoreTest::percentageOfOlderFileWithoutKeptSamples()
{
    if (m_onServer)
        QSKIP("a file on the server keeps no samples of its order");
    const std::string path = locationOf("InvHdr.dat");
    QVERIFY(QFile::copy(QStringLiteral(TEST_FIXTURES_DIR "/InvHdr.dat"), QString::fromStdString(path)));
    QVERIFY(QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner));
    std::string first, last, record;
    int pct = -1;
    {
        const auto file = storeOf("InvHdr.dat");
        QCOMPARE(file->getFirst(0, first), status::Success);
        QCOMPARE(file->getLast(0, last), status::Success);
        QCOMPARE(file->percentage(0, pct), status::Success);
        QCOMPARE(pct, 10000);
        QCOMPARE(file->setPercentage(0, 0, record), status::Success);
        QCOMPARE(record, first);
        QCOMPARE(scansOf(*file), 1u);
    }
    const auto next = storeOf("InvHdr.dat");
    QCOMPARE(next->setPercentage(0, 10000, record), status::Success);
    QCOMPARE(record, last);
    QCOMPARE(next->percentage(0, pct), status::Success);
    QCOMPARE(pct, 10000);
    QCOMPARE(scansOf(*next), 0u);
    // Its records are as they were.
    QCOMPARE(next->getFirst(0, record), status::Success);
    QCOMPARE(record, first);
    std::int64_t count = 0;
    QCOMPARE(next->count(count), status::Success);
    QCOMPARE(count, 2);
}

// A program that keeps no samples (an older one) moves the file's last
// position and not the samples' stamp: the next Percentage counts again.
void RecordStoreTest::percentageNoticesInsertOfProgramKeepingNoSamples()
{
    if (m_onServer)
        QSKIP("every program writing to the server counts its order alike");
    const RecordLayout &layout = layoutOf("Product.dat");
    std::vector<std::string> keys;
    {
        const auto file = storeOf("Product.dat");
        keys = insertEvenProductsAndCount(*file);
        QVERIFY(!keys.empty());
    }
    // The rows the record store writes, by a plain connection.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(locationOf("Product.dat").c_str(), &db), SQLITE_OK);
    sqlite3_stmt *insert = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "INSERT INTO records(pos, data, k0, u0, k1) VALUES(?1, ?2, ?3, ?4, ?5)", -1,
                                &insert, nullptr),
             SQLITE_OK);
    for (int i = 0; i < 300; ++i) {
        const std::string key = "A" + productName(i);
        const std::string data = makeRecord(layout, {{"ProductKey", key}});
        const std::uint32_t position = 1201 + std::uint32_t(i);
        const std::string k0 = withSequence(encodeKeyValue(layout.keys[0], data.data()), position);
        const std::string u0 = encodeKeyValue(layout.keys[0], data.data());
        const std::string k1 = withSequence(encodeKeyValue(layout.keys[1], data.data()), position);
        sqlite3_bind_int64(insert, 1, position);
        int parameter = 2;
        for (const std::string *blob : {&data, &k0, &u0, &k1}) {
            sqlite3_bind_blob(insert, parameter++, blob->data(), int(blob->size()), SQLITE_TRANSIENT);
        }
        QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
        keys.push_back(key);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    std::sort(keys.begin(), keys.end());

    const auto reader = storeOf("Product.dat");
    percentagesAreExact(*reader, keys);
    QCOMPARE(scansOf(*reader), 1u);
}

// Deletes of a program that keeps no samples leave the stamp as it was; the
// samples then count records that are gone. SetPercentage still lands on a
// record, the last one at the end.
void RecordStoreTest::setPercentageAfterDeletesOfProgramKeepingNoSamples()
{
    if (m_onServer)
        QSKIP("every program writing to the server counts its order alike");
    const RecordLayout &layout = layoutOf("Product.dat");
    const auto file = storeOf("Product.dat");
    QVERIFY(!insertEvenProductsAndCount(*file).empty());
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(locationOf("Product.dat").c_str(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, "DELETE FROM records WHERE pos > 400", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);

    const auto reader = storeOf("Product.dat");
    std::string record;
    QCOMPARE(reader->setPercentage(0, 10000, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), productName(798));
    QCOMPARE(file->setPercentage(0, 10000, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), productName(798));
}

void RecordStoreTest::persistsAcrossReopen()
{
    const RecordLayout &layout = layoutOf("InvLin.dat");
    const std::string written = makeRecord(
        layout,
        {{"InvNo", "77"}, {"ItemLineNum", "2"}, {"ItemDesc", "Bolt"}, {"ItemQty", "1.5"}, {"ItemPrice", "0.1"}});
    std::uint32_t position;
    {
        const auto file = storeOf("InvLin.dat");
        QCOMPARE(file->insert(written), status::Success);
        position = file->position();
    }
    const auto file = storeOf("InvLin.dat");
    std::string record;
    QCOMPARE(file->getDirect(position, record), status::Success);
    QCOMPARE(record, written);
}

void RecordStoreTest::recordOfWrongLengthIsRefused_data()
{
    QTest::addColumn<QString>("sqliteDamage");
    QTest::addColumn<QString>("serverDamage");
    QTest::addColumn<QString>("length");
    QTest::newRow("cut short") << "substr(data, 1, 100)"
                               << "substring(data FROM 1 FOR 100)"
                               << "100 bytes";
    QTest::newRow("grown") << "data || x'00'"
                           << "data || '\\x00'::bytea"
                           << "210 bytes";
    QTest::newRow("emptied") << "x''"
                             << "''::bytea"
                             << "0 bytes";
}

// Damage, or another program's write, leaves one record of another length:
// every read finds it, answers 3 with the file and position, and leaves the
// current record and the buffer as they were.
void RecordStoreTest::recordOfWrongLengthIsRefused()
{
    QFETCH(QString, sqliteDamage);
    QFETCH(QString, serverDamage);
    QFETCH(QString, length);
    const RecordLayout &layout = layoutOf("Product.dat");
    const auto file = storeOf("Product.dat");
    for (const char *key : {"A", "B", "C"})
        QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", key}, {"ProductCost", "2.5"}})), status::Success);
    overwriteData("Product.dat", 2, sqliteDamage, serverDamage);
    if (QTest::currentTestFailed())
        return;

    std::string record;
    QCOMPARE(file->getFirst(0, record), status::Success);
    const std::string a = record;
    QCOMPARE(file->getNext(0, record), status::FileNotOpen);
    const QString reason = QString::fromStdString(file->openError());
    QVERIFY2(reason.contains(shownName("Product.dat")) && reason.contains("position 2") && reason.contains(length),
             qPrintable(reason));
    QCOMPARE(record, a);
    QCOMPARE(file->position(), 1u);
    QCOMPARE(file->getDirect(2, record), status::FileNotOpen);
    QCOMPARE(file->getLast(1, record), status::Success); // the file stays open for the good records
    QCOMPARE(field(layout, record, "ProductKey"), std::string("C"));
    QCOMPARE(file->getDirect(1, record), status::Success);
    QCOMPARE(update(*file, makeRecord(layout, {{"ProductKey", "A2"}})), status::Success);
    std::int64_t damaged = -1;
    QCOMPARE(file->countDamaged(damaged), status::Success);
    QCOMPARE(damaged, 1);
}

void RecordStoreTest::batchStoresAllOrNothing()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    const auto file = storeOf("Product.dat");
    // Stored before the batch so that the file is not empty. In a local file that starts out
    // empty, a duplicate would show only at the commit; here the insert of the second A has to
    // answer at once.
    QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", "A"}})), status::Success);

    QCOMPARE(file->beginBatch(), status::Success);
    QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", "B"}})), status::Success);
    QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", "A"}})), status::DuplicateKey);
    // The file's batch carries on past a refused insert; on the server the
    // refusal ends the batch's transaction, and the caller rolls back.
    if (!m_onServer)
        QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", "C"}})), status::Success);
    {
        const auto other = storeOf("Product.dat"); // sees nothing of a batch under way
        QCOMPARE(walk(*other, 0, "ProductKey"), QStringList({"A"}));
    }
    // Takes back B, and on the local file C too, although those inserts had answered Success.
    file->rollbackBatch();
    QCOMPARE(walk(*file, 0, "ProductKey"), QStringList({"A"}));

    QCOMPARE(file->beginBatch(), status::Success);
    for (const char *key : {"D", "B", "C"})
        QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", key}})), status::Success);
    // Refusing the removal does not end the batch: the commit below still succeeds and stores all
    // three records.
    QCOMPARE(remove(*file), status::InvalidOperation); // a batch only inserts
    QCOMPARE(file->commitBatch(), status::Success);
    // Read through a new store, so the walk shows what the commit left in the storage and nothing
    // the first store may remember.
    const auto reopened = storeOf("Product.dat");
    QCOMPARE(walk(*reopened, 0, "ProductKey"), QStringList({"A", "B", "C", "D"}));
}

// A walk (one read, cursors stepping along the keys, pages on a server)
// answers every positioning as single operations on another connection do,
// whichever way it turns, and across a write of its own.
void RecordStoreTest::walkAnswersAsSingleOperations()
{
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    const auto walker = storeOf("InvHdr.dat");
    const auto single = storeOf("InvHdr.dat");
    // Repeating customers and dates, so that keys 1 and 4 hold equal values.
    for (int i = 0; i < 60; ++i)
        QCOMPARE(walker->insert(makeRecord(layout,
                                           {{"CustName", "C" + std::to_string(i % 7)},
                                            {"InvDate", "03-0" + std::to_string(1 + i % 5) + "-2026"},
                                            {"InvNumber", std::to_string(1000 + (i * 37) % 60)}})),
                 status::Success);
    const std::string from = makeRecord(layout, {{"InvNumber", "1020"}, {"CustName", "C3"}});
    enum Step { First, Last, Next, Previous, GreaterOrEqual, KeyChangingUpdate };
    // Long runs each way (longer than a server's first pages), turns, and changes of key.
    std::vector<std::pair<Step, int>> steps{{GreaterOrEqual, 2}, {Next, 2}, {Next, 2}, {Previous, 2}, {Next, 2}};
    for (int i = 0; i < 20; ++i)
        steps.push_back({Next, 2});
    for (int i = 0; i < 12; ++i)
        steps.push_back({Previous, 2});
    steps.insert(steps.end(), {{Next, 1}, {Next, 1}, {Previous, 4}, {Next, 2}, {GreaterOrEqual, 1}, {Next, 1}});
    steps.insert(steps.end(), {{KeyChangingUpdate, 2}, {Next, 2}, {Previous, 2}, {Previous, 2}, {Last, 4}});
    for (int i = 0; i < 70; ++i)
        steps.push_back({Previous, 4}); // past the first record: the end of the order, both ways
    steps.insert(steps.end(), {{First, 0}, {Next, 0}, {Previous, 0}, {Previous, 0}});

    const ReadWalk reading(*walker);
    std::string a, b;
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto [step, key] = steps[i];
        int sa = 0, sb = 0;
        switch (step) {
        case First:
            sa = walker->getFirst(key, a), sb = single->getFirst(key, b);
            break;
        case Last:
            sa = walker->getLast(key, a), sb = single->getLast(key, b);
            break;
        case Next:
            sa = walker->getNext(key, a), sb = single->getNext(key, b);
            break;
        case Previous:
            sa = walker->getPrevious(key, a), sb = single->getPrevious(key, b);
            break;
        case GreaterOrEqual:
            sa = walker->getGreaterOrEqual(key, from, a), sb = single->getGreaterOrEqual(key, from, b);
            break;
        case KeyChangingUpdate: {
            // The walk's own write moves the current record to the end of its
            // customers: the other connection then stands on it too.
            std::string changed = a;
            QVERIFY(!writeField(layout.fields[size_t(layout.fieldIndex("CustName"))], changed.data(), "ZZ"));
            sa = walker->update(changed);
            a = changed;
            sb = single->getDirect(walker->position(), b);
            break;
        }
        }
        QVERIFY2(sa == sb, qPrintable(QString("step %1: %2 in the walk, %3 alone").arg(i).arg(sa).arg(sb)));
        QVERIFY2(a == b, qPrintable(QString("step %1: another record in the walk").arg(i)));
        QCOMPARE(walker->position(), single->position());
    }
}

void RecordStoreTest::walkSeesOneStateAndEndsItsRead_data()
{
    QTest::addColumn<bool>("byException");
    QTest::newRow("walk ended") << false;
    QTest::newRow("walk ended by an exception") << true;
}

// Another program's write during a walk is not seen by the walk, is never
// held up by it, and is seen by the first operation after it: a read left
// open (or a page kept) would answer from the old state.
void RecordStoreTest::walkSeesOneStateAndEndsItsRead()
{
    QFETCH(bool, byException);
    const RecordLayout &layout = layoutOf("Product.dat");
    const auto walker = storeOf("Product.dat");
    const auto other = storeOf("Product.dat");
    for (const char *key : {"A", "C", "E"})
        QCOMPARE(walker->insert(makeRecord(layout, {{"ProductKey", key}})), status::Success);
    std::string record;
    QCOMPARE(other->getFirst(0, record), status::Success); // the other program has the file open
    try {
        const ReadWalk reading(*walker);
        QCOMPARE(walker->getFirst(0, record), status::Success);
        QCOMPARE(walker->getNext(0, record), status::Success);
        QCOMPARE(field(layout, record, "ProductKey"), std::string("C"));
        QCOMPARE(other->insert(makeRecord(layout, {{"ProductKey", "D"}})), status::Success);
        QCOMPARE(walker->getNext(0, record), status::Success);
        QCOMPARE(field(layout, record, "ProductKey"), std::string("E")); // the state the walk began with
        QCOMPARE(walker->getPrevious(0, record), status::Success);
        QCOMPARE(field(layout, record, "ProductKey"), std::string("C"));
        if (byException)
            throw std::runtime_error("the walk's caller gave up");
    } catch (const std::runtime_error &) {
    }
    QCOMPARE(walker->getNext(0, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), std::string("D"));
    // And a later write of the other program is seen at once, too.
    QCOMPARE(other->insert(makeRecord(layout, {{"ProductKey", "DD"}})), status::Success);
    QCOMPARE(walker->getNext(0, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), std::string("DD"));
}

// A write inside a walk needs no read ended by hand, and the walk reads on
// from a state that holds it.
void RecordStoreTest::writeInsideWalkIsSeenByTheWalk()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    const auto file = storeOf("Product.dat");
    for (const char *key : {"A", "C", "E"})
        QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", key}})), status::Success);
    const ReadWalk reading(*file);
    std::string record;
    QCOMPARE(file->getFirst(0, record), status::Success);
    QCOMPARE(file->getNext(0, record), status::Success);
    QCOMPARE(file->insert(makeRecord(layout, {{"ProductKey", "B"}})), status::Success);
    QCOMPARE(file->getNext(0, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), std::string("C"));
    QCOMPARE(remove(*file), status::Success);
    QCOMPARE(file->getNext(0, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), std::string("E"));
    QCOMPARE(walk(*file, 0, "ProductKey"), QStringList({"A", "B", "E"}));
}

// No widgets are used here, so a QCoreApplication is enough and the cases run without a display.
QTEST_GUILESS_MAIN(RecordStoreTest)
#include "test_record_store.moc"
