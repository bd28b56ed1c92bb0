// The record manager: key order, duplicates, currency, status codes,
// Percentage and refusal of files it cannot trust.
#include "FieldCodec.h"
#include "RecordFile.h"
#include "Status.h"

#include <QtTest>

#include <sqlite3.h>

#include <map>

using namespace records;

namespace {

const RecordLayout &layoutOf(const char *name) { return *layoutForFile(name); }

// A record of `layout` with the named fields set; the rest cleared.
std::string makeRecord(const RecordLayout &layout, const std::map<std::string, std::string> &values)
{
    std::string record(size_t(layout.recordLength), ' ');
    for (const FieldDef &f : layout.fields)
        clearField(f, record.data());
    for (const auto &[name, text] : values) {
        const int index = layout.fieldIndex(name);
        Q_ASSERT(index >= 0);
        const auto problem = writeField(layout.fields[size_t(index)], record.data(), text);
        Q_ASSERT(!problem);
    }
    return record;
}

// Update and Delete as a test writes them; what another user's change put
// into the record is not looked at.
int update(RecordStore &file, std::string record) { return file.update(record); }
int remove(RecordStore &file)
{
    std::string reread;
    return file.remove(reread);
}

std::string field(const RecordLayout &layout, const std::string &record, const char *name)
{
    return readField(layout.fields[size_t(layout.fieldIndex(name))], record.data());
}

// The values of `name` in key order, walking with GetNext from GetFirst.
QStringList walk(RecordFile &file, int key, const char *name)
{
    QStringList values;
    std::string record;
    for (int s = file.getFirst(key, record); s == status::Success; s = file.getNext(key, record))
        values << QString::fromStdString(field(file.layout(), record, name));
    return values;
}

QStringList walkBackwards(RecordFile &file, int key, const char *name)
{
    QStringList values;
    std::string record;
    for (int s = file.getLast(key, record); s == status::Success; s = file.getPrevious(key, record))
        values << QString::fromStdString(field(file.layout(), record, name));
    return values;
}

} // namespace

class RecordFileTest : public QObject {
    Q_OBJECT
private slots:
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
    void persistsAcrossReopen();
    void refusesFilesItCannotTrust_data();
    void refusesFilesItCannotTrust();
    void damageFoundLaterClosesTheFile();
    void recordOfWrongLengthIsRefused_data();
    void recordOfWrongLengthIsRefused();
    void passingFailureKeepsTheFileOpen();
    void batchStoresAllOrNothing();
    void batchIntoEmptyFileFindsDuplicatesAtItsEnd();

private:
    QString pathOf(const char *name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void RecordFileTest::init() { m_dir = std::make_unique<QTemporaryDir>(); }

void RecordFileTest::createsMissingFileEmpty()
{
    RecordFile file(layoutOf("Product.dat"), pathOf("Product.dat").toStdString());
    QCOMPARE(file.open(), status::Success);
    QVERIFY(QFile::exists(pathOf("Product.dat")));
    std::int64_t count = -1;
    QCOMPARE(file.count(count), status::Success);
    QCOMPARE(count, 0);
}

void RecordFileTest::statusOnEmptyFile()
{
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    RecordFile file(layout, pathOf("InvHdr.dat").toStdString());
    std::string record = makeRecord(layout, {});
    int pct = -1;
    QCOMPARE(file.getFirst(0, record), status::EndOfFile);
    QCOMPARE(file.getLast(4, record), status::EndOfFile);
    QCOMPARE(file.getGreaterOrEqual(2, record, record), status::EndOfFile);
    QCOMPARE(file.getNext(0, record), status::EndOfFile);
    QCOMPARE(file.getPrevious(0, record), status::EndOfFile);
    QCOMPARE(file.getDirect(1, record), status::InvalidPosition);
    QCOMPARE(update(file, record), status::NoCurrentRecord);
    QCOMPARE(remove(file), status::NoCurrentRecord);
    QCOMPARE(file.percentage(0, pct), status::NoCurrentRecord);
    QCOMPARE(file.setPercentage(0, 5000, record), status::EndOfFile);
    QCOMPARE(file.getFirst(6, record), status::InvalidKeyNumber);
    QCOMPARE(file.getFirst(-1, record), status::InvalidKeyNumber);
    QCOMPARE(file.insert(record.substr(1)), status::DataBufferTooShort);
    QCOMPARE(file.position(), 0u);
}

void RecordFileTest::statusWithoutCurrency()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    RecordFile file(layout, pathOf("Product.dat").toStdString());
    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "A"}})), status::Success);
    const std::uint32_t a = file.position();
    QCOMPARE(remove(file), status::Success);
    std::string record;
    QCOMPARE(file.position(), 0u);
    QCOMPARE(update(file, makeRecord(layout, {{"ProductKey", "B"}})), status::NoCurrentRecord);
    QCOMPARE(remove(file), status::NoCurrentRecord);
    QCOMPARE(file.getDirect(a, record), status::InvalidPosition); // deleted
    QCOMPARE(file.getDirect(0, record), status::InvalidPosition);
    QCOMPARE(file.getDirect(0xFFFFFFFFu, record), status::InvalidPosition);
    // Moving on with no place at all: nothing to move from.
    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "C"}})), status::Success);
    RecordFile fresh(layout, pathOf("Product.dat").toStdString());
    QCOMPARE(fresh.getNext(0, record), status::NoCurrentRecord);
    QCOMPARE(fresh.getPrevious(0, record), status::NoCurrentRecord);
    QCOMPARE(remove(file), status::Success);
    std::int64_t count = -1;
    QCOMPARE(file.count(count), status::Success);
    QCOMPARE(count, 0);
}

void RecordFileTest::lineWalkStopsAtNextInvoice()
{
    const RecordLayout &layout = layoutOf("InvLin.dat");
    RecordFile file(layout, pathOf("InvLin.dat").toStdString());
    // Lines entered out of order, around neighbouring invoice numbers.
    for (auto [invoice, line] : std::vector<std::pair<const char *, const char *>>{
             {"INV2", "1"}, {"INV1", "3"}, {"INV10", "1"}, {"INV1", "1"}, {"INV0", "7"}, {"INV1", "2"}, {"INV1", "-1"}})
        QCOMPARE(file.insert(makeRecord(layout, {{"InvNo", invoice}, {"ItemLineNum", line}})), status::Success);

    std::string record;
    const std::string from = makeRecord(layout, {{"InvNo", "INV1"}, {"ItemLineNum", "0"}});
    QStringList lines;
    for (int s = file.getGreaterOrEqual(0, from, record);
         s == status::Success && field(layout, record, "InvNo") == "INV1"; s = file.getNext(0, record))
        lines << QString::fromStdString(field(layout, record, "ItemLineNum"));
    QCOMPARE(lines, QStringList({"1", "2", "3"}));
    QCOMPARE(field(layout, record, "InvNo"), std::string("INV10")); // the record that ended them
}

void RecordFileTest::keyOrderOfEachType_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QStringList>("inserted");
    QTest::addColumn<QStringList>("ordered");
    QTest::newRow("strings as unsigned bytes") << "Product.dat" << 0 << "ProductKey"
        << QStringList{"b", QString::fromUtf8("\xC3\xA9"), "B", "a", "A1"}
        << QStringList{"A1", "B", "a", "b", QString::fromUtf8("\xC3\xA9")};
    QTest::newRow("negative company numbers") << "Company.dat" << 0 << "CompanyNumber"
        << QStringList{"5", "-1", "300", "-300", "0", "-32768", "32767"}
        << QStringList{"-32768", "-300", "-1", "0", "5", "300", "32767"};
    QTest::newRow("dates across years") << "InvHdr.dat" << 4 << "InvDate"
        << QStringList{"01-01-2000", "12-31-1999", "02-01-2000", "01-31-2000", "06-15-1998"}
        << QStringList{"06-15-1998", "12-31-1999", "01-01-2000", "01-31-2000", "02-01-2000"};
}

void RecordFileTest::keyOrderOfEachType()
{
    QFETCH(QString, file);
    QFETCH(int, key);
    QFETCH(QString, fieldName);
    QFETCH(QStringList, inserted);
    QFETCH(QStringList, ordered);
    const RecordLayout &layout = *layoutForFile(file.toStdString());
    RecordFile records(layout, pathOf(file.toUtf8().constData()).toStdString());
    for (const QString &value : inserted)
        QCOMPARE(records.insert(makeRecord(layout, {{fieldName.toStdString(), value.toStdString()}})), status::Success);
    QCOMPARE(walk(records, key, fieldName.toUtf8().constData()), ordered);
    QStringList reversed(ordered.rbegin(), ordered.rend());
    QCOMPARE(walkBackwards(records, key, fieldName.toUtf8().constData()), reversed);
}

void RecordFileTest::equalValuesKeepInsertionOrder()
{
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    RecordFile file(layout, pathOf("InvHdr.dat").toStdString());
    // Same ship-to, customer and date for all but one; invoice numbers tell them apart.
    for (const char *number : {"3", "1", "2"})
        QCOMPARE(file.insert(makeRecord(layout, {{"ShipName", "Acme"}, {"CustName", "Acme"},
                                                 {"InvDate", "03-04-2026"}, {"InvNumber", number}})),
                 status::Success);
    QCOMPARE(file.insert(makeRecord(layout, {{"ShipName", "Able"}, {"InvNumber", "9"}})), status::Success);
    QCOMPARE(walk(file, 0, "InvNumber"), QStringList({"9", "3", "1", "2"}));
    QCOMPARE(walk(file, 1, "InvNumber"), QStringList({"9", "3", "1", "2"}));
    QCOMPARE(walk(file, 2, "InvNumber"), QStringList({"1", "2", "3", "9"}));
    QCOMPARE(walkBackwards(file, 4, "InvNumber"), QStringList({"2", "1", "3", "9"}));
}

void RecordFileTest::manyEqualValuesWalkInOrder()
{
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    RecordFile file(layout, pathOf("InvHdr.dat").toStdString());
    QStringList expected;
    // A blank purchase-order number is the common case; a few others mixed in.
    const int total = 1500;
    for (int i = 0; i < total; ++i) {
        const std::string po = i % 100 == 7 ? "PO" + std::to_string(i % 3) : "";
        QCOMPARE(file.insert(makeRecord(layout, {{"PONumber", po}, {"InvNumber", std::to_string(i)}})), status::Success);
    }
    for (const char *po : {"", "PO0", "PO1", "PO2"})
        for (int i = 0; i < total; ++i)
            if ((i % 100 == 7 ? "PO" + std::to_string(i % 3) : std::string()) == po)
                expected << QString::number(i);
    QCOMPARE(walk(file, 3, "InvNumber"), expected);
}

void RecordFileTest::duplicateKeyChangesNothing()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    RecordFile file(layout, pathOf("Product.dat").toStdString());
    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "A"}, {"ProductCost", "1"}})), status::Success);
    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "B"}, {"ProductCost", "2"}})), status::Success);
    const std::uint32_t b = file.position();

    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "A"}, {"ProductCost", "3"}})), status::DuplicateKey);
    QCOMPARE(file.position(), b); // currency untouched
    QCOMPARE(update(file, makeRecord(layout, {{"ProductKey", "A"}, {"ProductCost", "4"}})), status::DuplicateKey);

    std::string record;
    QCOMPARE(file.getDirect(b, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), std::string("B"));
    QCOMPARE(field(layout, record, "ProductCost"), std::string("2"));
    QCOMPARE(walk(file, 0, "ProductCost"), QStringList({"1", "2"}));
    // Key 1 (description) accepts duplicates.
    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "C"}})), status::Success);
}

void RecordFileTest::blankInvoiceNumbersComeFirstAndNeverCollide()
{
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    RecordFile file(layout, pathOf("InvHdr.dat").toStdString());
    QCOMPARE(file.insert(makeRecord(layout, {{"ShipName", "x"}, {"InvNumber", "100"}})), status::Success);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(file.insert(makeRecord(layout, {{"ShipName", "new " + std::to_string(i)}})), status::Success);
    QCOMPARE(file.insert(makeRecord(layout, {{"ShipName", "y"}, {"InvNumber", "100"}})), status::DuplicateKey);
    // Blank numbers lead the number order, in the order they were stored.
    QCOMPARE(walk(file, 2, "ShipName"), QStringList({"new 0", "new 1", "new 2", "x"}));
    QCOMPARE(walkBackwards(file, 2, "ShipName"), QStringList({"x", "new 2", "new 1", "new 0"}));

    // Saving a number into a blank header places it; a taken number is refused.
    std::string record;
    QCOMPARE(file.getFirst(0, record), status::Success); // "new 0"
    QCOMPARE(update(file, makeRecord(layout, {{"ShipName", "new 0"}, {"InvNumber", "100"}})), status::DuplicateKey);
    QCOMPARE(update(file, makeRecord(layout, {{"ShipName", "new 0"}, {"InvNumber", "101"}})), status::Success);
    QCOMPARE(walk(file, 2, "ShipName"), QStringList({"new 1", "new 2", "x", "new 0"}));
    // Next and Previous move on from a header whose number is blank.
    QCOMPARE(file.getFirst(0, record), status::Success);
    QCOMPARE(file.getNext(0, record), status::Success); // "new 1", blank number
    QCOMPARE(file.getNext(2, record), status::Success);
    QCOMPARE(field(layout, record, "ShipName"), std::string("new 2"));
    QCOMPARE(file.getPrevious(2, record), status::Success);
    QCOMPARE(field(layout, record, "ShipName"), std::string("new 1"));
    QCOMPARE(file.getPrevious(2, record), status::EndOfFile);
    // A search from a blank number starts at the first blank one.
    QCOMPARE(file.getGreaterOrEqual(2, makeRecord(layout, {}), record), status::Success);
    QCOMPARE(field(layout, record, "ShipName"), std::string("new 1"));
}

void RecordFileTest::nextAfterDelete()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    RecordFile file(layout, pathOf("Product.dat").toStdString());
    for (const char *key : {"A", "B", "C"})
        QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", key}})), status::Success);
    std::string record;
    QCOMPARE(file.getFirst(0, record), status::Success);
    QCOMPARE(file.getNext(0, record), status::Success);
    QCOMPARE(remove(file), status::Success); // B
    QCOMPARE(file.getNext(0, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), std::string("C"));
    QCOMPARE(remove(file), status::Success); // C
    QCOMPARE(file.getPrevious(0, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), std::string("A"));
    QCOMPARE(remove(file), status::Success); // A, the last one
    QCOMPARE(file.getNext(0, record), status::EndOfFile);
    QCOMPARE(file.getPrevious(0, record), status::EndOfFile);
}

void RecordFileTest::nextAfterKeyChangingUpdate()
{
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    RecordFile file(layout, pathOf("InvHdr.dat").toStdString());
    for (const char *name : {"Baker", "Carter", "Dale", "Carter"})
        QCOMPARE(file.insert(makeRecord(layout, {{"ShipName", name}, {"PONumber", name}})), status::Success);
    std::string record;
    QCOMPARE(file.getFirst(0, record), status::Success); // Baker
    // Baker becomes the last Carter: it joins the end of the Carter group.
    QCOMPARE(update(file, makeRecord(layout, {{"ShipName", "Carter"}, {"PONumber", "was Baker"}})), status::Success);
    QCOMPARE(file.getNext(0, record), status::Success);
    QCOMPARE(field(layout, record, "ShipName"), std::string("Dale"));
    QCOMPARE(walk(file, 0, "PONumber"), QStringList({"Carter", "Carter", "was Baker", "Dale"}));
}

void RecordFileTest::updateKeepingKeyKeepsPlace()
{
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    RecordFile file(layout, pathOf("InvHdr.dat").toStdString());
    for (const char *po : {"1", "2", "3"})
        QCOMPARE(file.insert(makeRecord(layout, {{"ShipName", "Same"}, {"PONumber", po}})), status::Success);
    std::string record;
    QCOMPARE(file.getFirst(0, record), status::Success);
    QCOMPARE(update(file, makeRecord(layout, {{"ShipName", "Same"}, {"PONumber", "1 changed"}})), status::Success);
    QCOMPARE(walk(file, 0, "PONumber"), QStringList({"1 changed", "2", "3"}));
}

void RecordFileTest::positionsAreStableAndNeverReused()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    std::uint32_t a, b, c;
    {
        RecordFile file(layout, pathOf("Product.dat").toStdString());
        QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "A"}})), status::Success);
        a = file.position();
        QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "B"}})), status::Success);
        b = file.position();
        QCOMPARE(remove(file), status::Success);
    }
    RecordFile file(layout, pathOf("Product.dat").toStdString());
    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "C"}})), status::Success);
    c = file.position();
    QVERIFY(a != 0 && c != a && c != b);
    std::string record;
    QCOMPARE(file.getDirect(a, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), std::string("A"));
    QCOMPARE(file.getDirect(b, record), status::InvalidPosition);
    // A key change does not move the record's position.
    QCOMPARE(update(file, makeRecord(layout, {{"ProductKey", "Z"}})), status::Success);
    QCOMPARE(file.position(), a);
}

void RecordFileTest::percentageMatchesPlaceInOrder()
{
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    RecordFile file(layout, pathOf("InvHdr.dat").toStdString());
    const int total = 1201; // several sample buckets and a partial one
    for (int i = 0; i < total; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "N%05d", (i * 7919) % total); // inserted out of order
        QCOMPARE(file.insert(makeRecord(layout, {{"ShipName", name}, {"CustName", i % 2 ? "odd" : "even"}})), status::Success);
    }
    std::string record;
    int rank = 0, pct = -1;
    for (int s = file.getFirst(0, record); s == status::Success; s = file.getNext(0, record), ++rank) {
        QCOMPARE(file.percentage(0, pct), status::Success);
        QCOMPARE(pct, int((rank * 10000LL + (total - 1) / 2) / (total - 1)));
    }
    QCOMPARE(rank, total);
    // Writing a place moves there; reading it back gives the same place.
    for (int value : {0, 1, 2500, 5000, 9999, 10000}) {
        QCOMPARE(file.setPercentage(0, value, record), status::Success);
        const int expectedRank = int((value * (total - 1LL) + 5000) / 10000);
        char name[16];
        std::snprintf(name, sizeof name, "N%05d", expectedRank);
        QCOMPARE(field(layout, record, "ShipName"), std::string(name));
    }
    // On a key of many equal values as well.
    QCOMPARE(file.setPercentage(1, 10000, record), status::Success);
    QCOMPARE(file.percentage(1, pct), status::Success);
    QCOMPARE(pct, 10000);
    QCOMPARE(file.getNext(1, record), status::EndOfFile);
}

void RecordFileTest::percentageFollowsChanges()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    RecordFile file(layout, pathOf("Product.dat").toStdString());
    for (const char *key : {"B", "C", "D"})
        QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", key}})), status::Success);
    int pct = -1;
    QCOMPARE(file.percentage(0, pct), status::Success);
    QCOMPARE(pct, 10000); // D
    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "A"}})), status::Success);
    QCOMPARE(file.percentage(0, pct), status::Success);
    QCOMPARE(pct, 0);
    // Another program's change is seen as well.
    {
        RecordFile other(layout, pathOf("Product.dat").toStdString());
        QCOMPARE(other.insert(makeRecord(layout, {{"ProductKey", "0"}})), status::Success);
    }
    QCOMPARE(file.percentage(0, pct), status::Success);
    QCOMPARE(pct, 2500); // A is now second of five
}

void RecordFileTest::percentageKeepsUpWithOwnWritesWithoutRescanning()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    RecordFile file(layout, pathOf("Product.dat").toStdString());
    auto name = [](int i) { char text[16]; std::snprintf(text, sizeof text, "P%05d", i); return std::string(text); };
    QCOMPARE(file.beginBatch(), status::Success);
    for (int i = 0; i < 3000; i += 2) // even numbers; the odd ones come later, between them
        QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", name(i)}})), status::Success);
    QCOMPARE(file.commitBatch(), status::Success);
    int pct = -1;
    QCOMPARE(file.percentage(0, pct), status::Success);
    QCOMPARE(file.orderScans(), 1u);

    // Inserts all over the order, deletes and key-changing updates.
    std::map<std::string, bool> keys;
    for (int i = 0; i < 3000; i += 2)
        keys[name(i)] = true;
    for (int i = 1; i < 3000; i += 14) {
        QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", name(i)}})), status::Success);
        keys[name(i)] = true;
    }
    std::string record;
    for (int i = 0; i < 3000; i += 26) {
        QCOMPARE(file.getGreaterOrEqual(0, makeRecord(layout, {{"ProductKey", name(i)}}), record), status::Success);
        QCOMPARE(remove(file), status::Success);
        keys.erase(name(i));
    }
    for (int i = 4; i < 3000; i += 50) {
        QCOMPARE(file.getGreaterOrEqual(0, makeRecord(layout, {{"ProductKey", name(i)}}), record), status::Success);
        keys.erase(field(layout, record, "ProductKey"));
        const std::string moved = "Z" + name(i);
        QCOMPARE(update(file, makeRecord(layout, {{"ProductKey", moved}})), status::Success);
        keys[moved] = true;
    }

    // Every place is exact, and the order was not scanned again.
    const auto total = std::int64_t(keys.size());
    std::int64_t rank = 0;
    for (const auto &[key, present] : keys) {
        QCOMPARE(file.getGreaterOrEqual(0, makeRecord(layout, {{"ProductKey", key}}), record), status::Success);
        QCOMPARE(file.percentage(0, pct), status::Success);
        QCOMPARE(pct, int((rank * 10000 + (total - 1) / 2) / (total - 1)));
        ++rank;
    }
    QCOMPARE(file.setPercentage(0, 10000, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), keys.rbegin()->first);
    QCOMPARE(file.setPercentage(0, 5000, record), status::Success);
    QCOMPARE(field(layout, record, "ProductKey"), std::next(keys.begin(), (5000 * (total - 1) + 5000) / 10000)->first);
    QCOMPARE(file.orderScans(), 1u);
}

void RecordFileTest::persistsAcrossReopen()
{
    const RecordLayout &layout = layoutOf("InvLin.dat");
    const std::string written = makeRecord(layout, {{"InvNo", "77"}, {"ItemLineNum", "2"}, {"ItemDesc", "Bolt"},
                                                    {"ItemQty", "1.5"}, {"ItemPrice", "0.1"}});
    std::uint32_t position;
    {
        RecordFile file(layout, pathOf("InvLin.dat").toStdString());
        QCOMPARE(file.insert(written), status::Success);
        position = file.position();
    }
    RecordFile file(layout, pathOf("InvLin.dat").toStdString());
    std::string record;
    QCOMPARE(file.getDirect(position, record), status::Success);
    QCOMPARE(record, written);
}

void RecordFileTest::refusesFilesItCannotTrust_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text file") << "text" << "not a record file";
    QTest::newRow("other database") << "foreign-sqlite" << "not a record file";
    QTest::newRow("other layout") << "other-layout" << "does not hold Product records";
    QTest::newRow("truncated") << "truncate" << "damaged";
    QTest::newRow("short header") << "short" << "not a record file";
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
        f.write(damage == "text" ? QByteArray("ProductKey,Description\nA,Bolt\n").repeated(200) : QByteArray("SQLite"));
    } else if (damage == "foreign-sqlite") {
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    } else if (damage == "other-layout") {
        RecordFile lines(layoutOf("InvLin.dat"), path.toStdString());
        QCOMPARE(lines.open(), status::Success);
    } else if (damage == "truncate") {
        {
            RecordFile file(layout, path.toStdString());
            for (int i = 0; i < 300; ++i)
                QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", std::to_string(i)}})), status::Success);
        }
        QFile f(path);
        QVERIFY(f.size() > 8192);
        QVERIFY(f.resize(f.size() / 2));
    }
    const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    RecordFile file(layout, path.toStdString());
    std::string record = makeRecord(layout, {{"ProductKey", "new"}});
    QCOMPARE(file.open(), status::FileNotOpen);
    QVERIFY2(QString::fromStdString(file.openError()).contains(reason), file.openError().c_str());
    QVERIFY(QString::fromStdString(file.openError()).contains(path));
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
    const qint64 pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    QVERIFY(pageSize >= 512);
    for (qint64 at = 2 * pageSize; at < size; at += pageSize) { // every page but the first two
        f.seek(at);
        f.write(QByteArray(pageSize, '\xA5'));
    }
    f.close();

    RecordFile file(layout, path.toStdString());
    std::string record;
    int s = file.open();
    if (s == status::Success) {
        int walked = 0;
        for (s = file.getFirst(0, record); s == status::Success && walked < 1000; s = file.getNext(0, record))
            ++walked;
    }
    QCOMPARE(s, status::FileNotOpen);
    QVERIFY2(QString::fromStdString(file.openError()).contains("damaged"), file.openError().c_str());
    QCOMPARE(file.getFirst(0, record), status::FileNotOpen);
}

void RecordFileTest::recordOfWrongLengthIsRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("length");
    QTest::newRow("cut short") << "substr(data, 1, 100)" << "100 bytes";
    QTest::newRow("grown") << "data || x'00'" << "210 bytes";
    QTest::newRow("emptied") << "x''" << "0 bytes";
}

// Damage, or another program's write, leaves one record of another length:
// every read finds it, answers 3 with the file and position, and leaves the
// current record and the buffer as they were.
void RecordFileTest::recordOfWrongLengthIsRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, length);
    const RecordLayout &layout = layoutOf("Product.dat");
    const QString path = pathOf("Product.dat");
    RecordFile file(layout, path.toStdString());
    for (const char *key : {"A", "B", "C"})
        QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", key}, {"ProductCost", "2.5"}})), status::Success);
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql = "UPDATE records SET data = " + damage.toUtf8() + " WHERE pos = 2";
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    std::string record;
    QCOMPARE(file.getFirst(0, record), status::Success);
    const std::string a = record;
    QCOMPARE(file.getNext(0, record), status::FileNotOpen);
    const QString reason = QString::fromStdString(file.openError());
    QVERIFY2(reason.contains(path) && reason.contains("position 2") && reason.contains(length), qPrintable(reason));
    QCOMPARE(record, a);
    QCOMPARE(file.position(), 1u);
    QCOMPARE(file.getDirect(2, record), status::FileNotOpen);
    QCOMPARE(file.getLast(1, record), status::Success); // the file stays open for the good records
    QCOMPARE(field(layout, record, "ProductKey"), std::string("C"));
    QCOMPARE(file.getDirect(1, record), status::Success);
    QCOMPARE(update(file, makeRecord(layout, {{"ProductKey", "A2"}})), status::Success);
    std::int64_t damaged = -1;
    QCOMPARE(file.countDamaged(damaged), status::Success);
    QCOMPARE(damaged, 1);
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
    sqlite3_hard_heap_limit64(1);
    const int s = file.insert(makeRecord(layout, {{"ProductKey", "B"}}));
    sqlite3_hard_heap_limit64(0);
    QCOMPARE(s, status::IoError);
    QVERIFY2(QString::fromStdString(file.openError()).contains(path), file.openError().c_str());
    QVERIFY(file.isOpen());
    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "B"}})), status::Success);
    QCOMPARE(walk(file, 0, "ProductKey"), QStringList({"A", "B"}));
}

void RecordFileTest::batchStoresAllOrNothing()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    const std::string path = pathOf("Product.dat").toStdString();
    RecordFile file(layout, path);
    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "A"}})), status::Success);

    QCOMPARE(file.beginBatch(), status::Success);
    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "B"}})), status::Success);
    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "A"}})), status::DuplicateKey);
    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "C"}})), status::Success);
    {
        RecordFile other(layout, path); // sees nothing of a batch under way
        QCOMPARE(walk(other, 0, "ProductKey"), QStringList({"A"}));
    }
    file.rollbackBatch();
    QCOMPARE(walk(file, 0, "ProductKey"), QStringList({"A"}));

    QCOMPARE(file.beginBatch(), status::Success);
    for (const char *key : {"D", "B", "C"})
        QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", key}})), status::Success);
    QCOMPARE(remove(file), status::InvalidOperation); // a batch only inserts
    QCOMPARE(file.commitBatch(), status::Success);
    RecordFile reopened(layout, path);
    QCOMPARE(walk(reopened, 0, "ProductKey"), QStringList({"A", "B", "C", "D"}));
}

// Into an empty file the keys are built at the end of the batch: a duplicate
// shows there, named by the insert that brought it, and nothing is stored.
void RecordFileTest::batchIntoEmptyFileFindsDuplicatesAtItsEnd()
{
    const RecordLayout &layout = layoutOf("Product.dat");
    const std::string path = pathOf("Product.dat").toStdString();
    RecordFile file(layout, path);
    QCOMPARE(file.beginBatch(), status::Success);
    for (const char *key : {"B", "A", "C", "A", "B"})
        QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", key}})), status::Success);
    QCOMPARE(file.commitBatch(), status::DuplicateKey);
    QCOMPARE(file.batchDuplicate(), 4);
    QCOMPARE(walk(file, 0, "ProductKey"), QStringList());

    QCOMPARE(file.beginBatch(), status::Success);
    for (const char *key : {"B", "A", "C"})
        QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", key}})), status::Success);
    QCOMPARE(file.commitBatch(), status::Success);
    QCOMPARE(file.insert(makeRecord(layout, {{"ProductKey", "A"}})), status::DuplicateKey); // the keys are back
    RecordFile reopened(layout, path);
    QCOMPARE(walk(reopened, 0, "ProductKey"), QStringList({"A", "B", "C"}));
    QCOMPARE(walk(reopened, 1, "ProductKey"), QStringList({"B", "A", "C"}));
}

QTEST_GUILESS_MAIN(RecordFileTest)
#include "test_record_file.moc"
